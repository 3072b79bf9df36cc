#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"

// One line of the resources an item of a shop asks for: the amount, what is missing, and a tick when
// the stock covers it.
class RessourcesSlot : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Text> resourceAmount;
    engine::Handle<engine::Text> missingAmount;
    engine::Handle<engine::Image> resourceIcon;
    engine::Handle<engine::Image> check;
    ResourceType type = ResourceType::money;

    template <class V>
    void Reflect(V& v) {
        v("resourceAmount", resourceAmount);
        v("missingAmount", missingAmount);
        v("resourceIcon", resourceIcon);
        v("check", check);
        v("type", type);
    }

    void SetupSlot(const std::string& required, const std::string& missing, const SpriteRef& icon, ResourceType type,
                   bool available);
    ResourceType GetType() const { return type; }
};

// The list of required resources under an item of the shops, rebuilt from its row template.
class ShopRessourcesPanel : public engine::MonoBehaviour {
public:
    engine::Handle<RessourcesSlot> ResourcesSlotPrefab;  // the row template, kept hidden
    engine::Handle<engine::Transform> slotsContainer;
    std::vector<engine::Handle<RessourcesSlot>> slotss;

    template <class V>
    void Reflect(V& v) {
        v("ResourcesSlotPrefab", ResourcesSlotPrefab);
        v("slotsContainer", slotsContainer);
    }

    void ClearSlots();
    void SetUpSlot(const std::string& required, const std::string& missing, const SpriteRef& icon, ResourceType type,
                   bool available);
};
