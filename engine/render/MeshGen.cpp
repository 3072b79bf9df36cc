/*
 * Builds the vertices and indices of the built-in shapes on the CPU. Flat shapes are put together
 * with AddQuad; round ones sweep a profile around y with AddRevolution, and the cylinder closes
 * its ends with AddDisc. These helpers append to the mesh they are given and offset their indices
 * by the vertices already there, so one mesh can come from several calls. GenerateMesh picks the
 * shape and measures its bounds, while the two functions after it answer from constants that must
 * be kept in step with the shapes by hand.
 */
#include "engine/render/MeshGen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The triangles 0-1-2 and 0-2-3 share the diagonal from the origin corner. The normal is stored as
// passed, not derived from right and up, so turning a face means changing all three.
void AddQuad(MeshData& m, Vector3 origin, Vector3 right, Vector3 up, Vector3 normal) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, normal, {0, 0}});
    m.vertices.push_back({origin + right, normal, {1, 0}});
    m.vertices.push_back({origin + right + up, normal, {1, 1}});
    m.vertices.push_back({origin + up, normal, {0, 1}});
    for (const uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    // Faces share no vertices, 24 in all, because a box corner needs a different normal on each of
    // its three faces.
    AddQuad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    AddQuad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});
    AddQuad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
    AddQuad(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

// A ring-by-ring surface of revolution around y: profile gives (radius, y, normal radial, normal y).
struct ProfilePoint {
    float radius, y, nr, ny;
};

// Needs at least two profile points and a positive segment count, since rings - 1 and segments are
// divisors here. Each ring ends with a copy of its first position at u = 1, so a texture does not
// run backwards across the seam.
void AddRevolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const ProfilePoint& p = profile[static_cast<size_t>(r)];
            m.vertices.push_back({{p.radius * c, p.y, p.radius * sn},
                                  Math::Normalized(Vector3(p.nr * c, p.ny, p.nr * sn)),
                                  {static_cast<float>(s) / static_cast<float>(segments),
                                   static_cast<float>(r) / static_cast<float>(rings - 1)}});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // b is the same column one ring further along the profile. With 16 segments the stride
            // is 17, so r = 1, s = 2 gives a = base + 19 and b = base + 36.
            const uint32_t a = base + r * stride + s, b = a + stride;
            for (const uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
        }
    }
}

// A fan around its own centre vertex, segments + 2 vertices in all. ny sets the normal and nothing
// else: a top and a bottom cap get the same winding.
void AddDisc(MeshData& m, float y, float radius, float ny, int segments) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                              {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        for (const uint32_t i : {centre, centre + 1 + s, centre + 2 + s}) m.indices.push_back(i);
    }
}

// Hemisphere-capped profile; cylinderHalf = 0 gives a sphere.
std::vector<ProfilePoint> CapsuleProfile(float radius, float cylinderHalf, int rings) {
    std::vector<ProfilePoint> profile;
    const int half = rings / 2;
    // The equator is added by both loops. In a capsule the two rings bound the straight side; in a
    // sphere they coincide and the band between them has no area. With rings = 12, half is 6 and
    // the profile has 14 points.
    for (int i = 0; i <= half; ++i) {  // bottom pole to equator
        const float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({radius * std::cos(a), -cylinderHalf + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
    for (int i = 0; i <= half; ++i) {  // equator to top pole
        const float a = kPi / 2 * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({radius * std::cos(a), cylinderHalf + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
    return profile;
}

// Round meshes are tessellated for a phone-sized view: the software rasteriser shades every vertex on
// the main thread, and the lighting's wrap and rim hide the facets.
struct Rounding {
    int rings, segments, cylinderSegments;
};

Rounding RoundingFor(MeshDetail detail) {
    return detail == MeshDetail::Full ? Rounding{12, 16, 24} : Rounding{6, 8, 12};
}

MeshData Sphere(MeshDetail detail) {
    MeshData m;
    const Rounding r = RoundingFor(detail);
    AddRevolution(m, CapsuleProfile(0.5f, 0, r.rings), r.segments);
    return m;
}

MeshData Capsule(MeshDetail detail) {
    MeshData m;
    const Rounding r = RoundingFor(detail);
    AddRevolution(m, CapsuleProfile(0.5f, 0.5f, r.rings), r.segments);
    return m;
}

MeshData Cylinder(MeshDetail detail) {
    MeshData m;
    const int segments = RoundingFor(detail).cylinderSegments;
    // The side's normals are purely radial and the discs bring their own rim vertices, which keeps
    // the edge between side and cap sharp.
    AddRevolution(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
    AddDisc(m, 1, 0.5f, 1, segments);
    AddDisc(m, -1, 0.5f, -1, segments);
    return m;
}

MeshData Plane() {
    MeshData m;
    // right runs along z and up along x here, so u follows z and v follows x.
    AddQuad(m, {-5, 0, -5}, {0, 0, 10}, {10, 0, 0}, {0, 1, 0});
    return m;
}

MeshData Quad() {
    MeshData m;
    AddQuad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

}  // namespace

MeshData GenerateMesh(PrimitiveType type, MeshDetail detail) {
    MeshData m;
    switch (type) {
        case PrimitiveType::Box:
        case PrimitiveType::Placeholder: m = Box(); break;
        case PrimitiveType::Sphere: m = Sphere(detail); break;
        case PrimitiveType::Capsule: m = Capsule(detail); break;
        case PrimitiveType::Cylinder: m = Cylinder(detail); break;
        case PrimitiveType::Plane: m = Plane(); break;
        case PrimitiveType::Quad: m = Quad(); break;
    }
    // A type the switch does not handle leaves the mesh empty, with a radius of 0.
    float r = 0;
    for (const MeshVertex& v : m.vertices) r = std::max(r, Math::Magnitude(v.position));
    m.boundsRadius = r;
    return m;
}

// Distance from the centre to the farthest point: sqrt(3 * 0.5 * 0.5) = 0.866 for the box, sqrt(1
// + 0.5 * 0.5) = 1.118 to the cylinder's rim, 5 * sqrt(2) = 7.071 for the plane.
float PrimitiveBoundsRadius(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
        case PrimitiveType::Placeholder: return 0.8660254f;
        case PrimitiveType::Sphere: return 0.5f;
        case PrimitiveType::Capsule: return 1.0f;
        case PrimitiveType::Cylinder: return 1.118034f;
        case PrimitiveType::Plane: return 7.0710678f;
        case PrimitiveType::Quad: return 0.70710678f;
    }
    return 1.0f;
}

Vector3 PrimitiveHalfExtents(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
        case PrimitiveType::Placeholder:
        case PrimitiveType::Sphere: return {0.5f, 0.5f, 0.5f};
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder: return {0.5f, 1, 0.5f};
        case PrimitiveType::Plane: return {5, 0, 5};
        case PrimitiveType::Quad: return {0.5f, 0.5f, 0};
    }
    return {1, 1, 1};
}

}  // namespace engine
