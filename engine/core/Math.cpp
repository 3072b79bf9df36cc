/*
 * Stateless helpers for colours, vectors, rotations and scalars on top of glm. Angles come in and
 * go out in degrees and are turned into radians only around glm and trigonometric calls. Vectors
 * too short to have a direction are tested before dividing, and the rotation builders answer them
 * with the identity. Several functions rest on others: LookRotation falls back on FromToRotation,
 * RotateTowards measures with Angle, and the whole-number conversions share one range check.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::FromHex(uint32_t rgba) {
    // Each channel is one byte scaled to 0..1: 0x336699FF gives 0.2, 0.4, 0.6 and alpha 1.
    auto ch = [&](int shift) { return static_cast<float>((rgba >> shift) & 0xFFu) / 255.0f; };
    return {ch(24), ch(16), ch(8), ch(0)};
}

namespace Math {

Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion Euler(float x, float y, float z) {
    // z first, then x, then y: q = qy * qx * qz.
    const Quaternion qx = glm::angleAxis(x * Deg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(y * Deg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(z * Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign, so -90 stays -90 and becomes 270 here. A tiny negative such as -1e-6
    // rounds to exactly 360 when added, which the next line brings to 0.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(q);
    // This element is minus the sine of x. Rounding can push it just past 1, where asin would give
    // NaN.
    const float sinX = Clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999999f) {
        // Both elements carry the same factor cos x, which atan2 cancels: sin y over cos y here,
        // sin z over cos z below. Near 90 degrees that factor vanishes, hence the other branch.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole yaw into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    // Compares squared lengths, so an axis of length 1e-5 or less counts as zero and is never
    // normalised.
    if (SqrMagnitude(axis) <= Epsilon * Epsilon) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (SqrMagnitude(forward) <= Epsilon * Epsilon) return Identity();
    const Vector3 f = glm::normalize(forward);
    // The order of the product sets the handedness: up (0,1,0) and forward (0,0,1) give right
    // (1,0,0).
    Vector3 r = glm::cross(up, f);
    if (SqrMagnitude(r) <= 1e-12f) {
        // Forward parallel to up: rotate from +z to forward directly.
        return FromToRotation(Forward(), f);
    }
    r = glm::normalize(r);
    // Worked out again from the other two, so the given up vector need not be at right angles to
    // forward.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    // The columns are where the x, y and z axes end up.
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    if (SqrMagnitude(from) <= Epsilon * Epsilon || SqrMagnitude(to) <= Epsilon * Epsilon) return Identity();
    const Vector3 a = glm::normalize(from);
    const Vector3 b = glm::normalize(to);
    const float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    if (d <= -1.0f + 1e-6f) {
        // For opposite vectors the cross product is zero and any perpendicular axis serves for the
        // half turn. The x axis is tried first, then y in case the vector itself lies along x.
        Vector3 axis = glm::cross(Vector3(1, 0, 0), a);
        if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), a);
        return glm::angleAxis(3.14159265358979f, glm::normalize(axis));
    }
    const Vector3 axis = glm::cross(a, b);
    // Gives the half angle without trigonometry: 1 + cos and the cross product stand in the same
    // ratio as the cosine and sine of half the angle. At 90 degrees d is 0, and normalising makes
    // w 0.7071, the cosine of 45.
    return glm::normalize(Quaternion(1.0f + d, axis.x, axis.y, axis.z));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    const Quaternion q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                       a.z + (b.z - a.z) * t);
    const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Opposite quaternions cancel out halfway, and a zero length cannot be normalised.
    if (len <= 1e-12f) return Identity();
    return Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, so the sign is dropped. The dot product
    // is the cosine of half the angle: 0.7071 means 45, doubled to 90.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Angle gives exactly 0 for nearly equal rotations, which makes this test reliable and keeps
    // the division below from dividing by zero.
    if (angle == 0.0f) return to;
    // The step as a share of the whole way: 30 of 90 degrees is a third. The cap at 1 prevents
    // overshooting.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

// NaN fails both comparisons and comes back unchanged.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works with a above b: from 20 to 10, the value 15 gives 0.5. Equal ends give 0 instead of a
// division by zero.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
    // Returns the target itself, so callers can test for arrival with ==.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// floor, unlike truncation, wraps negatives upwards: -30 with length 360 gives 330. The clamp
// catches rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // Takes the shorter way round, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350
    // is -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step passed the target: from 0 towards 10, an out of 10.3 lies above, as the
    // target lay above the start. The value then stops at the target.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / deltaTime;
    }
    return out;
}

bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 at 1000, and has a fixed floor because a
    // relative one would shrink to nothing near zero.
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8);
}

float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vector3 Normalized(const Vector3& v) {
    const float m = Magnitude(v);
    return m > Epsilon ? v / m : Vector3(0);
}

Vector2 Normalized(const Vector2& v) {
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    return m > Epsilon ? v / m : Vector2(0);
}

float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Clamp01(t); }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 d = target - current;
    const float dist = Magnitude(d);
    // The second test matters for a negative maxDistance, where a zero distance would otherwise
    // reach the division.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    const float sq = Dot(normal, normal);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any length: (1,1,0) with normal (0,2,0)
    // loses (0,1,0) and leaves (1,0,0).
    return v - normal * (Dot(v, normal) / sq);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = SqrMagnitude(v);
    // Only a vector that is too long pays for the square root: (3,4,0) limited to 1 becomes
    // (0.6,0.8,0).
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float a = Angle(from, to);
    // Only the side of the axis counts, not its length: from forward to right about up is +90, and
    // the reverse is -90.
    return Dot(axis, Cross(from, to)) < 0 ? -a : a;
}

Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }

namespace {
int ToIntOrMin(double v) {
    // Converting an out-of-range value to int is undefined in C++, so the range is tested first. A
    // double holds both int limits exactly, where a float would round the upper one.
    if (!std::isfinite(v) || v < static_cast<double>(std::numeric_limits<int>::min()) ||
        v > static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

float Round(float v) { return std::nearbyint(v); }  // default FE_TONEAREST: half to even
int RoundToInt(float v) { return ToIntOrMin(std::nearbyint(static_cast<double>(v))); }
int FloorToInt(float v) { return ToIntOrMin(std::floor(static_cast<double>(v))); }
int CeilToInt(float v) { return ToIntOrMin(std::ceil(static_cast<double>(v))); }
// Drops the fraction towards zero, so -1.5 gives -1 where FloorToInt gives -2.
int TruncToInt(float v) { return ToIntOrMin(std::trunc(static_cast<double>(v))); }

}  // namespace Math
}  // namespace engine
