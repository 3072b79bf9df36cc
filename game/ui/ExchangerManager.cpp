/*
 * Shows the offers of a world exchanger and carries out the trades. The menu's UpdateData copies
 * each offer into the row at the same index and lets the row draw itself. A press on a row plays
 * the effects, bounces the button and then trades; the trade ends by calling the menu's
 * UpdateData, so stocks and buttons follow the new amounts. Rows therefore hold copies, which the
 * next refresh overwrites from exchangerToActivate.
 */
#include "game/ui/ExchangerManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

namespace {

// Null when there is no manager or it has no data; callers then leave the stocks as they are and
// keep the trade buttons off.
RessourcesData* Wallet() {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    return wallet ? wallet->data.Get() : nullptr;
}

void SetAmount(const engine::Handle<engine::Text>& text, float amount) {
    if (engine::Text* t = text.Get()) t->SetText(UIManager::ConvertValue(amount, "F2", "F0"));
}

}  // namespace

// --- the menu ---

void ExchangerManager::Start() {
    if (engine::Button* close = CloseButton.Get()) {
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener(this, &ExchangerManager::CloseMenu);
    }
    UpdateData();
}

void ExchangerManager::UpdateData() {
    // Without wallet data the counters keep their last text, while the rows are still laid out.
    if (const RessourcesData* data = Wallet()) {
        SetAmount(stockMeat, data->AvailableAmount(ResourceType::meat));
        SetAmount(stockCrystal, data->AvailableAmount(ResourceType::crystal));
        SetAmount(stockClaws, data->AvailableAmount(ResourceType::claws));
    }
    // All rows are hidden first, so that rows left from a longer offer list do not stay visible:
    // after 4 offers, a list of 2 shows rows 0 and 1.
    for (const auto& row : property)
        if (ExchangerPropertyPanel* r = row.Get()) r->gameObject()->SetActive(false);
    if (exchangerToActivate.size() > property.size())
        engine::Log::Warning("ExchangerManager: " + std::to_string(exchangerToActivate.size()) + " offers for " +
                             std::to_string(property.size()) + " rows; the rest are not shown");
    for (size_t i = 0; i < exchangerToActivate.size() && i < property.size(); ++i) {
        ExchangerPropertyPanel* row = property[i].Get();
        // An empty row handle uses up its index: the offer at that place is skipped, not moved to
        // the next row.
        if (!row) continue;
        const ExchangerResource& offer = exchangerToActivate[i];
        row->gameObject()->SetActive(true);
        row->ressourceToExchange = offer.ressourceToExchange;
        row->_ressourceToExchange = offer._ressourceToExchange;
        row->ressourceToRecieve = offer.ressourceToRecieve;
        row->_ressourceToReceive = offer._ressourceToReceive;
        // Must follow the copies above, since the row draws from its own fields.
        row->SetUpData();
    }
}

void ExchangerManager::CloseMenu() {
    if (UIManager* hub = UIManager::Instance()) hub->ActivateExchangerMenu(false, exchangerToActivate);
}

// --- one offer ---

void ExchangerPropertyPanel::Start() {
    if (engine::Button* button = exchangeButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &ExchangerPropertyPanel::Exchange);
    }
}

void ExchangerPropertyPanel::SetUpData() {
    SetAmount(ressourceToExchangeText, static_cast<float>(_ressourceToExchange));
    SetAmount(ressourceToRecieveText, static_cast<float>(_ressourceToReceive));
    const RessourcesData* data = Wallet();
    if (data) {
        if (engine::Image* image = ressourceToExchangeImage.Get()) image->sprite = data->GetIcon(ressourceToExchange);
        if (engine::Image* image = ressourceToRecieveImage.Get()) image->sprite = data->GetIcon(ressourceToRecieve);
    }
    // With no wallet data the button is off. This state holds for the stock at the time of
    // drawing, so Trade relies on the spend instead.
    if (engine::Button* button = exchangeButton.Get())
        button->interactable =
            data && data->AreRessourcesAvailable(ressourceToExchange, static_cast<float>(_ressourceToExchange));
}

void ExchangerPropertyPanel::Exchange() {
    if (engine::ParticleSystem* fx = FX.Get()) fx->Play();
    HapticManager::Haptic(HapticTypes::MediumImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->gemSound);
    // Without a button there is nothing to bounce, so the trade runs at once.
    engine::Button* button = exchangeButton.Get();
    if (!button) {
        Trade();
        return;
    }
    // Off during the bounce, so that a second press cannot start another trade before this one is
    // done.
    button->interactable = false;
    engine::Transform* t = button->transform();
    // The handle lets the callback notice that the row was destroyed meanwhile; then nothing is
    // spent or credited.
    TolvaneTools::Bounce(t, t->localScale() * bounceScale, bounceTime, bounceTime, 0, {},
                         [self = engine::Handle<ExchangerPropertyPanel>(this)] {
                             if (!self) return;
                             // Switched on before Trade, because the refresh at its end may have
                             // to switch it off again when the remaining stock no longer covers
                             // the price.
                             if (engine::Button* b = self->exchangeButton.Get()) b->interactable = true;
                             self->Trade();
                         });
}

void ExchangerPropertyPanel::Trade() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    // The stock can have changed during the bounce: the spend checks it again and takes all or nothing.
    if (wallet && wallet->SpendRessources({{ressourceToExchange, _ressourceToExchange}}))
        wallet->AddRessources(ressourceToRecieve, static_cast<float>(_ressourceToReceive));
    else
        engine::Log::Warning("Exchange: the stock does not cover " + std::to_string(_ressourceToExchange) + " " +
                             std::string(ToString(ressourceToExchange)));
    // Refreshes after a failed spend too. The whole menu is redrawn because one trade can change
    // what the other rows can afford.
    if (ExchangerManager* menu = exchangerManager.Get()) menu->UpdateData();
}
