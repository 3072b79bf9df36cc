/*
 * Drives scene loading, application events and the choice of current runtime by stepping a runtime
 * frame by frame. A fake source hands out scenes that need four advances and then create one
 * object, so tests can follow progress and see activation by looking up that object's name.
 * Requests made between steps are expected to take effect in the next step, which is why checks
 * stand on both sides of it.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

// A scene that takes `steps` frames to prepare and builds one object named after itself.
class FakeScene : public PendingScene {
public:
    FakeScene(std::string n, int s) : name(std::move(n)), steps(s) {}
    // Counts the call before dividing, so four steps report 0.25, 0.5, 0.75 and 1. The step count
    // must not be zero.
    float Advance() override { return static_cast<float>(++done) / static_cast<float>(steps); }
    void Activate(Runtime& rt) override { rt.CreateGameObject(name); }

private:
    std::string name;
    int steps;
    int done = 0;
};

class FakeSource : public SceneSource {
public:
    int SceneCount() const override { return 2; }
    std::string SceneName(int i) const override { return i == 0 ? "boot" : "main"; }
    std::unique_ptr<PendingScene> Prepare(int i) override { return std::make_unique<FakeScene>(SceneName(i), 4); }
};

struct PauseProbe : MonoBehaviour {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST(SceneTest, AsyncLoadHeldAtNinetyPercentUntilActivationAllowed) {
    Runtime rt;
    rt.scenes().SetSource(std::make_shared<FakeSource>());
    GameObject* keeper = rt.CreateGameObject("keeper");
    rt.DontDestroyOnLoad(keeper);
    GameObject* doomed = rt.CreateGameObject("old");
    // Handles can still be tested once their object is destroyed, when the raw pointers would
    // dangle.
    Handle<GameObject> hk(keeper), hd(doomed);

    auto op = rt.scenes().LoadSceneAsync(1);
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        rt.Step(0.02f);
        progress.push_back(op->progress());
    }
    // Preparation fills only the first 0.9 of the progress: a quarter done shows as 0.9 * 0.25 =
    // 0.225. The last two frames hold there because activation is not allowed yet.
    const float expected[] = {0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f};
    for (size_t i = 0; i < progress.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6f) << "frame " << i;
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(hd);
    op->allowSceneActivation = true;
    rt.Step(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(hd);  // activation destroyed what does not survive
    EXPECT_TRUE(hk);
    EXPECT_NE(rt.Find("main"), nullptr);
    EXPECT_EQ(rt.scenes().activeSceneIndex(), 1);
}

TEST(SceneTest, LoadSceneSwitchesAtTheNextFrameAndRejectsUnknownIndex) {
    Runtime rt;
    rt.scenes().SetSource(std::make_shared<FakeSource>());
    LogCapture log;
    EXPECT_FALSE(rt.scenes().LoadScene(5));
    EXPECT_TRUE(log.Contains("build index 5"));
    EXPECT_TRUE(rt.scenes().LoadScene(0));
    // The request was accepted, but nothing is built until the runtime steps.
    EXPECT_EQ(rt.Find("boot"), nullptr);
    rt.Step(0.02f);
    EXPECT_NE(rt.Find("boot"), nullptr);
}

TEST(SceneTest, ApplicationEventsReachBehavioursOnceAtTheNextFrame) {
    Runtime rt;
    auto* p = rt.CreateGameObject("p")->AddComponent<PauseProbe>();
    rt.Step(0.02f);
    rt.SetApplicationFocus(false);
    rt.SetApplicationPaused(true);
    rt.SetApplicationPaused(true);  // no second edge
    EXPECT_TRUE(p->seen.empty());
    rt.Step(0.02f);
    rt.SetApplicationPaused(false);
    rt.SetApplicationFocus(true);
    rt.RequestQuit();
    rt.Step(0.02f);
    // Focus comes before resume although the pause was lifted first, so delivery order within a
    // frame does not follow call order here.
    EXPECT_EQ(p->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume", "quit"}));
    EXPECT_TRUE(rt.QuitRequested());
}

}  // namespace

namespace {

TEST(RuntimeTest, NewestLiveRuntimeIsCurrentWhateverOrderTheyEnd) {
    auto a = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), a.get());
    auto b = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), b.get());
    // Assignment destroys the old runtime only after the new one exists, so its end must not
    // disturb the newer current one. Resetting a then falls back to b.
    a = std::make_unique<Runtime>();  // the replacement is made before the old one ends
    EXPECT_EQ(Runtime::Current(), a.get());
    a.reset();
    EXPECT_EQ(Runtime::Current(), b.get());
    b.reset();
    EXPECT_EQ(Runtime::Current(), nullptr);
}

}  // namespace
