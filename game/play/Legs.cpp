/*
 * Moves leg parts from per-frame updates, each component working alone. The two foot targets keep
 * a world position and write it back every frame, the swinging leg turns around a remembered rest
 * angle, and the probe refreshes its ray hit.
 */
#include "game/play/Legs.h"

#include <cmath>

#include "engine/core/Time.h"

using engine::Math::Clamp01;
using engine::Vector3;

void LegTarget2::Awake() {
    transform_ = transform();
    // Until the controller seats it, the foot stays where the scene put it.
    position = transform_->position();
}

void LegTarget2::Update() { transform_->SetPosition(position); }

void ContinuousLegRotation::Start() {
    if (leg) initialRotationY = leg->localEulerAngles().y;
}

void ContinuousLegRotation::Update() {
    if (!leg) return;
    const float speed = engine::Math::Clamp(playerSpeed, 0.0f, 1.0f);
    // The speed scales the phase, not the width: at 0 the sine is 0 and the leg rests at its
    // starting angle.
    const float swing = rotationAmount * std::sin(engine::Time::time() * maxRotationSpeed * speed);
    leg->SetLocalRotation(engine::Math::Euler(0, initialRotationY + swing, 0));
}

void LegTarget::MoveTo(const Vector3& targetPosition) {
    if (movement) {
        movement->ToPosition = targetPosition;
        return;
    }
    movement = Movement{0, position, targetPosition};
}

void LegTarget::Awake() {
    transform_ = transform();
    position = transform_->position();
}

void LegTarget::Update() {
    if (movement) {
        Movement& m = *movement;
        m.Progress = Clamp01(m.Progress + engine::Time::deltaTime() * stepSpeed);
        // With stepSpeed 5 a 0.02 second frame adds 0.1 progress. The curve must end at 0 for the
        // foot to land exactly on ToPosition.
        position = engine::Math::LerpUnclamped(m.FromPosition, m.ToPosition, m.Progress) +
                   engine::Math::Up() * stepCurve.Evaluate(m.Progress);
        if (m.Progress >= 1) movement.reset();
    }
    transform_->SetPosition(position);
}

void LegRaycast::Awake() { transform_ = transform(); }

void LegRaycast::Update() {
    const Vector3 direction = engine::Math::Normalized(transform_->forward());
    // Cleared first, so a miss does not keep the last frame's ground point.
    hit = engine::RaycastHit{};
    if (direction != Vector3(0)) engine::Physics::Raycast(transform_->position(), direction, hit);
}
