/*
 * Hides a child object while the player touches or steers, and shows it again after a quiet spell
 * longer than inactiveTimeThreshold seconds. Update checks input and the clock, and isDeactivated
 * records that the child may come back.
 */
#include "game/ui/TutoHand.h"

#include "engine/core/Time.h"
#include "engine/servers/input/InputServer.h"
#include "game/world/ArenaManager.h"

namespace {

bool ScreenPressed() {
    const engine::InputServer* input = engine::InputServer::Current();
    // Keys and the gamepad steer like a finger on the screen, so they count as a touch too.
    return input && (input->AnyPointerHeld() || input->joystick().IsHeld() ||
                     input->joystick().Direction() != engine::Vector2(0));
}

}  // namespace

void TutoHand::Start() {
    if (!childObject && transform()->childCount() > 0) childObject = transform()->GetChild(0)->gameObject();
}

void TutoHand::Update() {
    // The arena leaves lastClickTime alone, so on the way out the wait still counts from the last
    // press seen outside it.
    if (ArenaManager::InArena()) {
        ShowChild(false);
        isDeactivated = true;
        return;
    }
    const float now = engine::Time::time();
    if (ScreenPressed()) {
        ShowChild(false);
        isDeactivated = true;
        lastClickTime = now;
        return;
    }
    if (isDeactivated && now - lastClickTime > inactiveTimeThreshold) {
        isDeactivated = false;
        ShowChild(true);
    }
}

void TutoHand::ShowChild(bool shown) {
    if (engine::GameObject* child = childObject.Get(); child && child->activeSelf() != shown) child->SetActive(shown);
}
