/*
 * Feeds hand-filled SDL events to the interface and checks both the immediate boolean answer and,
 * after rt.Step, what the widgets did with them. Mouse positions are window units multiplied by
 * the scale argument, so (200, 150) at {2, 2} becomes (400, 300), while finger positions are
 * fractions of the window. The canvas centre is the target throughout.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSdlInput.h"

namespace ui_test {
namespace {

using SdlInput = UiFixture;

// Presses and releases share SDL's button struct, so one builder serves both. Passing
// SDL_TOUCH_MOUSEID as which marks an event SDL derived from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST_F(SdlInput, MouseAndTouchPressButtonsOnce) {
    Button* b = MakeButton("Play");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // Window at half the drawable resolution: (200, 150) is the canvas centre.
    EXPECT_TRUE(FeedSdlEvent(*ui, Mouse(SDL_MOUSEBUTTONDOWN, 200, 150), {2, 2}));
    EXPECT_TRUE(FeedSdlEvent(*ui, Mouse(SDL_MOUSEBUTTONUP, 200, 150), {2, 2}));
    rt.Step(0.02f);
    EXPECT_EQ(clicks, 1);

    // No scale is passed: (0.5, 0.5) is the middle of the window at any size. The id must stay the
    // same until the release.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    FeedSdlEvent(*ui, finger);
    // The mouse events SDL makes from the same touch are not a second press.
    EXPECT_FALSE(FeedSdlEvent(*ui, Mouse(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(FeedSdlEvent(*ui, Mouse(SDL_MOUSEBUTTONUP, 400, 300, SDL_TOUCH_MOUSEID)));
    finger.type = SDL_FINGERUP;
    FeedSdlEvent(*ui, finger);
    rt.Step(0.02f);
    // One click from the mouse and one from the finger; counting the mouse copy would give three.
    EXPECT_EQ(clicks, 2);
}

TEST_F(SdlInput, PressesOnWidgetsAreTheInterfacesAndOthersAreNot) {
    MakeButton("Play");  // the canvas centre, (200, 150) in a window at half resolution
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    EXPECT_TRUE(PressLandsOnInterface(*ui, Mouse(SDL_MOUSEBUTTONDOWN, 200, 150), {2, 2}));
    EXPECT_TRUE(PressLandsOnInterface(*ui, finger));
    EXPECT_FALSE(PressLandsOnInterface(*ui, Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), {2, 2})) << "over nothing";
    EXPECT_FALSE(PressLandsOnInterface(*ui, Mouse(SDL_MOUSEBUTTONUP, 200, 150), {2, 2})) << "only presses";
    EXPECT_FALSE(PressLandsOnInterface(*ui, Mouse(SDL_MOUSEBUTTONDOWN, 200, 150, SDL_TOUCH_MOUSEID), {2, 2}))
        << "the mouse copy of a touch is the touch's";
    finger.tfinger.x = 0.01f;
    EXPECT_FALSE(PressLandsOnInterface(*ui, finger));
}

TEST_F(SdlInput, WheelEventsBecomeScrollsAtTheMouse) {
    struct Recorder : UiBehaviour, IScrollHandler {
        // Deltas add up, so a scroll wrongly delivered by the second event would show in the
        // total.
        Vector2 delta{0};
        void OnScroll(PointerEventData& e) override { delta += e.scrollDelta; }
    };
    GameObject* go = Widget("List", nullptr, {200, 200});
    WithImage(go);
    Recorder* rec = go->AddComponent<Recorder>();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.mouseX = 400;
    wheel.wheel.mouseY = 300;
    wheel.wheel.preciseY = 1.5f;
    // Flipped reverses the sign, so 1.5 arrives as -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_TRUE(FeedSdlEvent(*ui, wheel));
    wheel.wheel.mouseX = 5;  // over nothing
    FeedSdlEvent(*ui, wheel);
    rt.Step(0.02f);
    EXPECT_EQ(rec->delta, Vector2(0, -1.5f));
}

TEST_F(SdlInput, TypedTextAndEditingKeysReachTheFocusedField) {
    GameObject* go = Widget("Name", nullptr, {300, 40});
    WithImage(go);
    InputField* field = go->AddComponent<InputField>();
    ui->SetSelectedGameObject(go);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "ab");
    FeedSdlEvent(*ui, text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    FeedSdlEvent(*ui, key);
    // A letter key is not taken, because letters arrive as SDL_TEXTINPUT and would otherwise be
    // typed twice.
    key.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(FeedSdlEvent(*ui, key));
    rt.Step(0.02f);
    EXPECT_EQ(field->text(), "a");
}

}  // namespace
}  // namespace ui_test
