/*
 * Adds a constant force and torque, given in world and body axes, to the Rigidbody on the same
 * object, and is listed with the physics system from enable to disable.
 */
#include "engine/scene/physics/ConstantForce.h"

#include "engine/core/GameObject.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"

namespace engine {

ConstantForce::~ConstantForce() {
    if (system) system->Remove(*this);
}

void ConstantForce::OnEnable() { PhysicsSystem::Of(runtime()).Add(*this); }

void ConstantForce::OnDisable() {
    if (system) system->Remove(*this);
}

void ConstantForce::OnDestroy() {
    if (system) system->Remove(*this);
}

void ConstantForce::Apply() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (rb == nullptr) return;
    // The relative vectors turn with the body, so its current rotation is applied on each call.
    const Quaternion q = rb->rotation();
    rb->AddForce(force + Math::Rotate(q, relativeForce), ForceMode::Force);
    rb->AddTorque(torque + Math::Rotate(q, relativeTorque), ForceMode::Force);
}

}  // namespace engine
