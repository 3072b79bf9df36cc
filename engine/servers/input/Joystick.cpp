/*
 * Merges drag, gamepad, keys and scripted input into one direction. Each setter stores its own
 * source and then calls Recompute, which chooses the one that counts, so a source that ends
 * uncovers the next without being sent again.
 */
#include "engine/servers/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/servers/input/InputServer.h"

namespace engine {
namespace {

// Shortens only vectors longer than 1: (3, 4) becomes (0.6, 0.8), and (0.3, 0) stays.
Vector2 ClampLength1(Vector2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return Vector2{0};
    const float len = glm::length(v);
    return len > 1 ? v / len : v;
}

}  // namespace

// The joystick is a member of the server, so the pointer must not be kept beyond the server's
// life.
Joystick* Joystick::Instance() {
    InputServer* s = InputServer::Current();
    return s ? &s->joystick() : nullptr;
}

void Joystick::BeginDrag(Vector2 screenPosition) {
    dragging = true;
    origin = current = screenPosition;
    Recompute();
}

void Joystick::Drag(Vector2 screenPosition) {
    if (!dragging) return;
    current = screenPosition;
    Recompute();
}

void Joystick::EndDrag() {
    dragging = false;
    Recompute();
}

void Joystick::SetKeyAxes(Vector2 axes) {
    keys = ClampLength1(glm::clamp(axes, Vector2{-1}, Vector2{1}));
    Recompute();
}

void Joystick::SetStickAxes(Vector2 axes) {
    const Vector2 raw = ClampLength1(axes);
    const float len = glm::length(raw);
    // The upper limit keeps the divisor 1 - dz above zero. With a dead zone of 0.15, a push of
    // 0.575 gives 0.425 / 0.85 = 0.5.
    const float dz = std::clamp(deadZone, 0.0f, 0.95f);
    // Rescaled past the dead zone so a small push still starts from zero.
    stick = len <= dz ? Vector2{0} : raw / len * ((len - dz) / (1 - dz));
    Recompute();
}

// Leaves a scripted hold in force.
void Joystick::Release() {
    dragging = false;
    keys = stick = Vector2{0};
    Recompute();
}

void Joystick::Hold(Vector2 axes) {
    hold = ClampLength1(glm::clamp(axes, Vector2{-1}, Vector2{1}));
    held = true;
    Recompute();
}

void Joystick::LetGo() {
    held = false;
    hold = Vector2{0};
    Recompute();
}

void Joystick::Recompute() {
    if (held) {
        value = hold;
    } else if (dragging) {
        const float range = handleRange > 1 ? handleRange : 1;
        const Vector2 d = current - origin;
        // Flips y to point up: 40 pixels upwards at a range of 80 gives (0, 0.5).
        value = ClampLength1(Vector2{d.x, -d.y} / range);
    } else if (glm::length(stick) > 0) {
        value = stick;
    } else {
        value = keys;
    }
}

}  // namespace engine
