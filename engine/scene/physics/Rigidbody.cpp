/*
 * Passes the component's life cycle and calls on to the physics system. Forces and torques go
 * straight to the world and are dropped while the body is not simulated, whereas MovePosition and
 * MoveRotation only store a target for the next push.
 */
#include "engine/scene/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/scene/physics/PhysicsSystem.h"

namespace engine {

Rigidbody::~Rigidbody() {
    // After OnDestroy this does nothing, because Remove has already cleared sync.system.
    if (sync.system) sync.system->Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsSystem::Of(runtime()).Add(*this); }

void Rigidbody::OnDisable() {
    if (sync.system) sync.system->Disable(*this);
}

void Rigidbody::OnDestroy() {
    if (sync.system) sync.system->Remove(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (sync.system && sync.active) sync.system->world().AddForce(sync.id, force, mode);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Uses the simulated rotation, so a transform turned by code counts only after the next push.
    AddForce(Math::Rotate(rotation(), force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (sync.system && sync.active) sync.system->world().AddTorque(sync.id, torque, mode);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(Math::Rotate(rotation(), torque), mode);
}

void Rigidbody::MovePosition(const Vector3& p) { sync.movePosition = p; }

void Rigidbody::MoveRotation(const Quaternion& q) { sync.moveRotation = q; }

Vector3 Rigidbody::position() const {
    if (sync.system && sync.active) return sync.system->world().BodyPose(sync.id).position;
    return transform() ? transform()->position() : Vector3(0);
}

Quaternion Rigidbody::rotation() const {
    if (sync.system && sync.active) return sync.system->world().BodyPose(sync.id).rotation;
    return transform() ? transform()->rotation() : Math::Identity();
}

}  // namespace engine
