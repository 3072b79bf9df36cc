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

// As Bullet sees a box: the inner box grown by its margin, so edges and corners are rounded.
bool SphereTouchesBox(const Swept& sphere, const btBoxShape& box, const btTransform& t) {
    const btVector3 local = t.invXform(sphere.p);
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    const btVector3 nearest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                            std::clamp(local.z(), -half.z(), half.z()));
    const btScalar reach = sphere.radius + box.getMargin();
    return (local - nearest).length2() <= reach * reach;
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
    const bool sphereA = a.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const bool sphereB = b.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    if (sphereA && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return SphereTouchesBox(*sa, static_cast<const btBoxShape&>(b), tb);
    if (sphereB && a.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return SphereTouchesBox(*sb, static_cast<const btBoxShape&>(a), ta);
    return std::nullopt;
}

}  // namespace engine
