#pragma once
#include <btBulletCollisionCommon.h>

#include <optional>

namespace engine {

// Whether two primitive shapes touch or overlap, exactly and without a contact manifold: trigger pairs and
// sphere checks only ask that. Spheres against spheres, capsules and boxes, and capsules against
// capsules; nullopt for anything else (meshes, compounds, boxes against capsules or boxes), which takes
// the general test.
std::optional<bool> PrimitivesTouch(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                                    const btTransform& tb);

}  // namespace engine
