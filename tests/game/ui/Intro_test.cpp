/*
 * Runs the first-launch intro and the tutorial hand on hand-made objects and checks which of them
 * are active after each step. The intro is driven by direct calls to CheckStep, and its progress
 * is read from the active flags, the prefs and the design events caught by a sink. The hand is
 * driven by the joystick and by simulated time, since its return depends on how long ago the last
 * touch was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/services/DesignEvents.h"
#include "game/ui/IntroManager.h"
#include "game/ui/TutoHand.h"
#include "game/world/ArenaManager.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// The intro's box with its name and colour steps on a canvas, the cut-scene camera, the story box, and
// the robot away from the respawn point.
class Intro : public play_test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The sink captures this fixture, so TearDown has to remove it before the fixture is gone.
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields*, float) { events.push_back(id); });
        robot = rt->CreateGameObject("Robot");
        robot->transform()->SetPosition({30, 5, 30});
        GameManager::Instance()->Player = robot;
        game.respawnZone = {2, 5, -3};
        canvas = rt->CreateGameObject("IntroCanvas");
        box = rt->CreateGameObject("IntroBox", canvas->transform());
        nameStep = rt->CreateGameObject("NameStep", box->transform());
        colorStep = rt->CreateGameObject("ColorStep", box->transform());
        keyboard = rt->CreateGameObject("KeyBoard", box->transform());
        camera = rt->CreateGameObject("IntroCamera");
        story = rt->CreateGameObject("NarrativeBox");
        // All start hidden, so whatever a test finds active was switched on by the intro.
        for (engine::GameObject* o : {canvas, box, nameStep, colorStep, keyboard, camera, story}) o->SetActive(false);
    }
    void TearDown() override {
        DesignEvents::SetSink({});
        PlayTest::TearDown();
    }

    // The references are assigned before EndBuild, because the intro already shows its first step
    // by the time this returns.
    IntroManager* Build() {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Intro");
        IntroManager* intro = go->AddComponent<IntroManager>();
        intro->IntroBox = box;
        intro->KeyBoard = keyboard;
        intro->NameStep = nameStep;
        intro->ColorStep = colorStep;
        intro->NarrativeBox = story;
        intro->camera = camera;
        go->EndBuild();
        return intro;
    }

    engine::GameObject *robot = nullptr, *canvas = nullptr, *box = nullptr, *nameStep = nullptr,
                       *colorStep = nullptr, *keyboard = nullptr, *camera = nullptr, *story = nullptr;
    std::vector<std::string> events;
};

TEST_F(Intro, AFirstLaunchAsksTheNameThenTheColourThenHandsOverToTheStoryOnce) {
    IntroManager* intro = Build();
    // The intro was given only the box, yet the canvas above it has to come on too, or the box
    // would stay invisible.
    EXPECT_TRUE(canvas->activeSelf() && box->activeSelf() && nameStep->activeSelf() && camera->activeSelf());
    EXPECT_FALSE(colorStep->activeSelf());
    EXPECT_EQ(prefs().GetString("PlayerName", ""), "Loby");

    intro->ActivateKeyBoard(true);
    EXPECT_TRUE(keyboard->activeSelf());
    intro->ActivateKeyBoard(false);
    EXPECT_FALSE(keyboard->activeSelf());

    intro->CheckStep();
    EXPECT_FALSE(nameStep->activeSelf());
    EXPECT_TRUE(colorStep->activeSelf());
    // The key is written at the hand-over, not here, so a launch broken off between the two steps
    // asks again.
    EXPECT_FALSE(prefs().HasKey("Intro"));

    intro->CheckStep();  // no hub to fade with: the hand-over follows at once
    EXPECT_FALSE(box->activeSelf() || canvas->activeSelf() || camera->activeSelf());
    EXPECT_TRUE(story->activeSelf());
    EXPECT_EQ(prefs().GetInt("Intro", 0), 1);
    EXPECT_EQ(robot->transform()->position(), engine::Vector3(2, 5, -3));
    EXPECT_TRUE(robot->activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"IntroTutorial:0", "IntroTutorial:1", "IntroTutorial:2"}));

    // The next launch finds "Intro" and shows nothing.
    rt->Destroy(intro->gameObject());
    // The step lets the destroyed intro go before the second one is built.
    Step();
    box->SetActive(false);
    canvas->SetActive(false);
    Build();
    EXPECT_FALSE(box->activeSelf() || canvas->activeSelf());
}

TEST_F(Intro, TheHandComesBackFiveSecondsAfterTheLastTouch) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Hand");
    TutoHand* hand = go->AddComponent<TutoHand>();
    engine::GameObject* finger = rt->CreateGameObject("Finger", go->transform());
    go->EndBuild();
    Step();
    EXPECT_TRUE(finger->activeSelf()) << "untouched since the start: it stays";
    joystick().Hold({0, 1});
    Step();
    EXPECT_FALSE(finger->activeSelf());
    EXPECT_TRUE(hand->isDeactivated);
    rt->RunSeconds(3, 0.02f);
    joystick().LetGo();
    // Counted from the first touch this would already be 7.9 s; the finger is still hidden because
    // the wait starts over while the joystick is held. The next 0.2 s bring it to 5.1 s, past the
    // limit.
    rt->RunSeconds(4.9f, 0.02f);
    EXPECT_FALSE(finger->activeSelf()) << "4.9 s after the last touch";
    rt->RunSeconds(0.2f, 0.02f);
    EXPECT_TRUE(finger->activeSelf());
    EXPECT_FALSE(hand->isDeactivated);

    // A run in the arena hides it however long the screen is left alone; it comes back after the run.
    ArenaManager* arena = rt->CreateGameObject("Arena")->AddComponent<ArenaManager>();
    arena->isArena = true;
    Step();
    EXPECT_FALSE(finger->activeSelf());
    EXPECT_TRUE(hand->isDeactivated);
    rt->RunSeconds(10, 0.02f);
    EXPECT_FALSE(finger->activeSelf()) << "never in the arena";
    arena->isArena = false;
    // One step is enough: the ten seconds in the arena count towards the wait, so no new five
    // seconds begin when the flag clears.
    Step();
    EXPECT_TRUE(finger->activeSelf()) << "the last touch was long ago";
}

}  // namespace
