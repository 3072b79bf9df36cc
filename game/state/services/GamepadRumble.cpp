#include "game/state/services/GamepadRumble.h"

#include <SDL.h>

#include <algorithm>

namespace {

// The input server opens the gamepads; this only looks them up, so it never owns one.
SDL_GameController* RumblingController() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (c && SDL_GameControllerHasRumble(c)) return c;
    }
    return nullptr;
}

}  // namespace

bool GamepadRumble::Available() { return RumblingController() != nullptr; }

bool GamepadRumble::Pulse(int strength, int milliseconds) {
    SDL_GameController* c = RumblingController();
    if (!c) return false;
    const auto level = static_cast<Uint16>(std::clamp(strength, 0, 255) * 257);
    return SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(std::max(milliseconds, 0))) == 0;
}
