/*
 * Two widgets for a timed pack. One opens the pack's pop-up when its button is clicked, the other
 * writes the pack's remaining time to a text. Both read the shared shop or menu through an
 * instance that may be null, and then do nothing.
 */
#include "game/ui/PackOfferWidgets.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/ui/UIManager.h"

void IAP_Event_Button::OnEnable() {
    engine::Button* b = button.Get();
    // The listening flag keeps a second enable from subscribing twice.
    if (!b || listening) return;
    listener = b->onClick.AddListener(this, &IAP_Event_Button::OnClick);
    listening = true;
}

void IAP_Event_Button::OnDisable() {
    if (!listening) return;
    if (engine::Button* b = button.Get()) b->onClick.RemoveListener(listener);
    listening = false;
}

void IAP_Event_Button::OnClick() {
    if (UIManager* hub = UIManager::Instance()) hub->ShowPopUpIAP_Pack(type, [] {});
}

void IAP_Timer::Start() { label = gameObject()->GetComponent<engine::Text>(); }

void IAP_Timer::Update() {
    engine::Text* text = label.Get();
    IAPManager* shop = IAPManager::Instance();
    if (!text || !shop) return;
    const float left = shop->GetIAPInfo(type).packTimeLeft;
    // Whole seconds gate the text: 59.9 and 59.2 both give 59, so it is written once.
    const long long seconds = std::isfinite(left) ? static_cast<long long>(std::floor(left)) : 0;
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    text->SetText(shop->GetFormattedTimeLeft(type));
}
