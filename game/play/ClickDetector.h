#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/state/ResourceType.h"

// On a disabled upgrade button: a press offers the resource the row lacks in the resource purchase
// pop-up. The rows set `ressourceNeeded` and clear `canClick` while their button bounces.
class ClickDetector : public engine::MonoBehaviour, public engine::IPointerDownHandler {
public:
    ResourceType ressourceNeeded = ResourceType::money;
    bool canClick = true;

    template <class V>
    void Reflect(V& v) {
        v("ressourceNeeded", ressourceNeeded);
        v("canClick", canClick);
    }

    // The pop-up's section for a missing resource (gemsExchange 4, meatExchange 0, crystals 3,
    // clawsExchange 1, skipIt 2, purple 5, green 6, blue 7 and red fragment exchanges 8); none for
    // resources the pop-up does not sell.
    static std::optional<int> PopUpSection(ResourceType missing);
    // Whether a press now asks for the pop-up: only on a button that cannot be pressed itself.
    bool Offers() const;

    void OnPointerDown(engine::PointerEventData& e) override;
};
