/*
 * Gathers triangles from meshes, boxes, planes and other instances into one flat vertex and index
 * list with running bounds. Shapes are reduced to indexed corners, moved to world space, and
 * passed one triangle at a time through a finite check and a winding fix. Corners are not shared
 * between triangles, so a box adds 36 vertices for its 12 triangles.
 */
#include "engine/servers/navigation/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vector3 Apply(const glm::mat4& m, const Vector3& p) { return Vector3(m * glm::vec4(p, 1.0f)); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

int NavMeshGeometry::AddVertex(const Vector3& v) {
    // The first vertex must seed the bounds; otherwise the zero defaults would stretch them to the
    // origin.
    if (vertices.empty()) {
        boundsMin = boundsMax = v;
    } else {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
    vertices.insert(vertices.end(), {v.x, v.y, v.z});
    return VertexCount() - 1;
}

void NavMeshGeometry::AddOrientedTriangle(int a, int b, int c) {
    // The voxeliser takes a triangle's upward side from its winding; scene meshes come with either
    // winding, so every triangle is turned to face up. Walls stay walls either way.
    auto at = [&](int i) { return Vector3(vertices[i * 3], vertices[i * 3 + 1], vertices[i * 3 + 2]); };
    const Vector3 e0 = at(b) - at(a);
    const Vector3 e1 = at(c) - at(a);
    // For a=(0,0,0), b=(1,0,0), c=(0,0,1) this gives 0*0 - 1*1 = -1, so b and c swap. Vertical
    // triangles give 0 and keep their order.
    const float normalY = e0.z * e1.x - e0.x * e1.z;  // y of the voxeliser's cross(e0, e1)
    if (normalY < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void NavMeshGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    // Tested before any vertex is added, so a rejected triangle leaves neither stray vertices nor
    // NaN in the bounds.
    if (!Finite(a) || !Finite(b) || !Finite(c)) return;
    const int ia = AddVertex(a);
    const int ib = AddVertex(b);
    const int ic = AddVertex(c);
    AddOrientedTriangle(ia, ib, ic);
}

void NavMeshGeometry::AddMesh(const std::vector<Vector3>& verts, const std::vector<int>& idx,
                              const glm::mat4& localToWorld) {
    const int count = static_cast<int>(verts.size());
    // One or two leftover indices at the end are ignored.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const int a = idx[t], b = idx[t + 1], c = idx[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        // Winding is judged after the transform, so mirroring matrices need no special case.
        AddTriangle(Apply(localToWorld, verts[a]), Apply(localToWorld, verts[b]), Apply(localToWorld, verts[c]));
    }
}

void NavMeshGeometry::AddBox(const Vector3& center, const Vector3& size, const glm::mat4& localToWorld) {
    const Vector3 h = glm::abs(size) * 0.5f;
    std::vector<Vector3> corners;
    corners.reserve(8);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the +x, +y and +z side: corner 5 is (+x, -y, +z).
        corners.push_back(center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    }
    static const std::vector<int> faces = {
        0, 1, 3, 0, 3, 2,  // -z
        4, 6, 7, 4, 7, 5,  // +z
        0, 4, 5, 0, 5, 1,  // -y
        2, 3, 7, 2, 7, 6,  // +y
        0, 2, 6, 0, 6, 4,  // -x
        1, 5, 7, 1, 7, 3,  // +x
    };
    AddMesh(corners, faces, localToWorld);
}

void NavMeshGeometry::AddPlane(const Vector3& center, const Vector2& size, const glm::mat4& localToWorld) {
    const float hx = std::abs(size.x) * 0.5f;
    // size.y runs along z, since the plane lies flat.
    const float hz = std::abs(size.y) * 0.5f;
    const std::vector<Vector3> corners = {center + Vector3(-hx, 0, -hz), center + Vector3(hx, 0, -hz),
                                          center + Vector3(hx, 0, hz), center + Vector3(-hx, 0, hz)};
    AddMesh(corners, {0, 1, 2, 0, 2, 3}, localToWorld);
}

void NavMeshGeometry::Append(const NavMeshGeometry& other) {
    // Taken before the copy: with 36 vertices already here, the other's index 2 becomes 38. Its
    // triangles are already turned upward.
    const int base = VertexCount();
    for (int i = 0; i < other.VertexCount(); ++i) {
        AddVertex({other.vertices[i * 3], other.vertices[i * 3 + 1], other.vertices[i * 3 + 2]});
    }
    for (const int i : other.indices) indices.push_back(base + i);
}

void NavMeshGeometry::Clear() {
    vertices.clear();
    indices.clear();
    boundsMin = boundsMax = Vector3(0, 0, 0);
}

}  // namespace engine
