#pragma once
// 2D helpers of the interface: rectangles and affine maps in canvas units with y upwards
// (origin at the canvas's bottom-left corner), as game code positions widgets.
#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

namespace UiMath {

inline UiTransform2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }

// a ∘ b: b first, then a.
inline UiTransform2D Compose(const UiTransform2D& a, const UiTransform2D& b) {
    return {a.a * b.a + a.c * b.b, a.b * b.a + a.d * b.b, a.a * b.c + a.c * b.d,
            a.b * b.c + a.d * b.d, a.a * b.tx + a.c * b.ty + a.tx, a.b * b.tx + a.d * b.ty + a.ty};
}

// False for a degenerate map (zero scale): nothing can be hit through it.
inline bool Invert(const UiTransform2D& m, UiTransform2D& out) {
    const float det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return false;
    const float inv = 1 / det;
    out.a = m.d * inv;
    out.b = -m.b * inv;
    out.c = -m.c * inv;
    out.d = m.a * inv;
    out.tx = -(out.a * m.tx + out.c * m.ty);
    out.ty = -(out.b * m.tx + out.d * m.ty);
    return true;
}

// Local rotation (projected on the canvas plane) and scale of a widget.
inline UiTransform2D RotationScale(const Quaternion& q, const Vector3& scale) {
    if (q == Quaternion(1, 0, 0, 0)) return {scale.x, 0, 0, scale.y, 0, 0};
    const Vector3 x = Math::Rotate(q, {scale.x, 0, 0});
    const Vector3 y = Math::Rotate(q, {0, scale.y, 0});
    return {x.x, x.y, y.x, y.y, 0, 0};
}

// Axis-aligned bounds of a rectangle mapped by m.
inline Rect Bounds(const UiTransform2D& m, const Rect& r) {
    const Vector2 p[4] = {m.Apply(r.min()), m.Apply({r.xMax(), r.y}), m.Apply(r.max()), m.Apply({r.x, r.yMax()})};
    Vector2 lo = p[0], hi = p[0];
    for (const Vector2& v : p) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

inline Rect Intersect(const Rect& a, const Rect& b) {
    const Vector2 lo = glm::max(a.min(), b.min());
    const Vector2 hi = glm::min(a.max(), b.max());
    return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
}

}  // namespace UiMath
}  // namespace engine
