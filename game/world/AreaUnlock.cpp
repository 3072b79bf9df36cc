/*
 * Stores what has been paid at a sub-area's pay point and opens the area when it is full. Costs
 * and credits are handled by PayPoint, which calls the overrides here.
 */
#include "game/world/AreaUnlock.h"

#include "engine/core/Log.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/world/Area.h"
#include "game/world/AreaManager.h"
#include "game/world/ProgressStats.h"

// Area 2, sub-area 1 gives "Area:2-1-", the type's name and "-currentAmount". Changing the format
// would orphan amounts players have already paid.
std::string AreaUnlock::LineKey(ResourceType type) const {
    return "Area:" + std::to_string(areaIndex) + "-" + std::to_string(areaSubIndex) + "-" + std::string(ToString(type)) +
           "-currentAmount";
}

void AreaUnlock::PayStep(ResourceType type, int amount, engine::Transform* target) {
    if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->DropToUnlock(type, amount, target, this);
}

void AreaUnlock::OnRead(const std::string& key, int value) {
    engine::Log::Info("Retrieved Test");
    engine::Log::Info("Retrieved " + key + " = " + std::to_string(value));
}

void AreaUnlock::OnCredited(const RequiredResources& line, const std::string& key) {
    Prefs().Save();
    engine::Log::Info("Saved " + key + " = " + std::to_string(line.currentAmount));
}

void AreaUnlock::RefreshData() {
    for (const RequiredResources& line : requiredResources) RefreshLine(line);
    // A second pass, so the checks start once all lines show their new costs.
    for (const RequiredResources& line : requiredResources) checkff(line.type);
}

void AreaUnlock::OnunlockEventDelayed() {
    if (unlocked) return;
    // Set first, so a repeated call neither opens the area nor fires OnUnlock again.
    unlocked = true;
    if (AreaManager* areas = AreaManager::Instance())
        if (const engine::Transform* parent = transform()->parent())
            if (const Area* area = parent->gameObject()->GetComponent<Area>()) {
                // A pad found full at a later start only finds its area open: not a payment of this run.
                if (area->IsLocked()) ProgressStats::Current().AddPayPoint();
                // Comes after the payment is counted, because opening changes what IsLocked
                // answers.
                areas->UnlockArea(areaIndex, area->unlockType);
            }
    OnUnlock.Invoke();
}
