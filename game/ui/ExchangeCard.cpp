/*
 * Fills a shop card with its price and reward and trades one for the other. SetUpData runs at
 * Start and on enabling: it works out the reward through ScaledAmount, stores it in
 * _ressourceToReceive and writes the texts and the icon, so Exchange pays out the amount last set
 * up. Exchange takes the price first; only then does the reward reach Receive, through the reward
 * pop-up when there is a UIManager and directly otherwise. The managers are looked up at each use,
 * and each may be absent.
 */
#include "game/ui/ExchangeCard.h"

#include <array>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/IAPManager.h"
#include "game/ui/IAPPanelManager.h"
#include "game/ui/UIManager.h"

namespace {

// Each table is keyed by the card's price, so a card priced outside its table keeps its designed
// amount. Here a price of 100 buys 800 gems.
constexpr std::array<std::pair<int, float>, 3> gemsByPrice{{{25, 150}, {100, 800}, {250, 2100}}};
// Multiples of the shop's progress-scaled meat and claws.
constexpr std::array<std::pair<int, float>, 3> progressByPrice{{{25, 1}, {100, 5}, {250, 15}}};
// Shares of the next level's experience requirement.
constexpr std::array<std::pair<int, float>, 3> xpByPrice{{{50, 0.06f}, {200, 0.3f}, {500, 0.8f}}};

// Gives a pointer so that a missing price shows as null. Table and loop entries are bound by
// reference; with a copy the returned pointer would dangle.
template <size_t N>
const float* Find(const std::array<std::pair<int, float>, N>& table, int price) {
    for (const auto& [p, v] : table)
        if (p == price) return &v;
    return nullptr;
}

}  // namespace

// The fragment kinds differ twice: SetUpData hides their card until the unlock key exists, and
// Receive leaves the shop menu's tab alone.
bool ExchangeCard::isFragment() const {
    switch (ressourceToRecieve) {
        case ResourceType::whiteFragment:
        case ResourceType::blueFragment:
        case ResourceType::greenFragment:
        case ResourceType::purpleFragment:
        case ResourceType::redFragment: return true;
        default: return false;
    }
}

// Each kind falls through to `design` when its data or its price is missing. A scaled result
// replaces `design` instead of multiplying it, so SetUpData can store it in the very field it
// passes in and call again without the amount growing.
float ExchangeCard::ScaledAmount(ResourceType kind, int price, float design, int level) {
    if (kind == ResourceType::gems) {
        if (const float* gems = Find(gemsByPrice, price)) return *gems;
    }
    if (kind == ResourceType::meat || kind == ResourceType::claws) {
        const IAPManager* shop = IAPManager::Instance();
        const float* times = Find(progressByPrice, price);
        // With a progress figure of 40 meat, a price of 100 gives 40 * 5 = 200.
        if (shop && times) return (kind == ResourceType::meat ? shop->meatGivenProgress : shop->clawsGivenProgress) * *times;
    }
    if (kind == ResourceType::xp) {
        const float* share = Find(xpByPrice, price);
        const GameManager* hub = GameManager::Instance();
        const GameData* data = hub ? hub->GetGameData() : nullptr;
        // At level 3 with levels[4].xpRequired at 1000, a price of 200 gives 1000 * 0.3 = 300. At
        // the last level there is no next entry and `design` stands.
        const int next = level + 1;
        if (share && data && next >= 0 && next < static_cast<int>(data->levels.size()))
            return static_cast<float>(data->levels[static_cast<size_t>(next)].xpRequired) * *share;
    }
    return design;
}

void ExchangeCard::Start() {
    if (engine::Button* button = exchangeButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &ExchangeCard::Exchange);
    }
    SetUpData();
}

// Progress can have moved while the card was disabled, so the reward is worked out anew.
void ExchangeCard::OnEnable() { SetUpData(); }

void ExchangeCard::SetUpData() {
    const GameManager* hub = GameManager::Instance();
    const GameData* data = hub ? hub->GetGameData() : nullptr;
    // Without game data the level counts as 0, which does no harm: only xp uses the level, and it
    // needs the same data.
    _ressourceToReceive =
        ScaledAmount(ressourceToRecieve, _ressourceToExchange, _ressourceToReceive, data ? data->CurrentLevel() : 0);
    if (engine::Text* t = ressourceToExchangeText.Get())
        t->SetText(UIManager::ConvertValue(static_cast<float>(_ressourceToExchange), "F2", "F0"));
    if (engine::Text* t = ressourceToRecieveText.Get()) t->SetText(UIManager::ConvertValue(_ressourceToReceive, "F2", "F0"));
    const ResourcesManager* wallet = ResourcesManager::Instance();
    if (engine::Image* image = ressourceToExchangeImage.Get(); image && wallet && wallet->data)
        image->sprite = wallet->data->GetIcon(ressourceToExchange);
    // A fragment card waits until that fragment has been found.
    if (isFragment())
        gameObject()->SetActive(Prefs().HasKey(PrefKey("resourceUnlocked", ToString(ressourceToRecieve))));
}

void ExchangeCard::Exchange() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    // The spend is both the check and the payment, so nothing below it runs unpaid.
    if (!wallet || !wallet->SpendRessources({{ressourceToExchange, _ressourceToExchange}})) {
        engine::Log::Info("ExchangeCard: the stock does not cover the price");
        if (UIManager* hub = UIManager::Instance()) hub->ActivatePopUpIAP(true, PopUpIAP::PopUpIAPType::crystals);
        return;
    }
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
    // The reward is credited from the pop-up by value: the price is already taken, the card may be gone.
    const ResourceType kind = ressourceToRecieve;
    const float amount = _ressourceToReceive;
    const bool fragment = isFragment();
    if (UIManager* hub = UIManager::Instance())
        hub->ShowPopUpReward(kind, amount, [kind, amount, fragment] { Receive(kind, amount, fragment); },
                             hub->UnpauseAfterReward());
    else
        Receive(kind, amount, fragment);
}

// Credits the card's reward without taking the price; Exchange calls Receive itself.
void ExchangeCard::ReceiveRessources() { Receive(ressourceToRecieve, _ressourceToReceive, isFragment()); }

// Static, so that it can run after the card is gone. It credits whole units: 0.06 of 1020 xp is
// 61.2 and is credited as 61.
void ExchangeCard::Receive(ResourceType kind, float amount, bool fragment) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->gemSound);
    if (ResourcesManager* wallet = ResourcesManager::Instance())
        wallet->AddRessources(kind, static_cast<float>(engine::Math::RoundToInt(amount)));
    // A fragment exchange keeps the fragment tab open.
    if (!fragment)
        if (IAPPanelManager* menu = IAPPanelManager::Instance()) menu->UpdateData(IAPPanelManager::IAPPanelType::mainPanel);
}
