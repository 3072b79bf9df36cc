#pragma once
#include <memory>
#include <string_view>

#include "engine/servers/physics/PhysicsTypes.h"

namespace engine {

// Triangles of the built-in shapes, for static mesh colliders, in the sizes the built-in meshes have:
// "box" (or "cube") a unit cube, "plane" 10 x 10 in x-z, "quad" 1 x 1 in x-y, "cylinder" radius 0.5 and
// height 2, "sphere" radius 0.5, "capsule" radius 0.5 and height 2, all centred on the origin.
// Null for an unknown name. The meshes are built once and shared.
std::shared_ptr<const TriangleMesh> PrimitiveMesh(std::string_view name);

}  // namespace engine
