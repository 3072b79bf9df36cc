/*
 * Runs small text scripts of timed input through the parser and through a stepped world, and
 * checks what game code and the interface then see. The parser tests compare error text, line
 * numbers and clamped values. The others share a fixture: Play parses the text, adds the player of
 * the script and builds two canvases, then Frames steps the world 0.02 s at a time. A recorder
 * keeps the stick and Escape state of each frame, and button listeners append to a list of clicks.
 * Play has to come before Frames, because it fills the pointers the tests use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "app/InputScript.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/render/Camera.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/servers/input/Joystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using scrapbot::ScriptEvent;

// On failure the optional is empty and the reason is in error. The fixed name "walk.jsonl" is the
// prefix that the expected messages below carry.
std::optional<std::vector<ScriptEvent>> Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return scrapbot::ParseInputScript(in, "walk.jsonl", error);
}

TEST(InputScriptTest, FormatErrorsNameTheLine) {
    // One script that must be refused, with text its error has to contain. The match is on a
    // substring, so an entry may give just the start of a long message.
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"t": 1, "joystick": [0, 1], "jump": true})", "walk.jsonl:1: unknown member \"jump\""},
        {R"({"t": 1, "joystick": [0, 1], "key": "A"})", "walk.jsonl:1: a second action \"key\""},
        {"# header\n\n{\"t\": 1, \"tap\": \"Play\"}\n{\"t\": 0.5, \"key\": \"A\"}",
         "walk.jsonl:4: \"t\" 0.5 is earlier than the line before (1.0)"},
        {R"({"t": 1e999, "key": "A"})", "walk.jsonl:1: a number is not finite"},
        {R"({"t": 1, "joystick": [0, -1e400]})", "walk.jsonl:1: a number is not finite"},
        {R"({"t": NaN, "key": "A"})", "walk.jsonl:1: not valid JSON"},
        {R"({"t": 1, "joystick": [0, 1])", "walk.jsonl:1: not valid JSON"},
        {R"([1, "tap", "Play"])", "walk.jsonl:1: expected an object"},
        {R"({"joystick": [0, 1]})", "walk.jsonl:1: no \"t\""},
        {R"({"t": "soon", "key": "A"})", "walk.jsonl:1: \"t\" must be a number"},
        {R"({"t": 1})", "walk.jsonl:1: no action"},
        {R"({"t": 1, "joystick": [0, 1, 2]})", "walk.jsonl:1: \"joystick\" must be [horizontal, vertical]"},
        {R"({"t": 1, "joystick": "up"})", "walk.jsonl:1: \"joystick\" must be"},
        {R"({"t": 1, "tap": 3})", "walk.jsonl:1: \"tap\" must be a widget name or path, or [x, y]"},
        {R"({"t": 1, "tap": ""})", "walk.jsonl:1: \"tap\" names no widget"},
        {R"({"t": 1, "key": "Squiggle"})", "walk.jsonl:1: unknown key name \"Squiggle\""},
        {R"({"t": 1, "key": 27})", "walk.jsonl:1: \"key\" must be an SDL key name"},
        {R"({"t": 1, "walkTo": ""})", "walk.jsonl:1: \"walkTo\" must be an object's name or [x, z]"},
        {R"({"t": 1, "walkTo": [1, 2, 3]})", "walk.jsonl:1: \"walkTo\" must be"},
        {R"({"t": 1, "waitFor": "Pad"})", "walk.jsonl:1: \"waitFor\" needs \"within\""},
        {R"({"t": 1, "waitGone": "", "within": 5})", "walk.jsonl:1: \"waitGone\" must be an object's name or path"},
        {R"({"t": 1, "waitFor": 3, "within": 5})", "walk.jsonl:1: \"waitFor\" must be an object's name or path"},
        {R"({"t": 1, "tap": "Play", "within": 0})", "walk.jsonl:1: \"within\" must be a number of seconds above 0"},
        {R"({"t": 1, "walkTo": "Pad", "within": "long"})", "walk.jsonl:1: \"within\" must be a number"},
        {R"({"t": 1, "tap": [1, 2], "within": 5})", "walk.jsonl:1: \"within\" goes with a tap by name"},
        {R"({"t": 1, "joystick": [0, 1], "within": 5})", "walk.jsonl:1: \"within\" goes with"},
        {R"({"t": 1, "within": 5})", "walk.jsonl:1: no action"},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide those after it; the script is
    // printed to tell which one it was.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n" << error;
    }
}

// The two limits are separate steps: [3, 0] becomes (1, 0) by clamping the axis, while [1, -1] is
// within range on both axes but has length 1.414, so it is scaled to (0.707, -0.707).
TEST(InputScriptTest, ValuesAreClampedAndLinesKeepTheirNumbers) {
    std::string error;
    const auto events = Parse(
        "# a walk\n"
        "{\"t\": 0, \"joystick\": [3, 0]}\n"
        "   \n"
        "{\"t\": 0, \"joystick\": [1, -1]}\r\n"
        "  # indented comment\n"
        "{\"t\": 2.5, \"tap\": [540, 0]}\n"
        "{\"t\": 3, \"key\": \"Escape\"}\n",
        error);
    // ASSERT here and on the size, because the checks below dereference the optional and index up
    // to 3.
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 4u);
    EXPECT_EQ((*events)[0].line, 2);
    EXPECT_EQ((*events)[0].axes, (Vector2{1, 0})) << "each axis clamped to -1..1";
    EXPECT_NEAR((*events)[1].axes.x, 0.7071068f, 1e-6f) << "shortened to length 1";
    EXPECT_NEAR((*events)[1].axes.y, -0.7071068f, 1e-6f);
    EXPECT_EQ((*events)[1].line, 4);
    EXPECT_EQ((*events)[2].kind, ScriptEvent::Kind::TapPoint);
    EXPECT_EQ((*events)[3].scancode, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ((*events)[3].keycode, SDLK_ESCAPE);
}

// What game code sees in its frame callback: the joystick and the keys.
class InputRecorder : public MonoBehaviour {
public:
    struct Seen {
        Vector2 stick;
        bool escapePressed, escapeHeld;
    };
    std::vector<Seen> frames;
    // One entry is added per frame, so frames[i] belongs to frame i + 1, which ends at (i + 1) *
    // 0.02 s.
    void Update() override {
        const InputServer* s = InputServer::Current();
        frames.push_back({Joystick::Instance()->Direction(), s->WasKeyPressed(SDL_SCANCODE_ESCAPE),
                          s->IsKeyHeld(SDL_SCANCODE_ESCAPE)});
    }
};

// A world with the script first, then the interface and the input server, as the game adds them, and
// two canvases of buttons: "Top" drawn over "Bottom".
class ScriptedInputTest : public ::testing::Test {
protected:
    // The text must be a valid script: a parse error leaves this method before the pointers are
    // set. Objects a test adds after Play can still be named in the script, since names are looked
    // up when their event comes due.
    void Play(const std::string& text) {
        std::string error;
        auto events = Parse(text, error);
        ASSERT_TRUE(events) << error;
        rt.AddSystem(std::make_unique<scrapbot::ScriptedInput>(rt, std::move(*events)));
        ui = &UiSystem::Ensure(rt);
        ui->SetScreenSize({1080, 1920});
        input = &InputSystem::Of(rt).server();
        recorder = rt.CreateGameObject("recorder")->AddComponent<InputRecorder>();
        bottom = MakeCanvas("Bottom", 0);
        top = MakeCanvas("Top", 5);
    }

    // The two "Play" buttons lie 300 left and right of the centre, so they share a name but not a
    // place and a path can reach either one. The full-size panels carry no Image, and Bottom's
    // buttons can be pressed through Top's panel.
    GameObject* MakeCanvas(const std::string& name, int order) {
        GameObject* c = rt.CreateGameObject(name);
        c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>()->sortingOrder = order;
        GameObject* panel = Widget("Panel", c, {1080, 1920});
        Button(name + "Only", panel, {200, 100}, {0, order == 0 ? 400.0f : 700.0f});
        Button("Play", panel, {200, 100}, {order == 0 ? -300.0f : 300.0f, 0});
        GameObject* hidden = Button("Hidden", panel, {200, 100}, {0, -400});
        hidden->SetActive(false);
        return c;
    }
    GameObject* Widget(const std::string& name, GameObject* parent, Vector2 size, Vector2 position = {0, 0}) {
        GameObject* go = rt.CreateGameObject(name, parent->transform());
        RectTransform* r = go->AddComponent<RectTransform>();
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        return go;
    }
    // The button must sit in a panel directly below its canvas, since the listener climbs two
    // parents to record a click as "canvas/button", for example "Top/Play".
    GameObject* Button(const std::string& name, GameObject* parent, Vector2 size, Vector2 position) {
        GameObject* go = Widget(name, parent, size, position);
        go->AddComponent<Image>();
        // The type needs its namespace here because this method's own name hides it inside the
        // class.
        go->AddComponent<engine::Button>()->onClick.AddListener([this, go] {
            clicks.push_back(go->transform()->parent()->parent()->gameObject()->name() + "/" + go->name());
        });
        return go;
    }
    // Fifty frames make one second; the frame counts in the tests come from this step.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(0.02f);
    }

    // Owns the world; the pointers below refer to objects living in it and are null until Play
    // sets them.
    Runtime rt;
    UiSystem* ui = nullptr;
    InputServer* input = nullptr;
    InputRecorder* recorder = nullptr;
    GameObject* bottom = nullptr;
    GameObject* top = nullptr;
    std::vector<std::string> clicks;
};

// Time t falls on frame t / 0.02, at index one lower: 0.1 s is frame 5, f[4], and 2.0 s is frame
// 100, f[99].
TEST_F(ScriptedInputTest, EventsApplyAtTheFirstFrameReachingTheirTimeBeforeInputIsRead) {
    Play(R"({"t": 0.1, "joystick": [0, 1]}
{"t": 1.0, "joystick": [1, 0]}
{"t": 1.0, "joystick": [-1, 0]}
{"t": 1.5, "key": "Escape"}
{"t": 2.0, "joystick": [0, 0]})");
    // Pressed once and not released, so the device reads (1, 0) whenever the script holds no
    // stick. That makes it visible when the script takes over and when it lets go.
    input->KeyDown(SDL_SCANCODE_D);  // a device pushing right all along
    Frames(110);
    const auto& f = recorder->frames;
    // The checks below index up to 99.
    ASSERT_EQ(f.size(), 110u);
    EXPECT_EQ(f[3].stick, (Vector2{1, 0})) << "frame 4 (0.08 s): the device";
    EXPECT_EQ(f[4].stick, (Vector2{0, 1})) << "frame 5 (0.1 s): the hold replaces the device, in this frame";
    EXPECT_EQ(f[48].stick, (Vector2{0, 1}));
    EXPECT_EQ(f[49].stick, (Vector2{-1, 0})) << "frame 50 is 1.0 s despite single-precision steps; equal t in order";
    EXPECT_FALSE(f[73].escapePressed);
    EXPECT_TRUE(f[74].escapePressed && f[74].escapeHeld) << "frame 75 is 1.5 s";
    EXPECT_FALSE(f[75].escapePressed || f[75].escapeHeld) << "released on the next frame";
    EXPECT_EQ(f[98].stick, (Vector2{-1, 0}));
    EXPECT_EQ(f[99].stick, (Vector2{1, 0})) << "[0, 0] lets go: the device again";
}

// A bare "Play" matches a button in both canvases and goes to Top, whose sorting order is 5
// against 0. The three taps at 0.08 s cannot be carried out; each logs its line and adds no click,
// and the script carries on.
TEST_F(ScriptedInputTest, TapsPressWidgetsByNameOrPathTopCanvasFirstAndNeverTheJoystick) {
    Play(R"({"t": 0.02, "tap": "Play"}
{"t": 0.04, "tap": "Bottom/Panel/Play"}
{"t": 0.06, "tap": "BottomOnly"}
{"t": 0.08, "tap": "Hidden"}
{"t": 0.08, "tap": "Nowhere"}
{"t": 0.08, "tap": "Top/Panel/Nowhere"}
{"t": 0.10, "tap": [390, 480]})");
    // Has to exist before the frames run, as the messages are logged while the script plays.
    LogCapture log;
    Frames(6);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Top/Play", "Bottom/Play", "Bottom/BottomOnly", "Top/Play"}));
    EXPECT_TRUE(log.Contains("input script line 4: tap \"Hidden\": the widget is inactive; skipped"));
    EXPECT_TRUE(log.Contains("input script line 5: tap \"Nowhere\": no such widget; skipped"));
    EXPECT_TRUE(log.Contains("input script line 6: tap \"Top/Panel/Nowhere\": no such widget; skipped"));
    for (const auto& f : recorder->frames) EXPECT_EQ(f.stick, Vector2{0});
    EXPECT_FALSE(input->joystick().IsDragging());
}

// The clock stops at 0.1 s until "Door" is active; the stick event at 0.5 then comes 0.4 s, or 20
// frames, after that moment. The second wait for "Door" is met at once and costs nothing.
TEST_F(ScriptedInputTest, AWaitHoldsLaterEventsWhoseTimesCountOnFromWhenItWasMet) {
    Play(R"({"t": 0.1, "waitFor": "Door", "within": 10}
{"t": 0.5, "joystick": [0, 1]}
{"t": 0.6, "waitFor": "Door", "within": 10}
{"t": 0.7, "joystick": [1, 0]}
{"t": 0.8, "waitFor": "Window", "within": 0.5}
{"t": 0.9, "joystick": [0, 0]})");
    LogCapture log;
    Frames(50);
    // Existing but inactive is not enough to meet the wait, so these ten frames still hold.
    GameObject* door = rt.CreateGameObject("Door");
    door->SetActive(false);
    Frames(10);
    door->SetActive(true);  // shown after frame 60 (1.2 s); the script's clock stood still from 0.1 s
    Frames(100);
    const auto& f = recorder->frames;
    // Index of the first frame with this stick, or the number of frames if there was none.
    const auto first = [&f](Vector2 stick) {
        return std::find_if(f.begin(), f.end(), [&](const InputRecorder::Seen& s) { return s.stick == stick; }) -
               f.begin();
    };
    // Held frames are checked every 0.1 s (5 frames): the wait is met at the first check after 1.2 s.
    const auto up = first({0, 1});
    EXPECT_GE(up, 60 + 20) << "0.4 s after the wait was met";
    EXPECT_LE(up, 60 + 5 + 20);
    EXPECT_EQ(first({1, 0}) - up, 10) << "a wait met at once delays nothing";
    EXPECT_FALSE(log.Contains("waitFor \"Door\""));
    // The search starts at up because the stick is also zero in the frames before the first hold.
    // The sum is 0.1 s to the wait at 0.8, 0.5 s of waiting and 0.1 s to the event at 0.9: 35
    // frames.
    EXPECT_EQ(std::find_if(f.begin() + up, f.end(), [](const InputRecorder::Seen& s) { return s.stick == Vector2{0}; }) -
                  f.begin() - first({1, 0}),
              5 + 25 + 5)
        << "a wait never met holds 0.5 s, then the script goes on";
    EXPECT_TRUE(log.Contains("input script line 5: waitFor \"Window\": not active within 0.5 s; going on"));
}

TEST_F(ScriptedInputTest, AWaitGoneHoldsUntilNoActiveObjectHasTheName) {
    Play(R"({"t": 0.02, "waitGone": "Top/Panel/Play", "within": 5}
{"t": 0.04, "joystick": [0, 1]})");
    Frames(20);
    EXPECT_EQ(recorder->frames.back().stick, Vector2{0}) << "still shown";
    top->transform()->Find("Panel/Play")->gameObject()->SetActive(false);
    // Up to five frames to the next check and one for the 0.02 s between the two events, so seven
    // are enough.
    Frames(7);
    EXPECT_EQ(recorder->frames.back().stick, (Vector2{0, 1})) << "gone by the next check";
}

// All five taps have the same time, so only their waiting keeps them in order. Each step below
// removes the one obstacle that holds the current tap.
TEST_F(ScriptedInputTest, ATapWithinWaitsUntilItsWidgetCanBePressed) {
    Play(R"({"t": 0.02, "tap": "BottomOnly", "within": 5}
{"t": 0.02, "tap": "Hidden", "within": 5}
{"t": 0.02, "tap": "TopOnly", "within": 5}
{"t": 0.02, "tap": "Nowhere", "within": 0.2}
{"t": 0.02, "tap": "Play"})");
    GameObject* cover = Widget("Cover", top, {400, 300}, {0, 400});  // over "BottomOnly"
    cover->AddComponent<Image>();
    // Stops Top's buttons from being pressed but not Top's widgets from covering what lies below:
    // "Cover" still blocks "BottomOnly".
    CanvasGroup* fade = top->AddComponent<CanvasGroup>();
    fade->SetInteractable(false);
    LogCapture log;
    // Returns all clicks so far, not just the new ones, so the expected lists grow from step to
    // step.
    const auto after = [&](int frames) {
        Frames(frames);
        return clicks;
    };
    using Clicks = std::vector<std::string>;
    EXPECT_EQ(after(10), Clicks{}) << "covered by a widget of the top canvas";
    cover->SetActive(false);
    EXPECT_EQ(after(10), (Clicks{"Bottom/BottomOnly"}));
    // Top has an inactive "Hidden" too; the tap by name finds the active one in Bottom.
    bottom->transform()->Find("Panel/Hidden")->gameObject()->SetActive(true);
    EXPECT_EQ(after(10), (Clicks{"Bottom/BottomOnly", "Bottom/Hidden"})) << "shown";
    fade->SetInteractable(true);
    EXPECT_EQ(after(1), (Clicks{"Bottom/BottomOnly", "Bottom/Hidden", "Top/TopOnly"})) << "its canvas takes presses";
    // "Nowhere" began to wait in the frame that pressed "TopOnly". Its 0.2 s are ten frames, so
    // nine more are too few and two further ones let "Play" through.
    EXPECT_EQ(after(9), (Clicks{"Bottom/BottomOnly", "Bottom/Hidden", "Top/TopOnly"})) << "a missing widget holds";
    EXPECT_EQ(after(2), (Clicks{"Bottom/BottomOnly", "Bottom/Hidden", "Top/TopOnly", "Top/Play"})) << "0.2 s";
    EXPECT_TRUE(log.Contains("input script line 4: tap \"Nowhere\": no such widget; skipped"));
}

// A robot that walks where the joystick points, seen from a camera that looks along +x.
class Walker : public MonoBehaviour {
public:
    // Moves 5 m/s at full stick, 0.1 m a frame. A walk only gets nearer its goal if the script
    // turns the world direction into the camera's view.
    void Update() override {
        const Vector2 d = Joystick::Instance()->Direction();
        // Stick up is the camera's forward (+x), stick right is -z.
        transform()->SetPosition(transform()->position() + Vector3{d.y, 0, -d.x} * (5.0f * Time::deltaTime()));
    }
};

// The robot tagged "Player" and the main camera that sees it along +x.
GameObject* WalkerSeenAlongX(Runtime& rt) {
    GameObject* cam = rt.CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    // The 90 degree yaw makes the view look along +x, so a walk that ignored the camera would go
    // the wrong way; the 30 degree pitch looks down on the ground.
    cam->transform()->SetRotation(Math::Euler(30, 90, 0));
    cam->AddComponent<Camera>();
    GameObject* robot = rt.CreateGameObject("Robot");
    robot->SetTag("Player");
    robot->AddComponent<Walker>();
    return robot;
}

// Walks without "within" do not hold the clock, they queue. The leg due at 1.0 s waits, as the
// first needs about 1.8 s for the 9 m to within 1 m of "Goal".
TEST_F(ScriptedInputTest, AWalkSteersFromTheCamerasViewUntilItArrivesAndAMissingGoalEndsIt) {
    Play(R"({"t": 0.02, "walkTo": "Goal"}
{"t": 0.5, "walkTo": "Nowhere"}
{"t": 1.0, "walkTo": [0, -6]}
{"t": 9.0, "walkTo": [5, 0]}
{"t": 9.5, "joystick": [0, 0]})");
    GameObject* robot = WalkerSeenAlongX(rt);
    rt.CreateGameObject("Goal")->transform()->SetPosition({6, 2, 8});
    LogCapture log;
    const auto distance = [robot](float x, float z) {
        const Vector3 at = robot->transform()->position();
        return glm::length(Vector2{at.x - x, at.z - z});
    };
    // Frame by frame: when the robot first came within reach of the first two goals.
    float reachedGoal = -1, reachedPoint = -1;
    // These 8 s end before the walk due at 9.0 s. A goal not reached leaves its time at -1, which
    // fails the checks below.
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        if (reachedGoal < 0 && distance(6, 8) <= 1.0f) reachedGoal = Time::time();
        if (reachedPoint < 0 && distance(0, -6) <= 1.0f) reachedPoint = Time::time();
    }
    EXPECT_GT(reachedGoal, 1.0f) << "a walk of 10 m";
    EXPECT_TRUE(log.Contains("input script line 2: walkTo \"Nowhere\": no such object; skipped"));
    EXPECT_GT(reachedPoint, reachedGoal + 2) << "the third leg begins on the first's arrival";
    EXPECT_LE(distance(0, -6), 1.0f) << "and stops there";
    EXPECT_EQ(recorder->frames.back().stick, Vector2{0}) << "let go at the end of the route";
    Frames(150);
    // The last leg is about 7 m and gets 0.5 s, from 9.0 to 9.5, which covers 2.5 m.
    EXPECT_GT(distance(5, 0), 2.0f) << "the stick event ended the last leg on its way";
    EXPECT_EQ(recorder->frames.back().stick, Vector2{0});
}

TEST_F(ScriptedInputTest, AWalkWithinHoldsTheScriptUntilItArrives) {
    Play(R"({"t": 0.02, "walkTo": [0, -6], "within": 20}
{"t": 0.04, "joystick": [0, 1]}
{"t": 0.06, "walkTo": [50, 0], "within": 0.5}
{"t": 0.08, "joystick": [0, 0]})");
    GameObject* robot = WalkerSeenAlongX(rt);
    LogCapture log;
    // Zero means not yet arrived. Otherwise it is the number of frames recorded so far, which is
    // also the index of the first frame after the arrival.
    size_t arrived = 0;
    for (int i = 0; i < 150 && !arrived; ++i) {
        Frames(1);
        const Vector3 at = robot->transform()->position();
        if (glm::length(Vector2{at.x, at.z + 6}) <= 1.0f) arrived = recorder->frames.size();
    }
    ASSERT_GT(arrived, 40u) << "a walk of 5 m at 5 m/s";
    Frames(60);
    const auto& f = recorder->frames;
    EXPECT_EQ(f[arrived].stick, Vector2{0}) << "let go on arrival";
    // The hold sees the arrival at its next check (every 5 frames), then the stick waits its 0.02 s.
    size_t up = arrived;
    while (up < f.size() && f[up].stick != Vector2{0, 1}) ++up;
    EXPECT_GE(up, arrived + 2) << "the stick event waited for the arrival";
    EXPECT_LE(up, arrived + 6);
    // The goal (50, 0) lies slightly to the left of straight ahead from near (0, -5), so the
    // walk's stick differs from the scripted (0, 1).
    EXPECT_NE(f[up + 1].stick, (Vector2{0, 1})) << "the next walk took over";
    EXPECT_NE(f[up + 1 + 25].stick, Vector2{0});
    // 25 frames of waiting, then one more for the 0.02 s between the walk and the event that lets
    // go.
    EXPECT_EQ(f[up + 1 + 26].stick, Vector2{0}) << "0.5 s on, the walk not arrived, the script went on";
    EXPECT_TRUE(log.Contains("input script line 3: walkTo: not arrived within 0.5 s; going on"));
}

}  // namespace
