/*
 * Shows one of nine sections of the purchase pop-up, chosen by type. UpdateData rebinds the
 * decline button, refreshes the exchange cards, hides all sections and bounces in the chosen one.
 */
#include "game/ui/PopUpIAP.h"

#include "engine/core/Transform.h"
#include "game/ui/ExchangeCard.h"
#include "game/ui/IAPManager.h"
#include "game/ui/UIManager.h"
#include "library/core/TolvaneTools.h"

engine::GameObject* PopUpIAP::Section(PopUpIAPType type) const {
    switch (type) {
        case PopUpIAPType::clawsExchange: return ClawsExchange.Get();
        case PopUpIAPType::skipIt: return SkipIt.Get();
        case PopUpIAPType::crystals: return Crystals.Get();
        case PopUpIAPType::gemsExchange: return GemsExchange.Get();
        case PopUpIAPType::purpleFragmentExchange: return purpleFragmentExchange.Get();
        case PopUpIAPType::greenFragmentExchange: return greenFragmentExchange.Get();
        case PopUpIAPType::blueFragmentExchange: return blueFragmentExchange.Get();
        case PopUpIAPType::redFragmentExchange: return redFragmentExchange.Get();
        // Any type without its own case falls back to the meat exchange.
        default: return MeatExchange.Get();
    }
}

void PopUpIAP::UpdateData(PopUpIAPType type) {
    if (engine::Button* no = NoThanks.Get()) {
        // The handler captures the type, so the old one must go first; otherwise declining would
        // also close with an earlier type.
        no->onClick.RemoveAllListeners();
        no->onClick.AddListener([type] {
            if (UIManager* hub = UIManager::Instance()) hub->ActivatePopUpIAP(false, type);
        });
    }
    if (IAPManager* shop = IAPManager::Instance()) shop->CheckMeatFloor();
    for (const auto& card : exchangeCards)
        if (ExchangeCard* c = card.Get()) c->SetUpData();
    // Lists every section that Section can return; one left out here would stay visible beside the
    // next choice.
    for (const auto* section : {&MeatExchange, &ClawsExchange, &GemsExchange, &purpleFragmentExchange,
                                &greenFragmentExchange, &blueFragmentExchange, &redFragmentExchange, &SkipIt, &Crystals})
        if (engine::GameObject* go = section->Get()) go->SetActive(false);
    // Runs after the hiding, which would otherwise switch the chosen section off again.
    if (engine::GameObject* shown = Section(type))
        TolvaneLibrary::Core::TolvaneTools::BounceFrom0(shown->transform(), engine::Vector3(bounceScale), bounceIn, bounceBack);
}
