#include <stdexcept>

#include "SdkFixture.h"

namespace hoplark::test {
namespace {

using engine::LogCapture;

class BrokenAnalyticsSettings : public HLModuleSettingsAbstract<BrokenAnalyticsSettings> {
public:
    static constexpr const char* ClassName = "BrokenAnalyticsSettings";
    std::unique_ptr<BrokenAnalyticsSettings> LoadResources() const {
        auto s = std::make_unique<BrokenAnalyticsSettings>();
        s->moduleInfo.Id = "broken.analytics";
        return s;
    }
    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
    }
};

// An analytics provider whose service always throws.
class BrokenAnalytics : public HLModuleAbstract<BrokenAnalytics, HLModuleCallbacks, BrokenAnalyticsSettings>,
                        public IHLAnalyticsProvider {
public:
    static constexpr const char* ClassName = "BrokenAnalytics";
    HLModule* Parent() const override { return HLAnalyticsManager::Instance(); }
    std::string EventName() const override { return "Broken"; }
    std::string RemoteConfigKey() const override { return "Broken"; }
    void SendDesignEvent(const std::string&, const HLFields*, float) override { throw std::runtime_error("service down"); }
    void SendProgressionEvent(LevelStatus, const std::string&, int) override { throw std::runtime_error("service down"); }
    void SendBusinessEvent(const std::string&, int, const std::string&, const std::string&, const std::string&) override {
        throw std::runtime_error("service down");
    }

protected:
    void InitializeModule() override { InitializationComplete(true); }
};

class AnalyticsTest : public SdkTest {};

TEST_F(AnalyticsTest, EveryKindOfEventReachesTheEventsFile) {
    StartSdk();
    Step();
    HLAnalytics::NewDesignEvent("simple", 2.5f);
    HLAnalytics::NewDesignEvent("withFields", HLFields{{"count", int32_t{3}}, {"name", std::string("x")}}, 0);
    HLAnalytics::NewProgressionEvent(LevelStatus::Complete, "level4", -1);
    const auto simple = EventsWithId("simple");
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_DOUBLE_EQ(simple[0]["value"].get<double>(), 2.5);
    EXPECT_FALSE(simple[0].contains("fields"));
    const auto fields = EventsWithId("withFields");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]["fields"], (nlohmann::json{{"count", 3}, {"name", "x"}}));
    const auto progression = EventsOfKind("progression");
    ASSERT_EQ(progression.size(), 1u);
    EXPECT_EQ(progression[0]["status"], "Complete");
    EXPECT_EQ(progression[0]["progression01"], "level4");
    EXPECT_EQ(progression[0]["score"], -1);
}

TEST_F(AnalyticsTest, ProviderThatThrowsIsLoggedAndTheOthersStillSend) {
    StartSdk([this] {
        engine::GameObject* analytics = HLAnalyticsManager::Instance()->gameObject();
        rt->CreateGameObject("Broken", analytics->transform())->AddComponent<BrokenAnalytics>();
    });
    Step();
    LogCapture log;
    EXPECT_NO_THROW(HLAnalytics::NewDesignEvent("afterBreak", 1.f));
    EXPECT_TRUE(log.Contains("[HL Analytics] An exception was raised while sending Design Event :service down"));
    EXPECT_EQ(EventsWithId("afterBreak").size(), 1u);
}

TEST_F(AnalyticsTest, FacadeNeverFailsTheCaller) {
    // Without any engine the event is dropped with a log line, not an exception.
    LogCapture log;
    EXPECT_NO_THROW(HLAnalytics::NewDesignEvent("nowhere", 1.f));
    EXPECT_TRUE(log.Contains("[HL Analytics] event not sent"));
}

}  // namespace
}  // namespace hoplark::test
