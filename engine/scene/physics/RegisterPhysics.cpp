/*
 * Ties the physics component types to the names content uses for them; a name here has to keep
 * matching existing content even if its class is renamed.
 */
#include "engine/scene/physics/RegisterPhysics.h"

#include "engine/content/Registry.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/ConstantForce.h"
#include "engine/scene/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<ConstantForce>("ConstantForce");
}

}  // namespace engine
