#pragma once

namespace engine {

// Registers Rigidbody, the colliders and ConstantForce with the content's component registry.
void RegisterPhysicsComponents();

}  // namespace engine
