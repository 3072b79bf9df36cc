/*
 * Runs the market menus: one templated menu and its boost rows hold the shared flow, and the type
 * K supplies what differs between the black market and the mini-robot market. The menu's
 * UpdateData draws stock, level and stars, then passes the data to its rows through SetData. A
 * press on a row starts a bounce, and Bought makes the purchase when the bounce calls back, then
 * has the menu redraw. UpgradeBM raises the market level and ends in the same redraw.
 */
#include "game/ui/BMUpgradeManager.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/play/ClickDetector.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/ui/BMManager.h"
#include "game/ui/FarmMarketKit.h"
#include "game/ui/MRUpgradeManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiWidgets.h"

using namespace market_kit;

namespace {

const engine::Color white{1, 1, 1, 1};

// With 12.5, twoDecimals gives 12.50. The plain form leaves the switch and ends in FloatText, as
// would a value outside the enum.
std::string Number(float value, MarketRowWording::Number form) {
    switch (form) {
        case MarketRowWording::Number::twoDecimals: return FormatNumber(value, "F2");
        case MarketRowWording::Number::whole: return std::to_string(engine::Math::RoundToInt(value));
        case MarketRowWording::Number::plain: break;
    }
    return FloatText(value);
}

}  // namespace

// --- the black market's side ---

std::string_view BlackMarketMenu::TypeName(UpgradeType type) {
    // Indexed by the enum's number, so the order must match UpgradeType: criticDamage is 5 and
    // takes the sixth entry. The names become part of analytics events and log lines, so a changed
    // spelling changes the event name too.
    static constexpr std::array<std::string_view, typeCount> names = {
        "speed", "damage", "health", "shield", "criticDamageRate", "criticDamage", "xp", "ennemiesDamage",
        "ennemiesHealth", "minePower"};
    const auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : std::string_view("unknown");
}

// Picks the boost by the enum's number, so All() has to list the boosts in UpgradeType order. A
// number past the end gives the first boost, which needs the list to hold at least one.
BMUpgradeProperty& BlackMarketMenu::BoostOf(BMData& data, UpgradeType type) {
    auto all = data.bmUpgradeData.All();
    const auto i = static_cast<size_t>(type);
    return *all[i < all.size() ? i : 0];
}

BMData* BlackMarketMenu::FromHub() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetBMData() : nullptr;
}

std::string BlackMarketMenu::MenuTitle(const BMData&) { return T("BLACK_MARKET_2"); }
std::string BlackMarketMenu::MenuDescription() { return "New Upgrades, Damage Power + 10%"; }

// The braces fill MarketRowWording in order: lead key, current form, percent sign, next format,
// form at the maximum. An empty next format sends Describe to NextPropertyLevelNotRounded.
MarketRowWording BlackMarketMenu::Wording(UpgradeType type) {
    using N = MarketRowWording::Number;
    switch (type) {
        case UpgradeType::speed:
        case UpgradeType::health:
        case UpgradeType::shield: return {"BLACK_MARKET_15", N::plain, false, "", N::whole};
        case UpgradeType::damage: return {"BLACK_MARKET_15", N::plain, true, "", N::whole};
        case UpgradeType::criticDamage: return {"BLACK_MARKET_15", N::twoDecimals, false, "F2", N::whole};
        default: return {"BLACK_MARKET_15", N::plain, true, "F1", N::whole};
    }
}

void BlackMarketMenu::SendLevelEvent(const std::string& event, float value) { TolvaneAnalytics::CustomEvent(event, value); }
void BlackMarketMenu::SendFieldsEvent(const std::string& event, const hoplark::HLFields& fields) {
    TolvaneAnalytics::CustomEvent(event, fields);
}

void BlackMarketMenu::ApplyEffect(UpgradeType type) {
    switch (type) {
        case UpgradeType::speed:
            if (MovementController* movement = MovementController::Instance()) movement->LoadSpeedData();
            break;
        // The equipped weapon is set up again after the damage boost has risen. It is looked up
        // through GameManager, so both instances must exist.
        case UpgradeType::damage:
            if (WeaponManager* weapon = WeaponManager::Instance(); weapon && GameManager::Instance())
                weapon->ChangeAndSetUpWeapon(GameManager::Instance()->LoadEquipedWeapon());
            break;
        case UpgradeType::health:
        case UpgradeType::shield:
            if (PlayerStates* states = PlayerStates::Instance()) states->LoadStatesData();
            break;
        default: break;
    }
}

void BlackMarketMenu::Close(BMManager* manager) {
    if (UIManager* hub = UIManager::Instance()) hub->ActivateBMMenu(false, manager);
}

void BlackMarketMenu::Refresh(BMManager* manager) {
    if (manager) manager->SetUpData();
}

// --- rows ---

template <class K>
void MarketUpgradeRow<K>::Start() {
    if (engine::Button* button = buttonUpgrade.Get()) button->onClick.AddListener(*this, [this] { Upgrade(); });
}

// The menu calls this for each row on every redraw. The data is stored first because UpdateData,
// Describe and CheckCost read it back through marketData. They get a copy of the boost, so drawing
// leaves the stored one alone.
template <class K>
void MarketUpgradeRow<K>::SetData(Data* data) {
    marketData = data;
    if (!data) return;
    const Boost copy = K::BoostOf(*data, type);
    UpdateData(copy);
    CheckCost(copy);
}

// A boost goes on sale once the market level reaches its requirement: with 3 required, level 2
// shows the lock panel and level 3 the button. Texts, price and icons are filled in either way.
template <class K>
void MarketUpgradeRow<K>::UpdateData(const Boost& boost) {
    const Data* data = marketData.Get();
    if (!data) return;
    const int marketLevel = Data::Levels::MarketLevel();
    const bool onSale = marketLevel >= boost.marquetLvlRequiere;
    SetButtonShown(buttonUpgrade, onSale);
    SetActive(LockPanel, !onSale);
    if (!onSale) {
        const int required = boost.marquetLvlRequiere;
        // With 3 required and a maxlvl of 5, Stars gets 3 and 3 when lightAllLockStars is set,
        // otherwise 5 and 3.
        const int shown = K::lightAllLockStars ? required : K::LevelOf(*data).maxlvl;
        Stars(StarsLockPanel.Get(), shown, required, unlockStar);
    }
    SetText(Title, T(boost.Key));
    SetText(Level, T("LEVEL") + " " + std::to_string(boost.CurrentLevel()) + "/" + std::to_string(boost.MaxLevel()));
    // The price passes through Whole here, in CheckCost and in Bought, so display, test and
    // payment start from the same integer.
    SetText(CostText, UIManager::ConvertValue(static_cast<float>(Whole(data->GetCost(boost))), "F2", "F0"));
    if (engine::Image* i = icon.Get()) i->sprite = boost.icon;
    if (engine::Image* i = iconResourceNeeded.Get()) i->sprite = IconOf(boost.resourceTypeNeeded);
    SetText(Desc, Describe(boost));
}

// Builds the sentence from the boost's name, a lead text, the current value and the next value in
// green. At the maximum level there is no next value, so it ends after the current one. On a
// percent row the sign follows both numbers.
template <class K>
std::string MarketUpgradeRow<K>::Describe(const Boost& boost) const {
    const Data* data = marketData.Get();
    const MarketRowWording w = K::Wording(type);
    const float cur = boost.CurrentValue();
    const std::string head = T(boost.Key) + " ";
    const std::string percent = w.percent ? "%" : "";
    if (boost.CurrentLevel() >= boost.MaxLevel())
        return head + T("BLACK_MARKET_14") + " " + Number(cur, w.atMax) + percent;
    const std::string next = !data                 ? std::string()
                             : w.nextFormat.empty() ? data->NextPropertyLevelNotRounded(boost, "")
                                                    : data->NextPropertyLevel(boost, w.nextFormat);
    return head + T(w.lead) + " " + Number(cur, w.current) + (w.percent ? "% " : " ") + T("PLAYER_UPGRADE_MENU_21") +
           greenOpen + next + percent + greenClose;
}

// Must run after UpdateData, because at the maximum level it overwrites the price written there
// with a fixed text and turns the button off. Below the maximum, the stock decides whether the
// button works and which colour the price has.
template <class K>
void MarketUpgradeRow<K>::CheckCost(const Boost& boost) {
    const Data* data = marketData.Get();
    engine::Button* button = buttonUpgrade.Get();
    engine::Text* cost = CostText.Get();
    if (!data) return;
    if (data->IsPropertyMaxLevel(boost)) {
        if (cost) {
            cost->SetText(T("PLAYER_UPGRADE_MENU_11"));
            cost->color = lockColor;
        }
        if (button) button->interactable = false;
        return;
    }
    const bool available = Available(boost.resourceTypeNeeded, Whole(data->GetCost(boost)));
    if (button) button->interactable = available;
    if (cost) cost->color = available ? white : lockColor;
    if (ClickDetector* detector = Detector()) detector->ressourceNeeded = boost.resourceTypeNeeded;
}

template <class K>
ClickDetector* MarketUpgradeRow<K>::Detector() const {
    const engine::Button* button = buttonUpgrade.Get();
    return button ? button->GetComponent<ClickDetector>() : nullptr;
}

// Only starts a purchase; nothing is paid until the bounce ends. canClick stays off until Bought
// sets it again. The callback holds a handle instead of a bare pointer, so a row that is gone by
// then is skipped.
template <class K>
void MarketUpgradeRow<K>::Upgrade() {
    if (engine::ParticleSystem* fx = FX.Get()) fx->Play();
    if (ClickDetector* detector = Detector()) detector->canClick = false;
    const AudioManager* audio = AudioManager::Instance();
    ButtonPattern::Press(buttonUpgrade.Get(), HapticTypes::MediumImpact, audio ? audio->gemSound.Get() : nullptr,
                         [self = engine::Handle<MarketUpgradeRow>(this)] {
                             if (MarketUpgradeRow* row = self.Get()) row->Bought();
                         });
}

// Level and stock are tested again here, at the moment of payment, because they may have changed
// since the row was drawn. SpendRessources is the gate: the boost rises only when it returns true.
template <class K>
void MarketUpgradeRow<K>::Bought() {
    if (ClickDetector* detector = Detector()) detector->canClick = true;
    const std::string typeName(K::TypeName(type));
    engine::Log::Info("Upgrade " + std::string(K::name) + typeName);
    hoplark::HLFields fields{{"UpgradeType", typeName}};
    if (Data* data = marketData.Get()) {
        // A reference this time, unlike the copy in SetData, because UpgradeProperty has to change
        // the stored boost.
        Boost& boost = K::BoostOf(*data, type);
        if (!data->IsPropertyMaxLevel(boost)) {
            // Level, price and next value are read before UpgradeProperty, since afterwards they
            // would describe the following step. Going from level 2 to 3 is reported as level 2
            // with the price of that step.
            const int level = boost.CurrentLevel();
            const int cost = Whole(data->GetCost(boost));
            ResourcesManager* wallet = ResourcesManager::Instance();
            if (wallet && wallet->SpendRessources({{boost.resourceTypeNeeded, cost}})) {
                K::SendLevelEvent("Upgrade " + std::string(K::name) + " - " + typeName, static_cast<float>(level));
                fields["Level"] = std::to_string(level);
                fields["Value"] = data->NextPropertyLevel(boost, "F2");
                fields["Cost"] = FloatText(data->GetCost(boost));
                data->UpgradeProperty(boost);
                // Follows UpgradeProperty so that the reload picks up the new value. When
                // effectOnEveryPress is set, the call further down replaces this one and runs even
                // if nothing was bought.
                if constexpr (!K::effectOnEveryPress) K::ApplyEffect(type);
            } else {
                engine::Log::Warning("Upgrade " + std::string(K::name) + typeName + ": the stock does not cover " +
                                     std::to_string(cost));
            }
        }
    }
    if constexpr (K::effectOnEveryPress) K::ApplyEffect(type);
    // Sent for unpaid presses as well, then with UpgradeType alone; Level, Value and Cost are
    // added only for a purchase.
    K::SendFieldsEvent("Upgrade " + std::string(K::name), fields);
    // Redraws the whole menu and not just this row, because the spent resource may have put other
    // rows or the level-up out of reach.
    if (auto* menu = upgradeManager.Get()) menu->UpdateData();
}

// --- menus ---

template <class K>
typename K::Data* MarketUpgradeMenu<K>::TakeData() {
    // Data already assigned to the menu wins. While the handle is empty, each call asks the hub
    // again, so data that appears after Start is still found.
    if (!marketData) marketData = K::FromHub();
    return marketData.Get();
}

template <class K>
void MarketUpgradeMenu<K>::Start() {
    TakeData();
    if (engine::Button* b = UpgradeBMButton.Get()) {
        // Clearing first leaves a single listener, so one press runs the action once. It also
        // drops listeners added elsewhere before Start.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [this] { UpgradeBM(); });
    }
    if (engine::Button* b = CloseButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [this] { CloseMenu(); });
    }
    UpdateData();
}

// Stored amounts are drawn before the null check, so they show even without market data.
// Everything after it depends on the market level.
template <class K>
void MarketUpgradeMenu<K>::UpdateData() {
    Data* data = TakeData();
    SetText(stockMeat, Counter(ResourceType::meat));
    SetText(stockCrystal, Counter(ResourceType::crystal));
    SetText(stockClaws, Counter(ResourceType::claws));
    if (!data) return;
    const auto& level = K::LevelOf(*data);
    SetText(Title, K::MenuTitle(*data));
    SetText(Desc, K::MenuDescription());
    const int done = level.CurrentSubLevel();
    const int required = level.CurrentSubLevelRequiered();
    SetText(SubLvl, std::to_string(done) + "/" + std::to_string(required));
    SetFill(SubLvlFill, static_cast<float>(done), static_cast<float>(required));

    const int marketLevel = level.CurrentLevel();
    const int price = Whole(level.upgradeCost);
    // Showing the button and being able to pay are separate: at 4/5 sub-levels it is hidden, at
    // 5/5 it shows unless the market is at maxlvl, and the stock only decides whether it can be
    // pressed.
    SetButtonShown(UpgradeBMButton, done >= required && marketLevel < level.maxlvl);
    if (engine::Button* b = UpgradeBMButton.Get()) b->interactable = Available(level.resourceTypeNeeded, price);
    SetText(upgradeBMCost, std::to_string(price));
    if (engine::Image* i = iconResourceNeeded.Get()) i->sprite = IconOf(level.resourceTypeNeeded);

    // The left row stands for the current level and the right one for the next: at level 2 they
    // get 2 and 3 stars.
    Stars(iconLeftStart.Get(), level.maxlvl, marketLevel, unlockStar);
    Stars(iconRightStart.Get(), level.maxlvl, marketLevel + 1, unlockStar);

    // Each row compares its requirement with the market level again, so a level-up unlocks rows
    // through this loop.
    for (const auto& row : property)
        if (auto* r = row.Get()) r->SetData(data);
    K::Refresh(marketManager.Get());
}

// Progress and maximum level are tested before payment, so nothing is spent on a level that cannot
// be raised. A refused payment changes nothing but still redraws, which brings the button back in
// line with the stock.
template <class K>
void MarketUpgradeMenu<K>::UpgradeBM() {
    Data* data = TakeData();
    if (!data) return;
    const auto& level = K::LevelOf(*data);
    // The button shows only then; a press that comes anyway must not raise the market past its tables.
    if (level.CurrentSubLevel() < level.CurrentSubLevelRequiered() || level.CurrentLevel() >= level.maxlvl) return;
    ResourcesManager* wallet = ResourcesManager::Instance();
    const int price = Whole(level.upgradeCost);
    if (!wallet || !wallet->SpendRessources({{level.resourceTypeNeeded, price}})) {
        engine::Log::Warning("Upgrade " + std::string(K::name) + " level: the stock does not cover " +
                             std::to_string(price));
        UpdateData();
        return;
    }
    HapticManager::Haptic(HapticTypes::MediumImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
    // Comes after the payment and before the redraw, which reads the new level for the stars, the
    // next price and the row locks.
    K::IncreaseLevel(*data);
    UpdateData();
}

template <class K>
void MarketUpgradeMenu<K>::CloseMenu() {
    K::Close(marketManager.Get());
}

// The template bodies are in this source file, so other files get them from these instantiations.
// Another market type would need its own pair here.
template class MarketUpgradeRow<BlackMarketMenu>;
template class MarketUpgradeMenu<BlackMarketMenu>;
template class MarketUpgradeRow<MiniRobotMarketMenu>;
template class MarketUpgradeMenu<MiniRobotMarketMenu>;
