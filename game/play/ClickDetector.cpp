/*
 * Turns a press on an unusable button into a purchase offer: OnPointerDown asks Offers, maps the
 * missing resource to a section and opens the pop-up there.
 */
#include "game/play/ClickDetector.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIManager.h"

std::optional<int> ClickDetector::PopUpSection(ResourceType missing) {
    switch (missing) {
        case ResourceType::gems: return 4;
        case ResourceType::meat: return 0;
        case ResourceType::crystal: return 3;
        case ResourceType::claws: return 1;
        case ResourceType::skipit: return 2;
        case ResourceType::blueFragment: return 7;
        case ResourceType::greenFragment: return 6;
        case ResourceType::purpleFragment: return 5;
        case ResourceType::redFragment: return 8;
        // Money, the default of ressourceNeeded, ends up here, so a row that has not set its
        // resource opens nothing.
        default: return std::nullopt;
    }
}

bool ClickDetector::Offers() const {
    if (!canClick) return false;
    const engine::Button* button = GetComponent<engine::Button>();
    // An object without a Button counts as unusable, so it offers too.
    return !(button && button->IsInteractable());
}

void ClickDetector::OnPointerDown(engine::PointerEventData&) {
    if (!Offers()) return;
    const auto section = PopUpSection(ressourceNeeded);
    if (!section) return;
    if (UIManager* hub = UIManager::Instance()) hub->ActivatePopUpIAP(true, static_cast<PopUpIAP::PopUpIAPType>(*section));
}
