/*
 * Fills one shop card from its product record and keeps it in step with purchases. Start wires the
 * button and calls SetUp, which writes title, amounts and icons first and the store price last, as
 * the price needs a running store. A tap only forwards the request to IAPManager; the card learns
 * the outcome from the static OnItemPurchased event, which reaches all listening cards, so each
 * compares the type with its own.
 */
#include "game/ui/IAPCard.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"
#include "hoplark/HLIAP.h"

// to_chars ignores the locale, so the decimal mark is a point: 4.99 gives "4.99 USD" and 5.0 gives
// "5 USD".
std::string IAPCard::PriceText(double price, const std::string& currency) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), price);
    std::string text(buf, ec == std::errc() ? end : buf);
    return text + " " + currency;
}

void IAPCard::Start() {
    if (engine::Button* b = cardButton.Get()) {
        // Cleared first, so that one tap makes one Buy call even if listeners were attached
        // before.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &IAPCard::Buy);
    }
    SetUp();
}

void IAPCard::SetUp() {
    IAPManager* shop = IAPManager::Instance();
    if (!shop) return;
    const IAPManager::IAP_INFO& record = shop->GetIAPInfo(type);
    if (engine::Text* t = Title.Get()) t->SetText(Localization::GetText(record.Key));
    const ResourcesManager* wallet = ResourcesManager::Instance();
    for (const RewardInfo& row : rewardInfos) {
        if (engine::Text* t = row.ressourcesText.Get())
            t->SetText(UIManager::ConvertValue(record.GetAmountByCategory(row.ressourcesToReceive), "F1", "F0"));
        if (engine::Image* i = row.resourceImage.Get(); i && wallet && wallet->data)
            i->sprite = wallet->data->GetIcon(row.ressourcesToReceive);
    }
    // Checked before the store, so an owned perk hides its card even when no store is running.
    if (IsXpPerk(type) && IAPManager::IsBought(type)) {
        gameObject()->SetActive(false);
        return;
    }
    if (!hoplark::HLSingleton<hoplark::HLIAPManager>::HasInstance()) return;
    const auto info = hoplark::HLIAP::GetProductInfo(record.ID);
    if (!info) {
        engine::Log::Info("Product Not Found by : " + record.ID);
        return;
    }
    if (engine::Text* p = Price.Get()) p->SetText(PriceText(info->price, info->currencyCode));
}

void IAPCard::OnEnable() {
    // OnEnable can run again after each deactivation; the flag keeps the subscription single.
    if (listening) return;
    listening = true;
    IAPManager::OnItemPurchased.Subscribe(this, &IAPCard::OnItemPurchase);
}

void IAPCard::Buy() {
    if (IAPManager* shop = IAPManager::Instance()) shop->BuyProduct(type);
}

void IAPCard::OnItemPurchase(IAPManager::IAP_Type purchased) {
    if (purchased != type) return;
    if (IsXpPerk(type)) gameObject()->SetActive(false);
    IAPManager* shop = IAPManager::Instance();
    if (!shop) return;
    const IAPManager::IAP_INFO& record = shop->GetIAPInfo(type);
    if (record.isTimerPack)
        if (engine::GameObject* offer = record.PackOffer.Get()) offer->SetActive(false);
}

void IAPCard::Update() {
    engine::Text* t = timer.Get();
    IAPManager* shop = IAPManager::Instance();
    if (!t || !shop) return;
    t->SetText(Localization::GetText("IAP_SHOP_6") + shop->GetFormattedTimeLeft(type));
}
