/*
 * Turns a guide arrow towards a target each frame, hides it on arrival, and keeps the safe-zone
 * arrow inactive while it guides.
 */
#include "game/world/ArrowManager.h"

#include "engine/core/Math.h"
#include "game/world/ArrowSafeZone.h"
#include "game/world/GuideArrow.h"
#include "game/world/TutorialManager.h"

void ArrowManager::Update() {
    const engine::Transform* goal = target.Get();
    if (!goal) {
        Show(false);
        return;
    }
    if (arrowObject)
        if (engine::GameObject* marker = ArrowObject.Get())
            marker->transform()->SetPosition(goal->position() + engine::Math::Up() * markerHeight);
    GuideArrow::TurnTowards(*transform(), goal->position(), rotationSpeed);
    // Without childToDeactivate an arrival never counts, however close the target is.
    if (engine::Math::Distance(transform()->position(), goal->position()) < deactivateDistance && childToDeactivate) {
        // A tutorial target stays: the tutorial moves on by itself once it hears of the arrival.
        if (isTuto) {
            // Called again each frame in range, for as long as the target stays set.
            if (TutorialManager* tuto = TutorialManager::Instance()) tuto->OnArrwoReachTarget();
        } else {
            // From the next Update on, the missing goal keeps the arrow hidden.
            target = nullptr;
        }
        Show(false);
        return;
    }
    Show(true);
    if (ArrowSafeZone* safeArrow = ArrowSafeZone::Instance()) safeArrow->isActive = false;
}

// Runs every frame, so activeSelf is compared first and SetActive is called only on a change.
void ArrowManager::Show(bool on) {
    if (arrowObject)
        if (engine::GameObject* marker = ArrowObject.Get(); marker && marker->activeSelf() != on) marker->SetActive(on);
    if (engine::GameObject* arrow = childToDeactivate.Get(); arrow && arrow->activeSelf() != on) arrow->SetActive(on);
}
