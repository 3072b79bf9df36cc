/*
 * Gives the object's rigidbody a velocity change on a repeating timer, in a coroutine that Start
 * launches once if a body is present.
 */
#include "game/play/Pulsator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Rigidbody.h"

void Pulsator::Start() {
    if (!GetComponent<engine::Rigidbody>()) {
        engine::Log::Warning("Pulsator \"" + name() + "\" has no Rigidbody to push");
        return;
    }
    StartCoroutine(Pulse());
}

engine::Routine Pulsator::Pulse() {
    while (motion) {
        // Fetched again on every turn, so a body removed meanwhile only skips the push.
        if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>())
            body->AddForce(transform()->TransformDirection(Impulse), engine::ForceMode::VelocityChange);
        co_await engine::WaitForSeconds(Interval);
    }
}
