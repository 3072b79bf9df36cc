/*
 * Advances a timer while turning the object by frame time, and raises the stop event when the
 * timer reaches its limit.
 */
#include "game/play/Rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotator::Update() {
    if (!isRotating) return;
    const float dt = engine::Time::deltaTime();
    timer += dt;
    if (timer >= duration) {
        timer = duration;
        isRotating = false;
        onstop.Invoke();
    }
    // The stopping frame still turns.
    transform()->Rotate(rotateVector * dt, rotateSpace == Space::World);
}
