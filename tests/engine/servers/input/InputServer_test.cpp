/*
 * Feeds hand-made SDL events to InputServer and checks the joystick direction, key state and
 * pointer events that come out. Input goes in through HandleEvent or the Pointer calls and is
 * picked up by Sample, which marks a new frame. Dir() samples before it reads the direction, so
 * calling it also replaces the pointer event list. Keys, stick and drag share one joystick, and
 * several tests hold more than one of them to see which wins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/servers/input/InputServer.h"
#include "engine/servers/input/Joystick.h"

namespace engine {
namespace {

SDL_Event Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}

// Motion and button data sit in different members of the SDL event union, so the type decides
// which one is filled. The which argument names the source: SDL_TOUCH_MOUSEID marks mouse events
// that SDL derives from touches.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Axis values run from -32768 to 32767, and on the Y axis negative is up.
SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

class InputServerTest : public ::testing::Test {
protected:
    void Feed(const SDL_Event& e) { input.HandleEvent(e); }
    // Samples first, so events fed since the last call take effect and a new frame begins. Tests
    // that look at PointerEvents after this see the events of that frame.
    Vector2 Dir() {
        input.Sample();
        return input.joystick().Direction();
    }
    InputServer input;
};

TEST_F(InputServerTest, SharedInstanceIsTheLiveServersJoystick) {
    EXPECT_EQ(InputServer::Current(), &input);
    EXPECT_EQ(Joystick::Instance(), &input.joystick());
    {
        InputServer inner;
        EXPECT_EQ(Joystick::Instance(), &inner.joystick());
    }
    EXPECT_EQ(Joystick::Instance(), &input.joystick());
    // Out of order: the older of two goes first.
    auto older = std::make_unique<InputServer>();
    auto newer = std::make_unique<InputServer>();
    // Removing a server that is not current must leave the current one alone and also take the
    // removed one out of the line of fallbacks. Otherwise dropping newer would bring back the dead
    // older instead of input.
    older.reset();
    EXPECT_EQ(InputServer::Current(), newer.get());
    newer.reset();
    EXPECT_EQ(InputServer::Current(), &input);
}

TEST_F(InputServerTest, KeysGiveAxesAndUnitDiagonals) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        Vector2 expected;
    };
    // W with D adds up to (1, 1), length 1.41; scaled to unit length that is 0.707 on both axes.
    const float d = std::sqrt(0.5f);
    // Letters and arrows mean the same directions: W together with Up still gives 1, not 2.
    const std::vector<Case> cases{
        {{}, {0, 0}},
        {{SDL_SCANCODE_W}, {0, 1}},
        {{SDL_SCANCODE_UP}, {0, 1}},
        {{SDL_SCANCODE_S}, {0, -1}},
        {{SDL_SCANCODE_A}, {-1, 0}},
        {{SDL_SCANCODE_RIGHT}, {1, 0}},
        {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {d, d}},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, {-d, -d}},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},  // opposite keys cancel
        {{SDL_SCANCODE_W, SDL_SCANCODE_UP}, {0, 1}},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode k : c.keys) Feed(Key(SDL_KEYDOWN, k));
        const Vector2 v = Dir();
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f) << c.keys.size();
        EXPECT_NEAR(v.y, c.expected.y, 1e-6f) << c.keys.size();
        EXPECT_LE(glm::length(v), 1.0f + 1e-6f);
        // Releases the case's keys so that nothing held carries over into the next case.
        for (SDL_Scancode k : c.keys) Feed(Key(SDL_KEYUP, k));
        EXPECT_EQ(Dir(), Vector2(0));
    }
}

TEST_F(InputServerTest, MouseDragDeflectsByHandleRangeAndClampsToOne) {
    // Offsets count from the press point and are divided by this range. From (500, 400) to (500,
    // 325) is 75 pixels up, so 0.75; screen y grows downwards, hence the change of sign.
    input.joystick().handleRange = 100;
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 500, 400));
    EXPECT_EQ(Dir(), Vector2(0));
    EXPECT_TRUE(input.joystick().IsDragging());
    Feed(Mouse(SDL_MOUSEMOTION, 550, 400));  // half right
    Vector2 v = Dir();
    EXPECT_FLOAT_EQ(input.joystick().Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(input.joystick().Vertical(), 0);
    Feed(Mouse(SDL_MOUSEMOTION, 500, 325));  // screen up is joystick up
    v = Dir();
    EXPECT_FLOAT_EQ(v.y, 0.75f);
    // The offset is 300 right and 400 up, length 500, five times the range. It is cut to (0.6,
    // 0.8), which keeps the ratio of 0.75.
    Feed(Mouse(SDL_MOUSEMOTION, 800, 0));  // far away: full deflection, same direction
    v = Dir();
    EXPECT_NEAR(glm::length(v), 1, 1e-6f);
    EXPECT_NEAR(v.x / v.y, 300.0f / 400.0f, 1e-5f);
    Feed(Mouse(SDL_MOUSEBUTTONUP, 800, 0));
    EXPECT_EQ(Dir(), Vector2(0));
    EXPECT_FALSE(input.joystick().IsDragging());
}

TEST_F(InputServerTest, DragLeadsStickThenKeys) {
    // D stays held to the end of the test. The sources replace one another instead of adding up:
    // with the stick up the result is (0, 1), not a diagonal, and the key counts again once drag
    // and stick are at rest.
    Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
    EXPECT_EQ(Dir(), Vector2(1, 0));
    Feed(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // stick up
    EXPECT_NEAR(Dir().y, 1, 1e-5f);
    EXPECT_NEAR(Dir().x, 0, 1e-5f);
    input.PointerDown(InputServer::kMousePointer, {0, 0});
    input.PointerMove(InputServer::kMousePointer, {-40, 0});
    EXPECT_FLOAT_EQ(Dir().x, -0.5f);  // handle range 80
    input.PointerUp(InputServer::kMousePointer, {-40, 0});
    Feed(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0));
    EXPECT_EQ(Dir(), Vector2(1, 0));
}

TEST_F(InputServerTest, StickDeadZoneIsRescaled) {
    input.joystick().deadZone = 0.2f;
    Feed(Axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(0.1f * 32767)));
    EXPECT_EQ(Dir(), Vector2(0));
    // The range beyond the dead zone is stretched to 0..1: (0.6 - 0.2) / (1 - 0.2) = 0.5. Without
    // that the direction would jump from 0 to 0.2 at the edge.
    Feed(Axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(0.6f * 32767)));
    EXPECT_NEAR(Dir().x, 0.5f, 1e-3f);
    // Divided by 32767 this is -1.00003, outside the tolerance, so the result has to be limited to
    // length 1.
    Feed(Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768));
    EXPECT_NEAR(Dir().x, -1, 1e-5f);
}

TEST_F(InputServerTest, PointerEventsArriveWithTheFrameThatSamplesThem) {
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    EXPECT_TRUE(input.PointerEvents().empty());  // not sampled yet
    input.Sample();
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Down);
    EXPECT_EQ(input.PointerEvents()[0].position, Vector2(10, 20));
    EXPECT_TRUE(input.AnyPointerHeld());
    // Moves 4 right and 3 down, 5 pixels in all. The click comes as an event of its own after the
    // Up, at the release position.
    Feed(Mouse(SDL_MOUSEBUTTONUP, 14, 23));  // within the click slop
    input.Sample();
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Up);
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Click);
    EXPECT_EQ(input.PointerEvents()[1].position, Vector2(14, 23));
    // A frame without new input has an empty list; events are not reported twice.
    input.Sample();
    EXPECT_TRUE(input.PointerEvents().empty());

    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Feed(Mouse(SDL_MOUSEMOTION, 200, 20));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 200, 20));  // a drag is no click
    input.Sample();
    ASSERT_EQ(input.PointerEvents().size(), 3u);
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Move);
    EXPECT_EQ(input.PointerEvents()[2].phase, PointerPhase::Up);
    EXPECT_EQ(input.PointerPosition(), Vector2(200, 20));

    Feed(Finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f));  // a finger that never went down
    input.Sample();
    EXPECT_TRUE(input.PointerEvents().empty());
}

TEST_F(InputServerTest, TouchUsesScreenSizeAndIgnoresItsSyntheticMouse) {
    // Finger fractions are scaled by this size: (0.5, 0.5) becomes (500, 250). Moving to 0.55 is
    // 50 pixels, half of the handle range.
    input.SetScreenSize(1000, 500);
    input.joystick().handleRange = 100;
    Feed(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 500, 250, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERMOTION, 77, 0.55f, 0.5f));
    // Were this followed, the drag would be 400 pixels and the direction 1 instead of 0.5.
    Feed(Mouse(SDL_MOUSEMOTION, 900, 250, SDL_TOUCH_MOUSEID));
    EXPECT_NEAR(Dir().x, 0.5f, 1e-4f);
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].pointerId, 0);
    EXPECT_EQ(input.PointerEvents()[0].position, Vector2(500, 250));
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Move);
    EXPECT_EQ(input.PointerEvents()[1].position, Vector2(550, 250));
    // A second finger does not take the joystick.
    Feed(Finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f));
    Feed(Finger(SDL_FINGERMOTION, 78, 0.9f, 0.9f));
    EXPECT_NEAR(Dir().x, 0.5f, 1e-4f);
    // Finger 78 is reported as pointer 1 and finger 77 as 0, so listeners see small ids instead of
    // SDL's finger ids.
    EXPECT_EQ(input.PointerEvents().back().pointerId, 1);
    // The second finger is still down, but the joystick goes to rest and is not handed on to it.
    Feed(Finger(SDL_FINGERUP, 77, 0.55f, 0.5f));
    EXPECT_EQ(Dir(), Vector2(0));
}

TEST_F(InputServerTest, ClaimedPressLeavesTheJoystick) {
    input.PointerDown(0, {100, 100});
    input.ClaimPointer(0);  // the interface took it (a button)
    // A move of 100 pixels would give full deflection if the claim had not taken this press away
    // from the joystick.
    input.PointerMove(0, {200, 100});
    EXPECT_EQ(Dir(), Vector2(0));
    input.PointerUp(0, {200, 100});
    input.PointerDown(1, {100, 100});  // the next press drives it again
    input.PointerMove(1, {140, 100});
    EXPECT_FLOAT_EQ(Dir().x, 0.5f);
}

TEST_F(InputServerTest, FocusLossReleasesEverythingHeld) {
    // Key, stick and pointer are all held, so a source that focus loss failed to release would
    // show in the checks below.
    Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    Feed(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    input.PointerDown(InputServer::kMousePointer, {0, 0});
    input.Sample();
    EXPECT_TRUE(input.WasKeyPressed(SDL_SCANCODE_W));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Feed(e);
    EXPECT_EQ(Dir(), Vector2(0));
    EXPECT_FALSE(input.IsKeyHeld(SDL_SCANCODE_W));
    EXPECT_FALSE(input.WasKeyPressed(SDL_SCANCODE_W));
    EXPECT_FALSE(input.AnyPointerHeld());
    // One event means an Up without a Click, although the pointer had not moved: losing focus must
    // not press a button.
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Up);  // the interface hears the release
}

TEST_F(InputServerTest, KeyRepeatAndStrayReleasesAreHarmless) {
    // The press that would begin this hold was not fed, and a repeat alone must not count as one.
    SDL_Event repeat = Key(SDL_KEYDOWN, SDL_SCANCODE_A);
    repeat.key.repeat = 1;
    Feed(repeat);
    EXPECT_FALSE(input.IsKeyHeld(SDL_SCANCODE_A));
    Feed(Key(SDL_KEYUP, SDL_SCANCODE_A));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 5, 5));
    Feed(Finger(SDL_FINGERUP, 999, 0.1f, 0.1f));
    input.Sample();
    // Releases without a matching press leave no Up event behind.
    EXPECT_TRUE(input.PointerEvents().empty());
    EXPECT_EQ(input.joystick().Direction(), Vector2(0));
}

}  // namespace
}  // namespace engine
