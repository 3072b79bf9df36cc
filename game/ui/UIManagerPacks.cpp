// The hub's pack offer pop-up: one card per pack, bounced in when its offer is shown.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/play/PlayerStates.h"
#include "game/ui/UIManager.h"
#include "game/world/ArenaManager.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

void UIManager::ShowPopUpIAP_Pack(IAPManager::IAP_Type item, std::function<void()> /*action*/) {
    engine::GameObject* popUp = PopUpIAP_Pack.Get();
    if (!popUp) {
        engine::Log::Error("UIManager: the pack pop-up is not wired; the offer is not shown");
        return;
    }
    CheckCanvas(popUp, true);
    OpenCloseMenu(true, true);
    popUp->SetActive(true);
    // This is null only when the card list is empty; an unknown pack falls back to the first card.
    const IAP_PopUp* card = Get_IAP_PopUp(item);
    if (engine::GameObject* go = card ? card->PopUp.Get() : nullptr) {
        engine::Transform* t = go->transform();
        // The target follows the card's own scale: a card at 0.5 passes 0.6.
        TolvaneTools::BounceFrom0(t, t->localScale() * 1.2f, 0.3f, 0.3f);
    }
}

void UIManager::ClosePopUpIAP_Pack(bool /*closed*/) {
    // A pack bought from the shop's own cards closes this pop-up too: the menu's pause is not ours.
    const bool wasOpen = IsPopUpIAP_PackOpen();
    CheckCanvas(PopUpIAP_Pack.Get(), false);
    ResetPopUps();
    if (PlayerStates* vitals = PlayerStates::Instance()) vitals->ResetTimer();
    // Uses the state read before anything was hidden. In the arena the second argument is false,
    // so play resumes and the HUD stays hidden.
    if (wasOpen) OpenCloseMenu(false, !ArenaManager::InArena());
    if (engine::GameObject* popUp = PopUpIAP_Pack.Get()) popUp->SetActive(false);
}

// A linear search in which the first match wins if a type is listed twice. The pointer refers into
// IAP_PopUps, so it must not be kept across a change to that list.
const UIManager::IAP_PopUp* UIManager::Get_IAP_PopUp(IAPManager::IAP_Type type) const {
    for (const IAP_PopUp& p : IAP_PopUps)
        if (p.type == type) return &p;
    engine::Log::Error("NO POP UP FOUNDED FOR THE CORRESPONDING IAP : " + std::string(IAPManager::ToString(type)));
    return IAP_PopUps.empty() ? nullptr : &IAP_PopUps.front();
}

void UIManager::ResetPopUps() {
    for (const IAP_PopUp& p : IAP_PopUps)
        if (engine::GameObject* go = p.PopUp.Get()) go->SetActive(false);
}

// Reads the pop-up's own flag and not its canvas, so switching the canvas off does not change the
// answer; only the SetActive calls on the pop-up do.
bool UIManager::IsPopUpIAP_PackOpen() const {
    const engine::GameObject* popUp = PopUpIAP_Pack.Get();
    return popUp && popUp->activeSelf();
}
