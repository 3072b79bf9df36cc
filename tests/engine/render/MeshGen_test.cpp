/*
 * Holds generated primitive meshes against the sizes other functions report for them, then checks
 * normals and name parsing. The first test measures a mesh from its vertices and compares it with
 * a fixed table, PrimitiveHalfExtents and PrimitiveBoundsRadius, so a change to the generator has
 * to be carried into those functions too. Both mesh tests repeat at full and low detail, since
 * less detail must not change a shape's size.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshGen.h"

namespace engine {
namespace {

struct Extents {
    PrimitiveType type;
    Vector3 min, max;
};

TEST(MeshGen, BuiltInMeshesHaveTheirUnitSizesAndSoundTopology) {
    const Extents cases[] = {
        {PrimitiveType::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
        {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {PrimitiveType::Placeholder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Extents& c : cases)
    for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Low}) {
        const MeshData m = GenerateMesh(c.type, detail);
        const std::string name = std::string(PrimitiveTypeName(c.type)) + (detail == MeshDetail::Low ? " (low)" : "");
        ASSERT_FALSE(m.vertices.empty()) << name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << name;
        // The bounds start inverted, so the first vertex replaces both.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(Math::Magnitude(v.normal), 1, 1e-4f) << name;
        }
        for (const uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], c.min[a], 1e-4f) << name << " axis " << a;
            EXPECT_NEAR(hi[a], c.max[a], 1e-4f) << name << " axis " << a;
            // The upper corner alone is enough here because the boxes in the table are symmetric
            // about the origin.
            EXPECT_NEAR(hi[a], PrimitiveHalfExtents(c.type)[a], 1e-4f) << name << " axis " << a;
        }
        // The culling radius must enclose the mesh.
        EXPECT_GE(PrimitiveBoundsRadius(c.type) + 1e-4f, m.boundsRadius) << name;
        // The check above would also pass for a radius far too large; this one limits the slack to
        // 0.01.
        EXPECT_NEAR(PrimitiveBoundsRadius(c.type), m.boundsRadius, 0.01f) << name;
    }
}

// The vertex position serves as the outward direction, which works for convex shapes centred on
// the origin.
TEST(MeshGen, NormalsPointOutwardsOnClosedMeshes) {
    for (const PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule})
    for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Low}) {
        const MeshData m = GenerateMesh(t, detail);
        for (const MeshVertex& v : m.vertices) {
            // A vertex at the origin would have no direction to compare with.
            if (Math::Magnitude(v.position) > 1e-3f) {
                EXPECT_GT(Math::Dot(v.normal, v.position), 0) << PrimitiveTypeName(t);
            }
        }
    }
}

// Case is ignored and "cube" is a second name for the box. Placeholder is a real enumerator, yet
// its name parses to nothing, so content cannot ask for it.
TEST(PrimitiveTypeNames, ParseContentIds) {
    EXPECT_EQ(ParsePrimitiveType("box"), PrimitiveType::Box);
    EXPECT_EQ(ParsePrimitiveType("Cube"), PrimitiveType::Box);
    EXPECT_EQ(ParsePrimitiveType("CAPSULE"), PrimitiveType::Capsule);
    EXPECT_EQ(ParsePrimitiveType("quad"), PrimitiveType::Quad);
    EXPECT_FALSE(ParsePrimitiveType("placeholder").has_value());
    EXPECT_FALSE(ParsePrimitiveType("teapot").has_value());
    EXPECT_FALSE(ParsePrimitiveType("").has_value());
}

}  // namespace
}  // namespace engine
