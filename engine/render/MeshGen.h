#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/render/PrimitiveType.h"

namespace engine {

struct MeshVertex {
    Vector3 position{0};
    Vector3 normal{0};
    Vector2 uv{0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    float boundsRadius = 0;         // around the local origin
};

// Low detail serves pictures where a facet is under a pixel or never seen: the minimap and the sun's
// shadow map. Only round meshes differ.
enum class MeshDetail : uint8_t { Full, Low };

// Built-in meshes in the engine's unit sizes: box 1 x 1 x 1, sphere diameter 1, capsule and cylinder
// 2 high with radius 0.5 along y, plane 10 x 10 facing up, quad 1 x 1 facing -z. All centred.
MeshData GenerateMesh(PrimitiveType type, MeshDetail detail = MeshDetail::Full);

// Bounding radius of a built-in mesh around its origin (constant; no generation needed).
float PrimitiveBoundsRadius(PrimitiveType type);
// Half the size of the mesh's box along its own axes.
Vector3 PrimitiveHalfExtents(PrimitiveType type);

}  // namespace engine
