#pragma once

namespace engine {

// Registers Rigidbody and the colliders with the content's component registry.
void RegisterPhysicsComponents();

}  // namespace engine
