/*
 * Prepares the ad offer pop-up for one kind of reward and passes the player's choice to the ads
 * manager. SetUpAds must run for each offer: it drops the old click handlers, binds both buttons
 * to the new type and completion, and then shows either an amount row or a title row. Both buttons
 * end in ShowRv; the ticket button also takes one ticket from the stock. Disabling the pop-up
 * removes the handlers again.
 */
#include "game/ui/PopUpAds.h"

#include <string>
#include <utility>

#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"

namespace {

void Show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// A missing wallet counts as zero tickets, which keeps the ticket button disabled.
float SkipItTickets() {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const RessourcesData* data = wallet ? wallet->data.Get() : nullptr;
    return data ? data->AvailableAmount(ResourceType::skipit) : 0;
}

}  // namespace

// Clears every handler on both buttons, including any that were added elsewhere.
void PopUpAds::RemoveListeners() {
    if (engine::Button* b = m_RVButton.Get()) b->onClick.RemoveAllListeners();
    if (engine::Button* b = ButtonSkipIt.Get()) b->onClick.RemoveAllListeners();
}

void PopUpAds::SetUpAds(AdsType type, AdsManager::Completion onCompleted) {
    // Without this, a pop-up used for a second offer would run the callbacks of both on one click.
    RemoveListeners();
    const float tickets = SkipItTickets();
    if (engine::Text* t = amountSkipIt.Get()) t->SetText(UIManager::ConvertValue(tickets, "F2", "F0"));
    // The handlers keep a handle, so a click does nothing once the pop-up is gone. Each also holds
    // its own copy of the completion.
    const engine::Handle<PopUpAds> self(this);
    if (engine::Button* skip = ButtonSkipIt.Get()) {
        // One whole ticket is the price: a stock of 1 enables the button, 0 disables it.
        skip->interactable = tickets >= 1;
        skip->onClick.AddListener(*this, [self, type, onCompleted] {
            if (PopUpAds* p = self.Get()) p->SkipIt(type, onCompleted, true);
        });
    }
    if (engine::Button* watch = m_RVButton.Get()) {
        // Enabled again for each offer, since a received reward switches it off.
        watch->interactable = true;
        watch->onClick.AddListener(*this, [self, type, onCompleted] {
            if (PopUpAds* p = self.Get()) p->ShowRv(type, onCompleted, false);
        });
    }

    // Both rows are hidden first, so the previous offer's row can't stay beside the new one.
    Show(RessourcesHolder, false);
    Show(TextHolder, false);
    const UIManager* hub = UIManager::Instance();
    // With a gift amount of 3 the text is "+ 3"; without the UI manager it is "+ 0".
    const std::string gift = "+ " + std::to_string(hub ? hub->amountGift : 0);
    switch (type) {
        case AdsType::chestGems: ShowResource(ResourceType::gems, "+ 50"); break;
        case AdsType::chestMoney: ShowResource(ResourceType::money, "+ 50"); break;
        // The amount is a fifth of the shop's progress-scaled meat, which the shop provides.
        case AdsType::chestMeat: ShowResource(ResourceType::meat, "+ "); break;
        case AdsType::chestVarious: ShowTitle(PowerUpRessourcesSprite, "POP_UP_ADS_9"); break;
        case AdsType::chestCrystal: ShowResource(ResourceType::crystal, gift); break;
        case AdsType::chestClaws: ShowResource(ResourceType::claws, gift); break;
        case AdsType::chestGreenFragment: ShowResource(ResourceType::greenFragment, gift); break;
        case AdsType::chestPurpleFragment: ShowResource(ResourceType::purpleFragment, gift); break;
        case AdsType::chestBlueFragment: ShowResource(ResourceType::blueFragment, gift); break;
        case AdsType::chestRedFragment: ShowResource(ResourceType::redFragment, gift); break;
        case AdsType::skipMission: ShowTitle(SkipSprite, "POP_UP_ADS_4"); break;
        case AdsType::booster: ShowTitle(BoosterSprite, "POP_UP_ADS_5"); break;
        case AdsType::powerUpDamage: ShowTitle(PowerUpDamageSprite, "POP_UP_ADS_6"); break;
        case AdsType::powerUpRessources: ShowTitle(PowerUpRessourcesSprite, "POP_UP_ADS_8"); break;
        case AdsType::powerUpXP: ShowTitle(PowerUpXPSprite, "POP_UP_ADS_7"); break;
        default: break;  // the arena's and the skills' offers are direct: neither row
    }
}

void PopUpAds::ShowResource(ResourceType type, const std::string& amount) {
    Show(RessourcesHolder, true);
    if (engine::Text* t = amountText.Get()) t->SetText(amount);
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const RessourcesData* data = wallet ? wallet->data.Get() : nullptr;
    // Without data the icon is set to an empty sprite, so the previous offer's picture does not
    // remain.
    if (engine::Image* icon = ressourceIcon.Get()) icon->sprite = data ? data->GetIcon(type) : SpriteRef{};
}

void PopUpAds::ShowTitle(const SpriteRef& picture, const char* key) {
    Show(TextHolder, true);
    if (engine::Image* icon = iconT.Get()) icon->sprite = picture;
    if (engine::Text* t = titleT.Get()) t->SetText(Localization::GetText(key, "LocalizationTable"));
}

void PopUpAds::ShowRv(AdsType type, AdsManager::Completion onCompleted, bool validate) {
    // The completion is moved on, as this method has no further use for it; without an ads manager
    // it is dropped.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRv(type, std::move(onCompleted), validate);
}

// Goes through the same call as watching and then charges one ticket. It relies on SetUpAds having
// enabled the button only with a ticket in stock.
void PopUpAds::SkipIt(AdsType type, AdsManager::Completion onCompleted, bool validate) {
    ShowRv(type, std::move(onCompleted), validate);
    if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->RemoveRessources(ResourceType::skipit, 1);
}

void PopUpAds::RecieveReward(bool status) {
    // A failed ad leaves the button usable for another try.
    if (status)
        if (engine::Button* watch = m_RVButton.Get()) watch->interactable = false;
}

void PopUpAds::OnDisable() { RemoveListeners(); }
