#pragma once
#include "game/state/services/HapticManager.h"

// Plays haptic patterns as rumble on the first open gamepad that has a rumble motor. Needs the
// gamepad subsystem started by the window build; headless there is none and nothing happens.
class GamepadRumble {
public:
    // One pulse at the vibrator's 0..255 strength for `milliseconds`; false when no gamepad can rumble.
    static bool Pulse(int strength, int milliseconds);
    static bool Available();
};
