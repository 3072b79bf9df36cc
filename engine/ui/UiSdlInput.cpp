/*
 * Translates SDL window events into UiSystem's input queue, where they wait in arrival order until
 * the interface processes them. Mouse, wheel and finger positions are all brought to screen pixels
 * first. A separate query tests a press against the current layout without queueing it.
 */
#include "engine/ui/UiSdlInput.h"

#include <SDL.h>

namespace engine {

namespace {

// Must stay 0: UiSystem clears the hover chain after a release for any other pointer id, as a
// lifted finger hovers over nothing.
constexpr int kMousePointer = 0;

// Touch ids become pointer ids above the mouse's.
int TouchPointer(SDL_FingerID id) { return 1 + static_cast<int>(id & 0x3fffffff); }

}  // namespace

bool FeedSdlEvent(UiSystem& ui, const SDL_Event& e, Vector2 scale) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            // With a scale of 2, window x 100 becomes pixel 200; y keeps the window's direction,
            // since UiSystem converts it when hit-testing.
            const Vector2 p{static_cast<float>(e.button.x) * scale.x, static_cast<float>(e.button.y) * scale.y};
            ui.QueuePointer({kMousePointer, e.type == SDL_MOUSEBUTTONDOWN ? UiPointerPhase::Down : UiPointerPhase::Up, p});
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            const Vector2 p{static_cast<float>(e.motion.x) * scale.x, static_cast<float>(e.motion.y) * scale.y};
            ui.QueuePointer({kMousePointer, UiPointerPhase::Move, p});
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            const int x = e.wheel.mouseX, y = e.wheel.mouseY;
            // A flipped wheel reports negated amounts, so -1.5 is turned back into 1.5.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            UiPointerInput in{kMousePointer, UiPointerPhase::Scroll,
                              {static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y}};
            in.scrollDelta = Vector2(e.wheel.preciseX, e.wheel.preciseY) * flip;
            ui.QueuePointer(in);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions are normalised to the window.
            const Vector2 p{e.tfinger.x * ui.screenSize().x, e.tfinger.y * ui.screenSize().y};
            const UiPointerPhase phase = e.type == SDL_FINGERDOWN ? UiPointerPhase::Down
                                         : e.type == SDL_FINGERUP ? UiPointerPhase::Up
                                                                  : UiPointerPhase::Move;
            ui.QueuePointer({TouchPointer(e.tfinger.fingerId), phase, p});
            return true;
        }
        case SDL_TEXTINPUT:
            // The queue outlives the event, so the text is copied; strnlen keeps the read inside
            // SDL's fixed array.
            ui.QueueText(std::string(e.text.text, strnlen(e.text.text, sizeof(e.text.text))));
            return true;
        // Repeats of a held key come as further key-downs, so holding backspace queues it again
        // each time.
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE: ui.QueueKey(UiKey::Backspace); return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: ui.QueueKey(UiKey::Enter); return true;
                case SDLK_ESCAPE: ui.QueueKey(UiKey::Escape); return true;
                default: return false;
            }
        default: return false;
    }
}

bool PressLandsOnInterface(UiSystem& ui, const SDL_Event& e, Vector2 scale) {
    Vector2 p;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        p = {static_cast<float>(e.button.x) * scale.x, static_cast<float>(e.button.y) * scale.y};
    } else if (e.type == SDL_FINGERDOWN) {
        // Finger x 0.5 on a 1920-pixel-wide screen gives 960, already in pixels, so `scale` is not
        // applied.
        p = {e.tfinger.x * ui.screenSize().x, e.tfinger.y * ui.screenSize().y};
    } else {
        return false;
    }
    // Raycast lays out dirty canvases first, but input still in the queue has not taken effect
    // yet.
    return ui.Raycast(p) != nullptr;
}

}  // namespace engine
