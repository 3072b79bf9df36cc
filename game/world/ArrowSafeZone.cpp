/*
 * Keeps an arrow turned towards a target that is looked up again once a second, while the turning
 * and the distance label run each frame. The lookup and the frame update share `target`, so the
 * arrow may follow an outdated zone until the next refresh.
 */
#include "game/world/ArrowSafeZone.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/world/GuideArrow.h"

void ArrowSafeZone::Start() {
    InvokeRepeating("FindClosetSafeZone", 0, refreshInterval, [this] { FindClosetSafeZone(); });
}

void ArrowSafeZone::FindClosetSafeZone() {
    const GameManager* hub = GameManager::Instance();
    target = hub ? hub->GetClosestSafeZone() : nullptr;
}

void ArrowSafeZone::Update() {
    const engine::Transform* goal = target.Get();
    if (!goal || !isActive || !canActive || !canUseArrowSafeZone) {
        ShowArrow(false);
        return;
    }
    GuideArrow::TurnTowards(*transform(), goal->position(), rotationSpeed);
    const float d = engine::Math::Distance(transform()->position(), goal->position());
    if (engine::Text* label = distanceText.Get()) label->SetText(FormatNumber(d, "F0") + "m.");
    // The limit itself still shows the arrow: with the default of 5, a distance of 4.9 hides it
    // and exactly 5 does not.
    ShowArrow(!(d < deactivateDistance));
}

void ArrowSafeZone::ShowArrow(bool on) {
    if (engine::GameObject* arrow = childToDeactivate.Get(); arrow && arrow->activeSelf() != on) arrow->SetActive(on);
}
