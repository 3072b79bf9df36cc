/*
 * Gives the farm and market menus null-tolerant access to the wallet and to their widgets. The
 * readers go through Wallet and fall back to an empty stock, and the setters do nothing when their
 * handle is empty, so menus can call them without checks of their own.
 */
#include "game/ui/FarmMarketKit.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"

namespace market_kit {
namespace {

// Looked up at each call and not kept, so a wallet that appears later is picked up.
const RessourcesData* Wallet() {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    return wallet ? wallet->data.Get() : nullptr;
}

}  // namespace

std::string T(std::string_view key) { return Localization::GetText(std::string(key), Localization::defaultTable); }

// At a tie the even neighbour wins: 2.5 becomes 2 and 3.5 becomes 4.
int Whole(float cost) { return engine::Math::RoundToInt(cost); }

// Without wallet data even an amount of 0 counts as not available.
bool Available(ResourceType type, int amount) {
    const RessourcesData* data = Wallet();
    return data && data->AreRessourcesAvailable(type, static_cast<float>(amount));
}

float Stored(ResourceType type) {
    const RessourcesData* data = Wallet();
    return data ? data->AvailableAmount(type) : 0.0f;
}

SpriteRef IconOf(ResourceType type) {
    const RessourcesData* data = Wallet();
    return data ? data->GetIcon(type) : SpriteRef{};
}

std::string Counter(ResourceType type) { return UIManager::ConvertValue(Stored(type), "F2", "F0"); }

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void SetActive(const engine::Handle<engine::GameObject>& obj, bool active) {
    if (engine::GameObject* go = obj.Get()) go->SetActive(active);
}

void SetButtonShown(const engine::Handle<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}

// 3 of 12 fills 0.25; a stock above the requirement gives more than 1, as nothing is clamped here.
void SetFill(const engine::Handle<engine::Image>& image, float done, float required) {
    // A requirement of 0 reads as complete rather than dividing by it.
    if (engine::Image* i = image.Get()) i->fillAmount = required > 0 ? done / required : 1.0f;
}

// Children beyond `shown` are not hidden, and `lit` is limited by the child count alone, not by
// `shown`.
void Stars(engine::GameObject* row, int shown, int lit, const SpriteRef& star) {
    if (!row) return;
    const engine::Transform* t = row->transform();
    const int count = t->childCount();
    for (int i = 0; i < count && i < shown; ++i) t->GetChild(i)->gameObject()->SetActive(true);
    for (int i = 0; i < count && i < lit; ++i)
        if (auto* image = t->GetChild(i)->gameObject()->GetComponent<engine::Image>()) image->sprite = star;
}

}  // namespace market_kit
