#include "engine/servers/physics/PrimitiveOverlap.h"

#include <algorithm>

namespace engine {
namespace {

// A sphere is a segment of no length; a capsule the segment of its axis, both with a radius.
struct Swept {
    btVector3 p, q;
    btScalar radius;
};

std::optional<Swept> AsSwept(const btCollisionShape& s, const btTransform& t) {
    if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const auto& sphere = static_cast<const btSphereShape&>(s);
        return Swept{t.getOrigin(), t.getOrigin(), sphere.getRadius()};
    }
    if (s.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(s);
        const btVector3 half = t.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        return Swept{t.getOrigin() - half, t.getOrigin() + half, capsule.getRadius()};
    }
    return std::nullopt;
}

// Squared distance between two segments (closest points by clamped parameters).
btScalar SegmentDistance2(const Swept& a, const Swept& b) {
    constexpr btScalar kTiny = 1e-12f;
    const btVector3 d1 = a.q - a.p, d2 = b.q - b.p, r = a.p - b.p;
    const btScalar la = d1.dot(d1), le = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (la <= kTiny && le <= kTiny) return r.length2();
    if (la <= kTiny) {
        t = std::clamp(f / le, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (le <= kTiny) {
            s = std::clamp(-c / la, btScalar(0), btScalar(1));
        } else {
            const btScalar bb = d1.dot(d2), denom = la * le - bb * bb;
            s = denom > kTiny ? std::clamp((bb * f - c * le) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (bb * s + f) / le;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / la, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((bb - c) / la, btScalar(0), btScalar(1));
            }
        }
    }
    return ((a.p + d1 * s) - (b.p + d2 * t)).length2();
}

// Squared distance from the segment p..q to the box of half extents h round the origin. Along the segment
// it is a convex quadratic between the points where a coordinate crosses a face plane, so the least of
// each piece's minimum is exact.
btScalar SegmentBoxDistance2(const btVector3& p, const btVector3& q, const btVector3& h) {
    const btVector3 d = q - p;
    btScalar cuts[8] = {0, 1};
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (const btScalar face : {-h[i], h[i]}) {
            const btScalar t = (face - p[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    std::sort(cuts, cuts + n);
    btScalar best = SIMD_INFINITY;
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar mid = (cuts[k] + cuts[k + 1]) / 2;
        // On this piece each coordinate stays below, inside or above its slab.
        btScalar a = 0, b = 0;
        btVector3 face(0, 0, 0), outside(0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            const btScalar x = p[i] + d[i] * mid;
            if (x > h[i] || x < -h[i]) {
                face[i] = x > h[i] ? h[i] : -h[i];
                outside[i] = 1;
                a += d[i] * d[i];
                b += d[i] * (p[i] - face[i]);
            }
        }
        const btScalar t = a > 0 ? std::clamp(-b / a, cuts[k], cuts[k + 1]) : cuts[k];
        const btVector3 gap = (p + d * t - face) * outside;
        best = std::min(best, gap.length2());
    }
    return best;
}

// As Bullet sees a box: the inner box grown by its margin, so edges and corners are rounded.
bool SweptTouchesBox(const Swept& swept, const btBoxShape& box, const btTransform& t) {
    const btScalar reach = swept.radius + box.getMargin();
    return SegmentBoxDistance2(t.invXform(swept.p), t.invXform(swept.q), box.getHalfExtentsWithoutMargin()) <=
           reach * reach;
}

}  // namespace

std::optional<bool> PrimitivesTouch(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                                    const btTransform& tb) {
    const std::optional<Swept> sa = AsSwept(a, ta);
    const std::optional<Swept> sb = AsSwept(b, tb);
    if (sa && sb) {
        const btScalar reach = sa->radius + sb->radius;
        return SegmentDistance2(*sa, *sb) <= reach * reach;
    }
    if (sa && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return SweptTouchesBox(*sa, static_cast<const btBoxShape&>(b), tb);
    if (sb && a.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return SweptTouchesBox(*sb, static_cast<const btBoxShape&>(a), ta);
    return std::nullopt;
}

}  // namespace engine
