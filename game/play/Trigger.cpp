/*
 * Filters trigger contacts by tag and schedules Enter or Exit by name, using the names that Awake
 * registers.
 */
#include "game/play/Trigger.h"

#include "engine/scene/physics/Collider.h"

void Trigger::Awake() {
    ExposeMethod("Enter", [this] { Enter(); });
    ExposeMethod("Exit", [this] { Exit(); });
}

void Trigger::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(triggerTag)) Invoke("Enter", delay);
}

void Trigger::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(triggerTag)) Invoke("Exit", delay);
}
