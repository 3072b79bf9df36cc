#include "SdkFixture.h"

namespace hoplark::test {
namespace {

using engine::LogCapture;

class MediationTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        StartSdk();
        Step();
    }
    // Shows one ad and returns the answers heard during the next frames.
    std::vector<bool> Show(const std::string& answer, int frames, int* frameOfAnswer = nullptr) {
        HLLocalMediation::Instance()->QueueAnswer(answer);
        // The callback refers to this local, so frames must be enough for an expected answer to
        // arrive before Show returns.
        std::vector<bool> heard;
        const int start = rt->time().frameCount;
        HLMediation::ShowRewarded(
            [&, start](bool earned) {
                heard.push_back(earned);
                if (frameOfAnswer) *frameOfAnswer = rt->time().frameCount - start;
            },
            "GiftChest");
        EXPECT_TRUE(heard.empty());  // never in the calling frame
        Step(frames);
        return heard;
    }
};

TEST_F(MediationTest, EachShowAnswersExactlyOnceOnALaterFrame) {
    struct Case {
        const char* answer;
        std::vector<bool> heard;
    };
    const Case cases[] = {{"earned", {true}}, {"failed", {false}}, {"never", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        int frame = -1;
        EXPECT_EQ(Show(c.answer, 10, &frame), c.heard);
        if (!c.heard.empty()) {
            EXPECT_GE(frame, 1);
        }
    }
    EXPECT_EQ(HLLocalMediation::Instance()->LastPlacement(), "GiftChest");
    EXPECT_EQ(HLLocalMediation::Instance()->ShownCount(), 3);
}

TEST_F(MediationTest, ShowThatThrowsAnswersFalse) {
    LogCapture log;
    EXPECT_EQ(Show("throw", 3), std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("[HL Mediation] An exception was raised while Showing Rewarded Ad :the ad network crashed"));
}

TEST_F(MediationTest, AnswerDelayIsHonoured) {
    EditSettings<HLLocalMediationSettings>().answerDelay = 2.f;
    std::vector<bool> heard;
    HLMediation::ShowRewarded([&](bool e) { heard.push_back(e); });
    RunSeconds(1.5f);
    EXPECT_TRUE(heard.empty());
    RunSeconds(1.f);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(HLLocalMediation::Instance()->LastPlacement(), "default");
}

}  // namespace
}  // namespace hoplark::test
