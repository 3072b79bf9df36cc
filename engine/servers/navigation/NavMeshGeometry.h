#pragma once
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Triangle soup of the static scene that the walkable surface is built from, in world space.
class NavMeshGeometry {
public:
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // Indexed triangles given in local space, placed by localToWorld.
    void AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                 const glm::mat4& localToWorld = glm::mat4(1.0f));
    // A box of the given size centred on center, in the space of localToWorld.
    void AddBox(const Vector3& center, const Vector3& size, const glm::mat4& localToWorld = glm::mat4(1.0f));
    // A horizontal rectangle of size.x by size.y around center, in the space of localToWorld.
    void AddPlane(const Vector3& center, const Vector2& size, const glm::mat4& localToWorld = glm::mat4(1.0f));
    void Append(const NavMeshGeometry& other);
    void Clear();

    bool Empty() const { return indices.empty(); }
    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    const std::vector<float>& Vertices() const { return vertices; }  // x, y, z per vertex
    const std::vector<int>& Indices() const { return indices; }      // 3 per triangle
    Vector3 BoundsMin() const { return boundsMin; }
    Vector3 BoundsMax() const { return boundsMax; }

private:
    int AddVertex(const Vector3& v);
    void AddOrientedTriangle(int a, int b, int c);

    std::vector<float> vertices;
    std::vector<int> indices;
    Vector3 boundsMin{0, 0, 0};
    Vector3 boundsMax{0, 0, 0};
};

}  // namespace engine
