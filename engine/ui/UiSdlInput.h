#pragma once
#include "engine/ui/UiSystem.h"

union SDL_Event;

namespace engine {

// Feeds one window event to the interface: left mouse button and motion, touches (mouse events that
// SDL synthesises from touches are skipped, so a touch counts once), typed text and the editing keys.
// `pixelsPerWindowUnit` maps window coordinates to drawable pixels (high-density displays).
// True when the event was one the interface takes.
bool FeedSdlEvent(UiSystem& ui, const SDL_Event& event, Vector2 pixelsPerWindowUnit = {1, 1});

// True when the event is a press (left mouse button or a finger) that lands on a widget that takes
// presses: such a press belongs to the interface, so the joystick must not start from it.
bool PressLandsOnInterface(UiSystem& ui, const SDL_Event& event, Vector2 pixelsPerWindowUnit = {1, 1});

}  // namespace engine
