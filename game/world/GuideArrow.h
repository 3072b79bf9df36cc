#pragma once
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace GuideArrow {

// Turns an arrow a step towards looking at `point`, with world up, as both guide arrows do.
inline void TurnTowards(engine::Transform& arrow, const engine::Vector3& point, float rotationSpeed) {
    const engine::Quaternion look = engine::Math::LookRotation(point - arrow.position(), engine::Math::Up());
    arrow.SetRotation(engine::Math::Slerp(arrow.rotation(), look, rotationSpeed * engine::Time::deltaTime()));
}

}  // namespace GuideArrow
