/*
 * Tests the boot loader at three levels: its static rules with plain numbers, the component in a
 * bare runtime with a scripted scene source, and the whole application booted headless. In the
 * scripted tests the test sets a preparation fraction, the engine turns it into raw progress, and
 * the loader shows it and decides when the scene may activate. The application tests go through
 * the same path with real content and redirected folders, with the consent question answered
 * beforehand or left open. Level events and the demo panel's stored level are checked as well.
 */
#include <thread>

#include "ServicesFixture.h"
#include "app/GameApp.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "hoplark/HLAnalytics.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLIAP.h"
#include "hoplark/HLMMP.h"
#include "hoplark/HLSdkPanels.h"
#include "hoplark/HLUserConsent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/services/TolvaneAnalytics.h"

namespace services_test {
namespace {

// A build list whose main scene reports the preparation fraction the test sets.
struct ScriptedScenes : engine::SceneSource {
    float fraction = 0;
    struct Pending : engine::PendingScene {
        ScriptedScenes* owner;
        explicit Pending(ScriptedScenes* o) : owner(o) {}
        // The fraction is read through the owner on each call, so a test can move it while the
        // load is already running.
        float Advance() override { return owner->fraction; }
        // The marker object stands for the main scene's content; finding it is how InMainScene
        // knows that activation really took place.
        void Activate(engine::Runtime& rt) override { rt.CreateGameObject("MainSceneMarker"); }
    };
    int SceneCount() const override { return 2; }
    std::string SceneName(int index) const override { return index == 0 ? "boot" : "main"; }
    std::unique_ptr<engine::PendingScene> Prepare(int) override { return std::make_unique<Pending>(this); }
};

class BootLoader : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        scenes = std::make_shared<ScriptedScenes>();
        rt->scenes().SetSource(scenes);
    }

    // The boot screen: a slider, a text and the loader pointing at them.
    TolvaneAnalytics* Spawn(float maxWaiting = 10) {
        engine::GameObject* sliderObject = rt->CreateGameObject("Bar");
        slider = sliderObject->AddComponent<engine::Slider>();
        engine::GameObject* textObject = rt->CreateGameObject("Label");
        text = textObject->AddComponent<engine::Text>();
        engine::GameObject* go = nullptr;
        TolvaneAnalytics* loader = Build<TolvaneAnalytics>("TolvaneAnalytics", &go);
        loader->loadingSlider = slider;
        loader->loadingText = text;
        loader->MaxWaitingTime = maxWaiting;
        // Slider, text and limit are set before the build ends, so the loader has them from its
        // first frame.
        go->EndBuild();
        return loader;
    }

    bool InMainScene() const { return rt->Find("MainSceneMarker") != nullptr; }

    std::shared_ptr<ScriptedScenes> scenes;
    engine::Handle<engine::Slider> slider;
    engine::Handle<engine::Text> text;
};

// The rules are static and take all they need as arguments, so the limits can be checked without
// frames or a scene.
TEST(LoaderRules, ShownProgressTextAndRelease) {
    struct Case {
        float raw;
        const char* label;
        bool releasesWhenReady;
    };
    // Shown progress is raw progress divided by 0.9 and capped at 1, and the label cuts off
    // decimals. Raw 0.45 gives 0.5 and "50%"; 0.80 gives 0.888 and "88%", not 89; 1.0 would give
    // 1.11 and is held at "100%". Release needs a shown value of at least 0.9, which raw 0.81 just
    // reaches and 0.80 does not.
    for (const Case& k : {Case{0.0f, "Loading: 0%", false}, Case{0.45f, "Loading: 50%", false},
                          Case{0.80f, "Loading: 88%", false}, Case{0.81f, "Loading: 90%", true},
                          Case{0.9f, "Loading: 100%", true}, Case{1.0f, "Loading: 100%", true}}) {
        const float shown = TolvaneAnalytics::ShownProgress(k.raw);
        EXPECT_EQ(TolvaneAnalytics::LoadingLabel(shown), k.label) << k.raw;
        EXPECT_EQ(TolvaneAnalytics::MayRelease(shown, true, 0, 10), k.releasesWhenReady) << k.raw;
        EXPECT_FALSE(TolvaneAnalytics::MayRelease(shown, false, 10, 10)) << "waiting exactly the limit is not enough";
        // Past the limit the missing SDK no longer matters, but the progress condition still does:
        // the rows below 0.9 stay held even at 10.01 s.
        EXPECT_EQ(TolvaneAnalytics::MayRelease(shown, false, 10.01f, 10), k.releasesWhenReady) << k.raw;
    }
}

TEST_F(BootLoader, ShowsProgressAndHoldsTheSceneUntilTheSdkIsReady) {
    TolvaneAnalytics* loader = Spawn();
    Step(1);
    EXPECT_EQ(text->text(), "Loading: 0%");
    EXPECT_FLOAT_EQ(slider->value(), 0);
    scenes->fraction = 1;  // prepared: the engine holds the progress at 0.9
    Step(3);
    EXPECT_EQ(text->text(), "Loading: 100%");
    // The raw 0.9 is the most a held scene reports, and dividing by 0.9 is what fills the bar
    // completely.
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_FALSE(InMainScene());
    ASSERT_TRUE(loader->_asyncOperation);
    EXPECT_FALSE(loader->_asyncOperation->allowSceneActivation);

    // A failed SDK start releases the loader just like a success.
    engine::LogCapture log;
    // The argument is the success flag. The loader takes either value as the end of the wait, so a
    // broken SDK start cannot keep the player on the boot screen.
    loader->OnHLInitialized(false);
    Step(3);
    EXPECT_TRUE(InMainScene());
    EXPECT_TRUE(log.Contains("Loading Time : "));
    // The loader lives on into the main scene as the analytics front.
    EXPECT_EQ(TolvaneAnalytics::Instance(), loader);
    EXPECT_TRUE(loader->_asyncOperation->isDone());
}

TEST_F(BootLoader, ReleasesOnTheFirstFramePastTheWaitingTime) {
    TolvaneAnalytics* loader = Spawn(10);
    scenes->fraction = 1;
    // A frame of zero length gets the load going without adding waiting time; the counter is then
    // set to 0 so the sum below starts from a known value.
    Step(1, 0.0f);
    loader->m_WaitingTime = 0;
    float releasedAt = -1, before = -1;
    // The SDK never reports here, so time alone can release the scene. After 40 frames the counter
    // is 10.0 and the scene is still held; frame 41 brings it to 10.25 and releases it. The cap of
    // 60 frames ends the loop if no release comes, leaving releasedAt at -1.
    for (int frame = 0; frame < 60 && releasedAt < 0; ++frame) {
        before = loader->m_WaitingTime;
        Step(1, 0.25f);  // exact in binary, so 40 frames are exactly 10 s
        if (loader->_asyncOperation->allowSceneActivation) releasedAt = loader->m_WaitingTime;
    }
    EXPECT_FLOAT_EQ(before, 10.0f) << "exactly the limit does not release";
    EXPECT_FLOAT_EQ(releasedAt, 10.25f);
    // The release only permits activation; the scene itself comes up in the following frame.
    Step(1, 0.25f);
    EXPECT_TRUE(InMainScene());
}

TEST_F(BootLoader, RawProgressOfPointEightOneIsEnough) {
    // Prepared fraction 0.9 makes the engine report 0.81.
    TolvaneAnalytics* loader = Spawn();
    loader->OnHLInitialized(true);
    // The engine reports 0.9 times the fraction, so this gives raw 0.80 and a shown value of about
    // 0.889. That is just short of 0.9, and the scene stays held although the SDK is ready.
    scenes->fraction = 0.8f / 0.9f;
    Step(3);
    EXPECT_FALSE(loader->_asyncOperation->allowSceneActivation) << scenes->fraction;
    scenes->fraction = 0.9f;
    Step(2);
    EXPECT_GE(TolvaneAnalytics::ShownProgress(loader->_asyncOperation->progress()), 0.9f);
    EXPECT_TRUE(loader->_asyncOperation->allowSceneActivation);
}

TEST_F(BootLoader, LevelEventsOnFirstAndLaterLaunches) {
    // The first start reports 0 and leaves the stored level at 1. The second reports that 1 and
    // leaves it alone, so 0 marks a first launch.
    TolvaneAnalytics::OnLevelStart();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, "level_start");
    EXPECT_EQ(events[0].value, 0);
    EXPECT_EQ(prefs().GetInt("level_progress"), 1);
    TolvaneAnalytics::OnLevelStart();
    EXPECT_EQ(events[1].value, 1);
    EXPECT_EQ(prefs().GetInt("level_progress"), 1) << "starting never advances the level";

    engine::LogCapture log;
    // A loss keeps the level and a win raises it from 1 to 2. The win is logged with the level
    // just played, which is why both lines say 1. Both outcomes send level_finished.
    TolvaneAnalytics::OnLevelComplete(false);
    TolvaneAnalytics::OnLevelComplete(true);
    EXPECT_TRUE(log.Contains("Fail! Level : 1"));
    EXPECT_TRUE(log.Contains("Win! Level : 1"));
    EXPECT_EQ(EventCount("level_finished"), 2);
    EXPECT_EQ(prefs().GetInt("level_progress"), 2);

    TolvaneAnalytics::CustomEvent("paint_unlocked", hoplark::HLFields{});
    TolvaneAnalytics::CustomEvent("night_vision", 3.5f);
    // The dictionary event was sent before the float one, so it is the last but one in the list.
    EXPECT_TRUE(events[events.size() - 2].withFields);
    EXPECT_EQ(events[events.size() - 2].value, 0) << "a dictionary event always carries 0";
    EXPECT_EQ(events.back().value, 3.5f);
}

TEST_F(BootLoader, DemoPanelSeedsAndAdvancesItsLevel) {
    engine::GameObject* labelObject = rt->CreateGameObject("LevelText");
    engine::Text* label = labelObject->AddComponent<engine::Text>();
    engine::GameObject* go = nullptr;
    AnalyticsDemo* demo = Build<AnalyticsDemo>("Demo", &go);
    demo->LevelText = label;
    go->EndBuild();
    Step(1);
    // The demo counts in its own key, "level", apart from the "level_progress" used by the static
    // level calls.
    EXPECT_EQ(prefs().GetInt("level"), 1);
    EXPECT_EQ(label->text(), "LEVEL 1");
    // The method is called by name with its argument as text. A win moves the level and label to
    // 2; the loss that follows changes neither but still sends its event.
    demo->CallMethod("FinishGame", "true");
    EXPECT_EQ(label->text(), "LEVEL 2");
    EXPECT_EQ(prefs().GetInt("level"), 2);
    demo->CallMethod("FinishGame", "false");
    EXPECT_EQ(prefs().GetInt("level"), 2);
    EXPECT_EQ(EventCount("level_finished"), 2);
}

// The real program, headless, with its own data and configuration folders.
class AppBoot : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "services-boot-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the folder name may be copied
        // only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        savedPaths = engine::Paths::Current();
        // Paths are global to the process. The configuration folder is moved before the
        // application exists, so a boot reads and writes inside the test's folder.
        engine::Paths::Current().config = dir / "config";
        hoplark::HLCustomGDPRSettings::Reset();
    }
    void TearDown() override {
        // The application goes first, while its folders and paths are still in place; restoring
        // the paths or deleting the folder earlier would pull them from under a running program.
        app.reset();
        engine::Paths::Current() = savedPaths;
        hoplark::HLCustomGDPRSettings::Reset();
        LocalizationManager::SetDeviceLanguage(std::nullopt);
        std::error_code ec;
        // With an error code the call does not throw, so a failed clean-up cannot fail the test.
        std::filesystem::remove_all(dir, ec);
    }

    // Has to run before Boot, so that the settings are in place when the SDK starts. The answer is
    // put into the JSON as it stands, without escaping.
    void AnswerConsent(const std::string& answer) {
        std::filesystem::create_directories(dir / "config" / "Hoplark");
        std::ofstream(dir / "config" / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": ")" << answer << R"("})";
    }

    void Boot() {
        scrapbot::Options o;
        o.headless = true;
        o.verbosity = scrapbot::Verbosity::Quiet;
        o.dataDir = (dir / "data").string();
        o.contentDir = SCRAPBOT_CONTENT;
        app = std::make_unique<scrapbot::GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->Boot(error)) << error;
    }

    // Frames until the main scene is active (at most 1200).
    int RunToMainScene() {
        int frames = 0;
        // Scene 1 is the main scene. The frame cap turns a boot that hangs into a failed assertion
        // in the caller, which prints the count returned here.
        while (app->runtime().scenes().activeSceneIndex() != 1 && frames < 1200) {
            app->StepFrames(1);
            ++frames;
        }
        return frames;
    }

    std::filesystem::path dir;
    engine::Paths savedPaths;
    std::unique_ptr<scrapbot::GameApp> app;
};

// The boot scene's loader brings up the main scene with the SDK's local services.
TEST_F(AppBoot, TheAppBootsThroughTheLoaderIntoTheMainScene) {
    AnswerConsent("acceptAll");
    Boot();
    const int frames = RunToMainScene();
    ASSERT_EQ(app->runtime().scenes().activeSceneIndex(), 1) << "frames: " << frames;
    ASSERT_NE(TolvaneAnalytics::Instance(), nullptr);
    // The SDK's local stand-ins answer at once, so the loader never waits for its time limit.
    EXPECT_GT(TolvaneAnalytics::Instance()->m_WaitingTime, 0);
    EXPECT_LT(TolvaneAnalytics::Instance()->m_WaitingTime, 1.0f);
    // A low frame count proves the early release from the outside, next to the loader's own
    // waiting counter.
    EXPECT_LT(frames, 20);
    EXPECT_TRUE(hoplark::HoplarkSDK::IsInitialized());
    // The boot scene hands the SDK root its panel templates.
    engine::UiTestDriver driver(app->runtime(), *engine::UiSystem::Of(app->runtime()));
    EXPECT_NE(driver.Get<hoplark::HLNoInternetPopup>("HoplarkSDK/HLNoInternetPopup"), nullptr);
    EXPECT_NE(driver.Get<hoplark::HLUpdatePopup>("HoplarkSDK/HLUpdatePopup"), nullptr);
    EXPECT_NE(driver.Get<hoplark::HLDebugConsole>("HoplarkSDK/HLDebugConsole"), nullptr);
}

// Nothing answers for the player: the question stays over the main scene, in the game's language,
// and the services that wait for it start when it is answered.
TEST_F(AppBoot, UnansweredConsentStaysOverTheMainSceneAndItsAnswerStartsTheServices) {
    // The language is chosen before booting, because the consent screen's title is expected in
    // French as soon as it is shown.
    LocalizationManager::SetDeviceLanguage("fr");
    Boot();
    engine::Runtime& rt = app->runtime();
    engine::UiTestDriver driver(rt, *engine::UiSystem::Of(rt));
    const int frames = RunToMainScene();
    ASSERT_EQ(rt.scenes().activeSceneIndex(), 1) << "frames: " << frames;
    // An open question keeps the SDK from reporting, so the loader gets here through its time
    // limit: the counter must lie above the maximum, not at it.
    EXPECT_GT(TolvaneAnalytics::Instance()->m_WaitingTime, TolvaneAnalytics::Instance()->MaxWaitingTime);
    app->StepFrames(2);
    EXPECT_TRUE(driver.IsVisible("HLConsentScreen/Panel"));
    EXPECT_EQ(driver.TextOf("HLConsentScreen/Panel/Title"), "Votre vie privée");
    EXPECT_FALSE(engine::PreferenceStore::Instance().HasKey(hoplark::HLCustomGDPR::kAnsweredKey));
    // The same three instances are checked before and after the answer, so the change of status is
    // a change in running services and not in newly made ones.
    const hoplark::HLModuleBase* waiting[] = {hoplark::HLIAPManager::Instance(), hoplark::HLAnalyticsManager::Instance(),
                                              hoplark::HLMMPManager::Instance()};
    for (const auto* m : waiting) EXPECT_EQ(m->InitializationStatus(), hoplark::InitializationStatus::NOT_INITIALIZED);

    // Layout is run first so that the click is aimed at the button's current rectangle.
    engine::UiSystem::Of(rt)->RunLayout();
    ASSERT_TRUE(driver.Click("HLConsentScreen/Panel/Yes"));
    app->StepFrames(5);
    // Find also returns inactive objects, so a null here means that the screen was removed and not
    // just hidden.
    EXPECT_EQ(driver.Find("HLConsentScreen"), nullptr);
    for (const auto* m : waiting) EXPECT_EQ(m->InitializationStatus(), hoplark::InitializationStatus::COMPLETED);
    EXPECT_TRUE(hoplark::HoplarkSDK::IsInitialized());
    EXPECT_EQ(engine::PreferenceStore::Instance().GetInt(hoplark::HLCustomGDPR::kAnsweredKey), 1);
}

}  // namespace
}  // namespace services_test
