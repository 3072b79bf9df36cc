/*
 * Plays through the hub of the full main scene: settings, name keyboard, rating pop-ups, teleport
 * overlay, privacy page and notification banner. A test builds the scene for a screen size,
 * presses widgets found by their path, runs time so animations settle, and then checks visibility,
 * layout, preferences and log lines. Some tests repeat this in a loop and call SetUp and TearDown
 * themselves, in addition to the calls of the test framework. The fixture therefore has to cope
 * with two set-ups or two tear-downs in a row. AfterBuild fetches the hub again for each built
 * scene, as the pointer does not survive a tear-down.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/media/AudioSource.h"
#include "game/state/GameManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/ui/RatingPrompt.h"
#include "game/ui/UIManager.h"
#include "game/world/NarrativeManager.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector2;

// The content's main scene past the first launch, driven through its interface by pointer presses.
class HubSceneTest : public testscene::MainSceneRig {
protected:
    void SetUp() override {
        MainSceneRig::SetUp();
        // The volume is global and the sound button mutes it, so it is restored here and again in
        // TearDown.
        engine::AudioListener::SetVolume(1);
        logged.clear();
        if (lines) engine::Log::RemoveSink(lines);  // the loops below set up again
        // The sink captures this fixture, so it must be removed before the fixture goes away. Two
        // sinks at once would record each line twice.
        lines = engine::Log::AddSink([this](const engine::LogLine& l) { logged.push_back(l.text); });
    }

    void TearDown() override {
        engine::Log::RemoveSink(lines);
        // After a looping test the framework calls TearDown once more. Zero marks that no sink is
        // registered any longer.
        lines = 0;
        MainSceneRig::TearDown();
        engine::AudioListener::SetVolume(1);
    }

    void AfterBuild() override {
        hub = UIManager::Instance();
        ASSERT_NE(hub, nullptr);
    }

    // Matches a whole line exactly, among those logged since the last SetUp.
    bool Logged(const std::string& text) const {
        for (const auto& l : logged)
            if (l == text) return true;
        return false;
    }

    bool Paused() const { return NarrativeManager::Instance()->gameIsPaused; }

    UIManager* hub = nullptr;
    std::vector<std::string> logged;
    int lines = 0;
};

constexpr const char* kCorner = "UIHub/SettingsCanvas/SettingsCorner";
constexpr const char* kKeyboard = "UIHub/NameKeyboardCanvas/NameKeyboard/KeyboardBox";

// Runs the same sequence for pointer 0, the mouse, and pointer 1, a touch, each on a freshly built
// scene so the second pass does not inherit settings from the first.
TEST_F(HubSceneTest, TheSettingsCornerAndNameKeyboardWorkWithMouseAndTouch) {
    for (const int pointer : {0, 1}) {
        SCOPED_TRACE(pointer == 0 ? "mouse" : "touch");
        SetUp();
        Build();
        // Measured before the first press, as the reference for the unfolded height.
        const float folded = ScreenBox(kCorner).h();
        ASSERT_TRUE(Press(std::string(kCorner) + "/SettingsButton", pointer));
        Run(0.6f);
        EXPECT_GT(ScreenBox(kCorner).h(), folded * 3) << "the column unfolds";

        ASSERT_TRUE(Press(std::string(kCorner) + "/SoundButton", pointer));
        // The stored value is inverted: 1 means muted, so the listener's volume is 0. The
        // vibration key runs the other way, with 0 for off.
        EXPECT_EQ(prefs().GetInt("Vol", -1), 1);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
        ASSERT_TRUE(Press(std::string(kCorner) + "/VibrationButton", pointer));
        EXPECT_EQ(prefs().GetInt("_HapticsOn", -1), 0);

        ASSERT_TRUE(Press(std::string(kCorner) + "/NameButton", pointer));
        EXPECT_TRUE(driver->IsVisible(kKeyboard));
        EXPECT_TRUE(Paused()) << "typing a name pauses play";
        // Three letters and one deletion leave "BO". The name is already stored at that point,
        // before the OK button is pressed.
        for (const char* key : {"KeyB", "KeyO", "KeyT"}) ASSERT_TRUE(Press(std::string(kKeyboard) + "/Keys/" + key, pointer));
        ASSERT_TRUE(Press(std::string(kKeyboard) + "/DeleteButton", pointer));
        EXPECT_EQ(driver->TextOf(std::string(kKeyboard) + "/NameBox/Name"), "BO");
        EXPECT_EQ(prefs().GetString("PlayerName", ""), "BO");
        ASSERT_TRUE(Press(std::string(kKeyboard) + "/OkButton", pointer));
        EXPECT_FALSE(driver->IsVisible(kKeyboard));
        EXPECT_FALSE(Paused());
        TearDown();
    }
}

// The rating pop-up through its buttons: each answer of the prompt closes both pop-ups, resumes
// play, logs its line, and no prompt comes again in this run.
TEST_F(HubSceneTest, TheRatingPromptAnswersThroughItsButtons) {
    struct Case {
        const char* button;
        const char* line;
        bool remembered;  // asks no more on a later run
    };
    const std::vector<Case> cases = {
        {"YesButton", "Send/Yes button was press from in-game popup", true},
        {"LaterButton", "Later button was press from in-game popup", false},
        {"NeverButton", "Never button was press from in-game popup", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SetUp();
        Build();
        hub->ShowPopUpRating(true);
        EXPECT_TRUE(Paused());
        // The pop-up is given 0.7 s to finish opening before its button is looked for and clicked.
        Run(0.7f);
        ASSERT_TRUE(driver->IsVisible("UIHub/RatingPopupCanvas/RatingPopup/RatingBox"));
        ASSERT_TRUE(driver->Click("UIHub/RatingPopupCanvas/RatingPopup/RatingBox/RateButton"));
        Run(0.7f);
        ASSERT_TRUE(driver->IsVisible("UIHub/RatingPromptCanvas/RatingPrompt/PromptBox"));
        ASSERT_TRUE(driver->Click(std::string("UIHub/RatingPromptCanvas/RatingPrompt/PromptBox/") + c.button));
        EXPECT_FALSE(driver->IsVisible("UIHub/RatingPromptCanvas/RatingPrompt"));
        EXPECT_FALSE(driver->IsVisible("UIHub/RatingPopupCanvas/RatingPopup"));
        EXPECT_FALSE(driver->Find("UIHub/RatingPopupCanvas")->activeSelf()) << "the canvas goes with the pop-up";
        EXPECT_FALSE(Paused());
        EXPECT_TRUE(Logged(c.line));
        EXPECT_FALSE(prefs().HasKey("GameRated")) << "only the platform's own prompt marks the game rated";
        // Yes and Never store the answer, Later does not.
        EXPECT_EQ(prefs().HasKey(RatingPrompt::answeredKey), c.remembered);
        // After Later neither of the two keys exists, yet the prompt must still stay away. The
        // limit of once a run therefore cannot rest on the stored answer.
        hub->ShowPopUpRating(true);
        EXPECT_FALSE(driver->IsVisible("UIHub/RatingPopupCanvas/RatingPopup")) << "asked once a run at most";
        TearDown();
    }
}

TEST_F(HubSceneTest, TheRatingPopUpClosesWithItsCloseButtonAndNeverOpensOnceRated) {
    Build();
    hub->ShowPopUpRating(true);
    Run(0.7f);
    ASSERT_TRUE(driver->Click("UIHub/RatingPopupCanvas/RatingPopup/RatingBox/CloseButton"));
    EXPECT_FALSE(driver->IsVisible("UIHub/RatingPopupCanvas/RatingPopup"));
    EXPECT_FALSE(Paused());

    // The platform's own outcomes: the shown prompt marks the game rated, a failure says why.
    hub->PopupClosed(UIManager::RatingResult::NativeFailed, "no store");
    EXPECT_TRUE(Logged("Native popup failed to display. Reason no store"));
    EXPECT_FALSE(prefs().HasKey("GameRated"));
    hub->PopupClosed(UIManager::RatingResult::NativeShown, "");
    EXPECT_TRUE(Logged("Native popup displayed"));
    EXPECT_EQ(prefs().GetInt("GameRated", 0), 1);
    hub->ShowPopUpRating(true);
    EXPECT_FALSE(driver->IsVisible("UIHub/RatingPopupCanvas/RatingPopup"));
    EXPECT_FALSE(Paused());
}

TEST_F(HubSceneTest, TheTeleportOverlayTakesItsParentAlongAndReleasesIt) {
    Build();
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm && gm->Transition);
    // The overlay's parent is inactive at rest, so activating the overlay alone would show
    // nothing. The teleport has to switch on both and afterwards switch off both.
    engine::GameObject* parent = gm->Transition->transform()->parent()->gameObject();
    EXPECT_FALSE(parent->activeSelf());
    gm->TeleportTo(gm->SafeZonePos[1].Get());
    EXPECT_TRUE(gm->Transition->activeInHierarchy()) << "the overlay shows at once";
    // Three seconds are enough for the whole transition to run out.
    Run(3.0f);
    EXPECT_FALSE(gm->Transition->activeSelf());
    EXPECT_FALSE(parent->activeSelf());
}

// The hub's pop-ups and corner are on the screen, big enough to read and press, in portrait and in
// landscape, and the corner keeps clear of the HUD.
TEST_F(HubSceneTest, PanelsFitAndStayReadableInPortraitAndLandscape) {
    // Two portrait and two landscape sizes, each with its own scene, since the layout is built for
    // the given screen.
    for (const Vector2 screen : {Vector2(540, 960), Vector2(720, 1600), Vector2(1280, 720), Vector2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        SetUp();
        Build(screen);
        hub->ShowPopUpRating(true);
        // The keyboard and the prompt are activated directly, without their buttons, so that all
        // panels can be measured in one pass.
        UIManager::ActivateObject(driver->Find("UIHub/NameKeyboardCanvas/NameKeyboard"), true);
        UIManager::ActivateObject(driver->Find("UIHub/RatingPromptCanvas/RatingPrompt"), true);
        Run(0.7f);
        for (const char* dim : {"UIHub/RatingPopupCanvas/RatingPopup/Dim", "UIHub/NameKeyboardCanvas/NameKeyboard/Dim"}) {
            const Box b = ScreenBox(dim);
            // Half a pixel of slack on each side absorbs rounding in the canvas scaling.
            EXPECT_TRUE(b.x0 <= 0.5f && b.y0 <= 0.5f && b.x1 >= screen.x - 0.5f && b.y1 >= screen.y - 0.5f)
                << dim << " shades the screen: " << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
        }
        // The smaller of the two ratios to a 540 by 960 screen sets the scale for the minimum
        // button size. At 1280x720 it is min(2.37, 0.75) = 0.75, so a button needs at least 44 *
        // 0.75 = 33 pixels on its shorter side. At 540x960 it needs the full 44.
        const float unit = std::min(screen.x / 540, screen.y / 960);
        for (const std::string& path : {std::string("UIHub/RatingPopupCanvas/RatingPopup/RatingBox"),
                                       std::string("UIHub/RatingPromptCanvas/RatingPrompt/PromptBox"),
                                       std::string(kKeyboard), std::string(kCorner)}) {
            const Box b = ScreenBox(path);
            EXPECT_GE(b.x0, 0) << path;
            EXPECT_GE(b.y0, 0) << path;
            EXPECT_LE(b.x1, screen.x) << path;
            EXPECT_LE(b.y1, screen.y) << path;
        }
        for (const std::string& path : {std::string(kKeyboard) + "/Keys/KeyQ", std::string(kKeyboard) + "/OkButton",
                                       std::string(kCorner) + "/SettingsButton",
                                       std::string("UIHub/RatingPopupCanvas/RatingPopup/RatingBox/CloseButton")}) {
            const Box b = ScreenBox(path);
            EXPECT_GE(std::min(b.w(), b.h()), 44 * unit) << path << " too small to press";
        }
        const Box corner = ScreenBox(kCorner);
        for (const char* id : {"levelPanel", "healthBar", "shieldBar", "miniMap", "hudCounters", "upgradeButton",
                               "giftChest", "giftDamage", "giftXP", "giftRessources"}) {
            const engine::RectTransform* r = nullptr;
            for (const auto& o : rt->Objects())
                if (o->ContentId() == id) r = engine::RectOf(o.get());
            ASSERT_NE(r, nullptr) << id;
            // Starts inside out, so the first corner sets all four sides and the others can only
            // widen the box.
            Box b{1e9f, 1e9f, -1e9f, -1e9f};
            for (const auto& c : r->GetWorldCorners()) {
                b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y);
                b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
            }
            // Two boxes are apart when one ends before the other begins on at least one axis.
            // Touching edges count as apart.
            const bool apart = corner.x1 <= b.x0 || b.x1 <= corner.x0 || corner.y1 <= b.y0 || b.y1 <= corner.y0;
            EXPECT_TRUE(apart) << "the settings corner overlaps " << id;
        }
        TearDown();
    }
}

// The privacy button hands its address to the desktop's opener (a fake one here, first on PATH).
TEST_F(HubSceneTest, ThePrivacyButtonOpensItsPageThroughTheDesktopsOpener) {
    // mkdtemp replaces the six X characters in place, which is why the string is mutable and
    // becomes the directory name only after the call.
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "opener-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::filesystem::path calls = dir / "calls";
    // The script writes its arguments to a temporary file and then renames it within the same
    // directory. The calls file thus appears complete, and the wait below cannot read a
    // half-written one.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << (dir / "t").string() << " && mv "
                                    << (dir / "t").string() << " " << calls.string() << "\n";
    ::chmod((dir / "xdg-open").c_str(), 0755);
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
    Build();
    ASSERT_TRUE(driver->Click(std::string(kCorner) + "/SettingsButton"));
    Run(0.6f);
    ASSERT_TRUE(driver->Click(std::string(kCorner) + "/PrivacyButton"));
    // The opener runs as a process of its own, so the test polls for its file, at most 500 times
    // 10 ms, about 5 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(calls); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string url;
    // Takes the first argument the script received. If the file never appeared, url stays empty
    // and the comparison fails.
    std::getline(std::ifstream(calls), url);
    EXPECT_EQ(url, "https://scrapbot.example/privacy");
    ::setenv("PATH", savedPath.c_str(), 1);
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    std::filesystem::remove_all(dir, ec);
}

TEST_F(HubSceneTest, TheBannerShowsItsTextOnScreenForThreeSeconds) {
    for (const Vector2 screen : {Vector2(540, 960), Vector2(1280, 720)}) {
        SetUp();
        Build(screen);
        NotificationManager* banner = NotificationManager::Instance();
        ASSERT_NE(banner, nullptr);
        banner->ShowNotification("Your stack is full", {1, 0.8f, 0.2f, 1});
        const std::string path = "UIHub/NotificationCanvas/NotificationText";
        EXPECT_TRUE(driver->IsVisible(path));
        EXPECT_EQ(driver->TextOf(path), "Your stack is full");
        const Box b = ScreenBox(path);
        EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= screen.x && b.y1 <= screen.y);
        // The two runs enclose the three seconds from both sides: at 2.9 s the banner must still
        // show, and at 3.1 s it must be gone.
        Run(2.9f);
        EXPECT_TRUE(driver->IsVisible(path));
        Run(0.2f);
        EXPECT_FALSE(driver->IsVisible(path));
        TearDown();
    }
}

}  // namespace
