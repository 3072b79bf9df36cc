#include "engine/servers/physics/PrimitiveOverlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

// Bullet's general convex test as the reference: the nearest contact distance, or apart when there is none.
class GeneralTest {
public:
    float Distance(btCollisionShape& a, const btTransform& ta, btCollisionShape& b, const btTransform& tb) {
        btCollisionObject oa, ob;
        oa.setCollisionShape(&a);
        oa.setWorldTransform(ta);
        ob.setCollisionShape(&b);
        ob.setWorldTransform(tb);
        struct Nearest : btCollisionWorld::ContactResultCallback {
            float distance = std::numeric_limits<float>::infinity();
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                distance = std::min(distance, cp.getDistance());
                return 0;
            }
        } nearest;
        world.contactPairTest(&oa, &ob, nearest);
        return nearest.distance;
    }

private:
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

TEST(PrimitiveOverlapTest, AgreesWithTheGeneralTestForEveryPairItDecides) {
    btSphereShape sphere(0.7f);
    btCapsuleShape upright(0.4f, 1.0f);
    btCapsuleShapeX lying(0.3f, 0.8f);
    btBoxShape box(btVector3(0.5f, 0.2f, 1.0f));
    box.setMargin(0.04f);
    struct Pair {
        const char* name;
        btCollisionShape* a;
        btCollisionShape* b;
    };
    const std::vector<Pair> pairs{{"sphere-sphere", &sphere, &sphere},   {"sphere-capsule", &sphere, &upright},
                                  {"capsule-sphere", &lying, &sphere},   {"sphere-box", &sphere, &box},
                                  {"box-sphere", &box, &sphere},         {"capsule-capsule", &upright, &lying},
                                  {"capsule-capsule, same", &upright, &upright}, {"capsule-box", &upright, &box},
                                  {"box-capsule", &box, &lying}};
    GeneralTest general;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-1.2f, 1.2f), axis(-1, 1), turn(-3.1416f, 3.1416f);
    const auto pose = [&] {
        return btTransform(btQuaternion(btVector3(axis(rng), axis(rng), axis(rng) + 0.01f).normalized(), turn(rng)),
                           btVector3(place(rng), place(rng), place(rng)));
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        int touching = 0, apart = 0;
        for (int i = 0; i < 400; ++i) {
            const btTransform ta = pose(), tb = pose();
            const float d = general.Distance(*p.a, ta, *p.b, tb);
            if (std::fabs(d) < 0.01f) continue;  // too close to call for an iterative test
            const std::optional<bool> exact = PrimitivesTouch(*p.a, ta, *p.b, tb);
            ASSERT_TRUE(exact.has_value());
            EXPECT_EQ(*exact, d <= 0) << "sample " << i << ", general distance " << d;
            (*exact ? touching : apart) += 1;
        }
        EXPECT_GT(touching, 40);  // both answers were put to the test
        EXPECT_GT(apart, 40);
    }
}

TEST(PrimitiveOverlapTest, TouchingCountsAndTheCapsuleEndsAreRound) {
    btSphereShape sphere(0.5f);
    btCapsuleShape capsule(0.5f, 1.0f);  // its axis runs y = -0.5..0.5
    btBoxShape box(btVector3(1, 1, 1));
    const btTransform origin = btTransform::getIdentity();
    const auto at = [](float x, float y, float z) { return btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)); };
    struct Case {
        const char* name;
        btCollisionShape* other;
        btTransform sphereAt;
        bool touches;
    };
    for (const Case& c : {Case{"spheres touching", &sphere, at(1.0f, 0, 0), true},
                          Case{"spheres apart", &sphere, at(1.001f, 0, 0), false},
                          Case{"beside the capsule's side", &capsule, at(0.999f, 0.5f, 0), true},
                          Case{"diagonal off the cap", &capsule, at(0.75f, 1.25f, 0), false},  // 1.06 m from the axis end
                          Case{"over the cap", &capsule, at(0, 1.499f, 0), true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrimitivesTouch(sphere, c.sphereAt, *c.other, origin), c.touches);
    }
    // A box by its corner region: the nearest point is the corner, rounded by the box's margin of 0.04.
    EXPECT_EQ(PrimitivesTouch(sphere, at(1.4f, 1.4f, 0), box, origin), false);  // 0.62 m from the inner corner
    EXPECT_EQ(PrimitivesTouch(sphere, at(1.3f, 0.9f, 0), box, origin), true);
    // A turned box: 45 degrees about y brings its corner to x = 1.41.
    const btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.7853982f), btVector3(0, 0, 0));
    EXPECT_EQ(PrimitivesTouch(sphere, at(1.85f, 0, 0), box, turned), true);
    EXPECT_EQ(PrimitivesTouch(box, turned, sphere, at(1.95f, 0, 0)), false);
    // A long capsule lying over the box touches by the middle of its axis while both its ends are far off.
    btCapsuleShapeX lying(0.5f, 4.0f);  // its axis runs x = -2..2
    EXPECT_EQ(PrimitivesTouch(lying, at(0, 1.49f, 0), box, origin), true);  // 0.53 m over the inner top face
    EXPECT_EQ(PrimitivesTouch(lying, at(0, 1.51f, 0), box, origin), false);
    // Across the turned box's corner at z = 1.36.
    EXPECT_EQ(PrimitivesTouch(box, turned, lying, at(0.3f, 0, 1.85f)), true);
    EXPECT_EQ(PrimitivesTouch(box, turned, lying, at(0.3f, 0, 1.95f)), false);
}

TEST(PrimitiveOverlapTest, LeavesOtherPairsToTheGeneralTest) {
    btBoxShape box(btVector3(1, 1, 1));
    btCapsuleShape capsule(0.5f, 1.0f);
    btCylinderShape cylinder(btVector3(1, 1, 1));
    btCompoundShape compound;
    compound.addChildShape(btTransform::getIdentity(), &capsule);
    const btTransform t = btTransform::getIdentity();
    EXPECT_FALSE(PrimitivesTouch(box, t, box, t).has_value());
    EXPECT_FALSE(PrimitivesTouch(compound, t, capsule, t).has_value());
    EXPECT_FALSE(PrimitivesTouch(capsule, t, cylinder, t).has_value());
}

}  // namespace
}  // namespace engine
