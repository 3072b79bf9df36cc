/*
 * Fills a list with copies of a hidden row template, one per SetUpSlot call. Rows are appended, so
 * a rebuild calls ClearSlots first.
 */
#include "game/ui/ShopRessourcesPanel.h"

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

void RessourcesSlot::SetupSlot(const std::string& required, const std::string& missing, const SpriteRef& icon,
                               ResourceType kind, bool available) {
    if (engine::Text* t = resourceAmount.Get()) t->SetText(required);
    if (engine::Text* t = missingAmount.Get()) {
        t->SetText(missing);
        // Opposite to the tick below: a row shows either the missing amount or the tick.
        t->gameObject()->SetActive(!available);
    }
    if (engine::Image* i = resourceIcon.Get()) i->sprite = icon;
    if (engine::Image* i = check.Get()) i->gameObject()->SetActive(available);
    type = kind;
}

void ShopRessourcesPanel::ClearSlots() {
    for (const auto& slot : slotss)
        if (RessourcesSlot* s = slot.Get()) engine::Destroy(s->gameObject());
    slotss.clear();
}

void ShopRessourcesPanel::SetUpSlot(const std::string& required, const std::string& missing, const SpriteRef& icon,
                                    ResourceType type, bool available) {
    RessourcesSlot* original = ResourcesSlotPrefab.Get();
    if (!original) {
        engine::Log::Warning("ShopRessourcesPanel: no row template");
        return;
    }
    // Without a container the rows go directly under the panel.
    engine::Transform* parent = slotsContainer ? slotsContainer.Get() : transform();
    engine::GameObject* copy = engine::Instantiate(original->gameObject(), parent);
    RessourcesSlot* slot = copy ? copy->GetComponent<RessourcesSlot>() : nullptr;
    if (!slot) return;
    // The copy inherits the template's hidden state, so it has to be switched on.
    copy->SetActive(true);
    slot->SetupSlot(required, missing, icon, type, available);
    slotss.push_back(slot);
}
