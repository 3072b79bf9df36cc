#pragma once
#include <cmath>

#include "engine/core/Math.h"

// Guards for what reaches transforms and bodies: one bad input must not turn the robot into NaN.
namespace play {

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(const engine::Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A joystick axis as the controllers use it: non-finite reads as released, the rest is clamped to -1..1.
inline float StickAxis(float v) { return std::isfinite(v) ? engine::Math::Clamp(v, -1.0f, 1.0f) : 0.0f; }

}  // namespace play
