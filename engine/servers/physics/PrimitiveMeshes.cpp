/*
 * Builds triangle meshes for a fixed set of shape names and keeps them in a cache shared by the
 * callers. Flat-sided shapes are put together from quads; round ones come from turning a profile
 * of rings, with arcs supplied by Cap. PrimitiveMesh picks the builder, and one mutex covers
 * lookup, build and insertion. Closed shapes wind counter-clockwise seen from outside.
 */
#include "engine/servers/physics/PrimitiveMeshes.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Corners go round the edge in order, counter-clockwise from the side the face looks to; swapping
// two would turn it over or fold it. The base index is read before the insert, so a second quad
// starts at 4.
void Quad(TriangleMesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

TriangleMesh Box() {
    TriangleMesh m;
    const float h = 0.5f;
    Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // top
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // front
    Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // back
    Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // right
    Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // left
    return m;
}

TriangleMesh Plane() {
    TriangleMesh m;
    // Wound to face up, towards +y.
    Quad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
    return m;
}

TriangleMesh QuadMesh() {
    TriangleMesh m;
    // This order makes the face look towards -z.
    Quad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    return m;
}

// A surface of revolution around y: rings of (radius, height) from bottom to top, closed at both ends.
TriangleMesh Revolve(const std::vector<std::pair<float, float>>& rings, int segments) {
    TriangleMesh m;
    for (const auto& [r, y] : rings)
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            m.vertices.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    const auto seg = static_cast<uint32_t>(segments);
    for (uint32_t ring = 0; ring + 1 < rings.size(); ++ring)
        for (uint32_t s = 0; s < seg; ++s) {
            // The modulo closes the seam: with 16 segments, ring 1 at s = 15 gives a = 31 and b =
            // 16, not 32, which belongs to the next ring.
            const uint32_t a = ring * seg + s, b = ring * seg + (s + 1) % seg;
            const uint32_t c = a + seg, d = b + seg;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    // Each end is a flat fan round a centre vertex at its ring's height. The two fans run in
    // opposite directions so that both face outward. The profile must hold at least one ring.
    const auto bottom = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({0, rings.front().second, 0});
    m.vertices.push_back({0, rings.back().second, 0});
    const uint32_t top = bottom + 1, last = static_cast<uint32_t>(rings.size() - 1) * seg;
    for (uint32_t s = 0; s < seg; ++s) {
        m.indices.insert(m.indices.end(), {bottom, s, (s + 1) % seg});
        m.indices.insert(m.indices.end(), {top, last + (s + 1) % seg, last + s});
    }
    return m;
}

// Arc profile from angle to angle, 0 being the equator; yields steps + 1 rings, and steps must be
// above zero.
std::vector<std::pair<float, float>> Cap(float radius, float centre, float from, float to, int steps) {
    std::vector<std::pair<float, float>> rings;
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        rings.emplace_back(radius * std::cos(a), centre + radius * std::sin(a));
    }
    return rings;
}

// Stopping pi/8 short of the poles keeps the end rings at a radius of about 0.19, so the closing
// fans have area.
TriangleMesh Sphere() { return Revolve(Cap(0.5f, 0, -kPi / 2 + kPi / 8, kPi / 2 - kPi / 8, 6), 16); }

TriangleMesh Capsule() {
    // Both arcs include their equator, at y -0.5 and 0.5; Revolve joins these two rings into the
    // straight wall.
    auto rings = Cap(0.5f, -0.5f, -kPi / 2 + kPi / 8, 0, 3);
    const auto top = Cap(0.5f, 0.5f, 0, kPi / 2 - kPi / 8, 3);
    rings.insert(rings.end(), top.begin(), top.end());
    return Revolve(rings, 16);
}

TriangleMesh Cylinder() { return Revolve({{0.5f, -1}, {0.5f, 1}}, 16); }

}  // namespace

std::shared_ptr<const TriangleMesh> PrimitiveMesh(std::string_view name) {
    static std::mutex mutex;
    // The transparent comparator lets find take the string_view without building a string.
    static std::map<std::string, std::shared_ptr<const TriangleMesh>, std::less<>> cache;
    // Held through the build, so simultaneous first requests for a name make one mesh.
    std::lock_guard lock(mutex);
    if (const auto it = cache.find(name); it != cache.end()) return it->second;
    TriangleMesh m;
    if (name == "box" || name == "cube")
        m = Box();
    else if (name == "plane")
        m = Plane();
    else if (name == "quad")
        m = QuadMesh();
    else if (name == "cylinder")
        m = Cylinder();
    else if (name == "sphere")
        m = Sphere();
    else if (name == "capsule")
        m = Capsule();
    else
        return nullptr;
    auto shared = std::make_shared<const TriangleMesh>(std::move(m));
    // Unknown names have returned by now, so they never enter the cache.
    cache.emplace(std::string(name), shared);
    return shared;
}

}  // namespace engine
