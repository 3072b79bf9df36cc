#pragma once
#include <btBulletCollisionCommon.h>

#include <optional>

namespace engine {

// Whether two primitive shapes touch or overlap, exactly and without a contact manifold: trigger pairs and
// sphere checks only ask that. Spheres and capsules against spheres, capsules and boxes; nullopt for
// anything else (meshes, compounds, cylinders, boxes against boxes), which takes the general test.
std::optional<bool> PrimitivesTouch(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                                    const btTransform& tb);

}  // namespace engine
