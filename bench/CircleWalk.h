#pragma once
// The joystick of someone walking a wide circle: held, turning slowly (a turn every 31 s of game time
// at 0.02 s frames), so the robot keeps stepping and the camera keeps following.
#include <cmath>

#include "engine/core/Math.h"

namespace bench {

inline engine::Vector2 CircleWalkStick(long long frame) {
    const double a = static_cast<double>(frame) * 0.004;
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

}  // namespace bench
