/*
 * Recomputes the goal's progress from the wallet and the pay point on every frame until it is met,
 * instead of adding up pickups. Once met, amountCompleted stops the updates and the tutorial is
 * told; TutorialManager clears the flag when it reuses the goal for another resource.
 */
#include "game/world/TutoCollectable.h"

#include <algorithm>

#include "game/state/RessourcesData.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/UIManager.h"
#include "game/world/AreaUnlock.h"
#include "game/world/TutorialManager.h"

namespace {

// Without a wallet or its data the balance counts as 0, so the goal simply waits.
float Balance(ResourceType type) {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const RessourcesData* data = wallet ? wallet->data.Get() : nullptr;
    return data ? data->AvailableAmount(type) : 0.0f;
}

}  // namespace

void TutoCollectable::Update() {
    if (amountCompleted) return;
    currentAmount = Current();
    // Capped for display: 57 gathered towards 50 shows as 50.
    ShowText(std::min(currentAmount, amountToCollect));
    if (currentAmount < amountToCollect) return;
    // Must come before the call below, because with two goals the tutorial checks amountCompleted
    // on both before it moves on.
    MarkMet();
    if (TutorialManager* t = tuto.Get()) t->OnCollectableCompleted();
}

float TutoCollectable::Current() const {
    switch (ressourceToCollect) {
        case ResourceType::gems: return Balance(ResourceType::gems);
        case ResourceType::screws: return Balance(ResourceType::screws) + PaidIn(ResourceType::screws);
        case ResourceType::money: {
            const ResourcesManager* wallet = ResourcesManager::Instance();
            const float carried = wallet ? static_cast<float>(wallet->currentTargetIndex) : 0.0f;
            // With 40 banked, 25 carried and 35 paid in, a goal of 100 is met.
            return Balance(ResourceType::money) + carried + PaidIn(ResourceType::money);
        }
        default: return 0;
    }
}

float TutoCollectable::PaidIn(ResourceType type) const {
    const AreaUnlock* pay = area1Unlock.Get();
    if (!pay) return 0;
    // Only the first line of this type counts; no pay point or no such line gives 0.
    for (const RequiredResources& line : pay->requiredResources)
        if (line.type == type) return static_cast<float>(line.currentAmount);
    return 0;
}

void TutoCollectable::MarkMet() {
    amountCompleted = true;
    ShowText(amountToCollect);
}

void TutoCollectable::ShowText(float have) {
    if (engine::Text* text = amountText.Get())
        text->SetText(UIManager::ConvertValue(have) + "/" + UIManager::ConvertValue(amountToCollect));
}

// Expects ressourceToCollect to be set first; a kind not listed keeps the sprite already shown.
void TutoCollectable::SetUpData() {
    engine::Image* image = collectableImage.Get();
    if (!image) return;
    switch (ressourceToCollect) {
        case ResourceType::gems: image->sprite = gem; break;
        case ResourceType::money: image->sprite = money; break;
        case ResourceType::screws: image->sprite = screw; break;
        default: break;
    }
}
