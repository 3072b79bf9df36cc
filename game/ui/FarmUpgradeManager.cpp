/*
 * Runs the farm menu: claiming the farmed stock, buying capacity and income upgrades, and raising
 * the farm's level. The menu's UpdateData is the full redraw; it takes the data from the farm
 * again, passes it to each row and ends in UpdateUI, which Update also calls by itself while the
 * farm is filling. Each purchase spends first, then changes the farm data, has the farm update and
 * save, and redraws last. Claims and row upgrades wait for a button animation, so their second
 * half (Claimed, Bought) runs from a callback.
 */
#include "game/ui/FarmUpgradeManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/play/ClickDetector.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/ui/FarmMarketKit.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiWidgets.h"
#include "game/world/FarmManager.h"
#include "game/world/QuestManager.h"
#include "library/core/TolvaneTools.h"

using namespace market_kit;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

const engine::Color white{1, 1, 1, 1};

std::string Short(float value, std::string_view first) { return UIManager::ConvertValue(value, "F2", first); }

}  // namespace

// --- rows ---

std::string_view FarmUpgradePropertyPanel::TypeName(UpgradeType type) {
    // The name goes into the analytics event names and fields, so changing a string here changes
    // what is reported.
    return type == UpgradeType::capacity ? "capacity" : "income";
}

// Returns a reference into the farm's own data, so UpgradeProperty in Bought changes the farm
// itself and not a copy.
FarmUpgradeProperty& FarmUpgradePropertyPanel::PropertyOf(FarmData& data, UpgradeType type) {
    return type == UpgradeType::capacity ? data.farmUpgradeData.capacity : data.farmUpgradeData.income;
}

void FarmUpgradePropertyPanel::Start() {
    if (engine::Button* button = buttonUpgrade.Get()) button->onClick.AddListener(*this, [this] { Upgrade(); });
}

// UpdateData has to come before CheckCost: it writes a price into the cost label, which CheckCost
// replaces with the maximum-level text when there is nothing left to buy. Null data is stored too,
// and the row then keeps its last texts.
void FarmUpgradePropertyPanel::SetData(FarmData* farmData) {
    _farmData = farmData;
    if (!farmData) return;
    const FarmUpgradeProperty& upgrade = PropertyOf(*farmData, type);
    UpdateData(upgrade);
    CheckCost(upgrade);
}

// The detector sits on the upgrade button itself; null when the button or the component is
// missing, and callers then skip it.
ClickDetector* FarmUpgradePropertyPanel::Detector() const {
    const engine::Button* button = buttonUpgrade.Get();
    return button ? button->GetComponent<ClickDetector>() : nullptr;
}

void FarmUpgradePropertyPanel::UpdateData(const FarmUpgradeProperty& upgrade) {
    const FarmData* data = _farmData.Get();
    if (!data) return;
    if (ClickDetector* detector = Detector()) detector->ressourceNeeded = upgrade.resourceTypeNeeded;
    SetText(Title, T(upgrade.Key));
    SetText(Level, T("LEVEL") + " " + std::to_string(upgrade.currentlvl) + "/" + std::to_string(upgrade.maxlvl));
    // Rounded with Whole just as in CheckCost and Bought, so the price shown, compared and paid is
    // the same number.
    SetText(CostText, Short(static_cast<float>(Whole(data->GetCost(upgrade))), "F0"));
    if (engine::Image* i = icon.Get()) i->sprite = upgrade.icon;
    if (engine::Image* i = iconResourceNeeded.Get()) i->sprite = IconOf(upgrade.resourceTypeNeeded);
    SetText(Desc, Describe(upgrade));
}

// Builds a heading, the current value and, below the maximum level, the next value in green. At
// the maximum there is no next level to ask for, so that case returns first.
std::string FarmUpgradePropertyPanel::Describe(const FarmUpgradeProperty& upgrade) const {
    const FarmData* data = _farmData.Get();
    if (!data) return {};
    const bool income = type == UpgradeType::income;
    const std::string head = T(income ? "FARM_MARKET_7" : "FARM_MARKET_8") + " ";
    const float value = data->GetValue(upgrade);
    if (upgrade.currentlvl >= upgrade.maxlvl)
        return head + T("BLACK_MARKET_14") + " " + Short(static_cast<float>(Whole(value)), "F0");
    // Income shows a decimal below 1000 (2.5 a minute), capacity none.
    const std::string current = income ? Short(value, "F1") : Short(static_cast<float>(Whole(value)), "F0");
    // The next value takes the same format as the current one: an income row going from 2.5 to 3
    // keeps one decimal in both.
    return head + T("BLACK_MARKET_15") + " " + current + " " + T("PLAYER_UPGRADE_MENU_21") + greenOpen +
           Short(data->NextPropertyLevelFloat(upgrade), income ? "F1" : "F0") + greenClose;
}

void FarmUpgradePropertyPanel::CheckCost(const FarmUpgradeProperty& upgrade) {
    const FarmData* data = _farmData.Get();
    engine::Button* button = buttonUpgrade.Get();
    engine::Text* cost = CostText.Get();
    if (!data) return;
    // Tested before the price, so that a full stock cannot switch on the button of a finished
    // upgrade.
    if (data->IsPropertyMaxLevel(upgrade)) {
        if (cost) {
            cost->SetText(T("PLAYER_UPGRADE_MENU_11"));
            cost->color = lockColor;
        }
        if (button) button->interactable = false;
        return;
    }
    const bool available = Available(upgrade.resourceTypeNeeded, Whole(data->GetCost(upgrade)));
    if (button) button->interactable = available;
    // The colour is set in both cases, since an earlier call may have left lockColor on the label.
    if (cost) cost->color = available ? white : lockColor;
}

// Only the start of a purchase: effects and the button animation. Nothing is spent until Bought.
void FarmUpgradePropertyPanel::Upgrade() {
    if (engine::ParticleSystem* fx = FX.Get()) fx->Play();
    // Blocks the detector while the press plays; Bought opens it again as its first step, whatever
    // the purchase then comes to.
    if (ClickDetector* detector = Detector()) detector->canClick = false;
    const AudioManager* audio = AudioManager::Instance();
    // The callback holds a handle, so a row destroyed during the animation buys nothing.
    ButtonPattern::Press(buttonUpgrade.Get(), HapticTypes::MediumImpact, audio ? audio->gemSound.Get() : nullptr,
                         [self = engine::Handle<FarmUpgradePropertyPanel>(this)] {
                             if (FarmUpgradePropertyPanel* row = self.Get()) row->Bought();
                         });
}

void FarmUpgradePropertyPanel::Bought() {
    if (ClickDetector* detector = Detector()) detector->canClick = true;
    const std::string typeName(TypeName(type));
    hoplark::HLFields fields{{"UpgradeType", typeName}};
    if (FarmData* data = _farmData.Get()) {
        FarmUpgradeProperty& upgrade = PropertyOf(*data, type);
        // Checked again here because presses can follow each other faster than the button's state
        // is redrawn; the level must not pass maxlvl.
        if (!data->IsPropertyMaxLevel(upgrade)) {
            // Read before UpgradeProperty changes the level, so that analytics reports the level,
            // value and cost the player bought from. An upgrade from 3 to 4 is reported as level
            // 3.
            const int level = upgrade.currentlvl;
            const float value = data->GetValue(upgrade);
            const float cost = data->GetCost(upgrade);
            ResourcesManager* wallet = ResourcesManager::Instance();
            // The spend takes all or nothing, so the level, the quest progress and the detailed
            // fields below depend on its success.
            if (wallet && wallet->SpendRessources({{upgrade.resourceTypeNeeded, Whole(cost)}})) {
                TolvaneAnalytics::CustomEvent("Upgrade Farm - " + typeName, static_cast<float>(level));
                fields["Level"] = std::to_string(level);
                fields["Value"] = FloatText(value);
                fields["Cost"] = FloatText(cost);
                data->UpgradeProperty(upgrade);
                if (QuestManager* quests = QuestManager::Instance())
                    quests->UpdateQuestProgress(type == UpgradeType::income ? Quest::QuestType::UpgradeFarmIncome
                                                                            : Quest::QuestType::UpgradeFarmCapacity,
                                                eRat::Base_Normal, 1);
            } else {
                engine::Log::Warning("Upgrade Farm " + typeName + ": the stock does not cover " +
                                     std::to_string(Whole(cost)));
            }
        }
    }
    const FarmUpgradeManager* menu = farmUpgradeManager.Get();
    // Comes after the upgrade, so that the farm works with the new value and saves it.
    if (FarmManager* farm = menu ? menu->farmManager.Get() : nullptr) farm->UpdateAndSave();
    // Level, Value and Cost are in the fields only after a paid upgrade; otherwise just
    // UpgradeType is sent.
    TolvaneAnalytics::CustomEvent("Upgrade Farm", fields);
    // Redraws the whole menu, because the spend can change what the other row can afford.
    if (FarmUpgradeManager* m = farmUpgradeManager.Get()) m->UpdateData();
}

// --- menu ---

void FarmUpgradeManager::Start() {
    if (FarmManager* farm = farmManager.Get()) farmData = farm->Data();
    // Clears a button before binding it, so that one press runs its operation once. `op` is
    // captured by value, as the lambda outlives this call.
    const auto bind = [this](const engine::Handle<engine::Button>& button, void (FarmUpgradeManager::*op)()) {
        if (engine::Button* b = button.Get()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(*this, [this, op] { (this->*op)(); });
        }
    };
    bind(ClaimButton, &FarmUpgradeManager::Claim);
    bind(CloseButton, &FarmUpgradeManager::CloseMenu);
    bind(UpgradeFarmButton, &FarmUpgradeManager::UpgradeFarm);
}

void FarmUpgradeManager::Update() {
    const FarmManager* farm = farmManager.Get();
    // Between full redraws only the stock text and its bar need to follow the farm, and only while
    // it is filling.
    if (farm && farm->isActive && !farm->isFull) UpdateUI();
}

void FarmUpgradeManager::UpdateData() {
    FarmManager* farm = farmManager.Get();
    FarmData* data = farm ? farm->Data() : nullptr;
    // Stored even when null, so that UpdateUI and UpgradeFarm do not work on the data of an
    // earlier farm.
    farmData = data;
    SetText(stockMeat, Counter(ResourceType::meat));
    SetText(stockCrystal, Counter(ResourceType::crystal));
    // The wallet counters above need no farm and are written in any case; everything below does.
    if (!data) return;
    if (engine::Image* i = farmedResourceIcon.Get()) i->sprite = IconOf(data->resourceToFarm);
    SetText(farmTitle, T("FARM_MARKET_3"));
    SetText(farmMainTitle, T(data->Key));
    SetText(farmDesc, "Income and limit x2");

    const FarmLevelProperty& level = data->farmLevelData;
    SetText(farmSubLvl, std::to_string(level.currentSublvl) + "/" + FloatText(level.subLevelRequiered));
    SetFill(farmSubLvlFill, static_cast<float>(level.currentSublvl), level.subLevelRequiered);
    // Claiming opens with the first income upgrade or at level 2: a level 1 farm with income at 0
    // keeps the button off.
    if (engine::Button* claim = ClaimButton.Get())
        claim->interactable = level.currentlvl >= 2 || data->farmUpgradeData.income.currentlvl > 0;

    const int price = Whole(level.upgradeCost);
    const bool lastLevel = level.currentlvl >= level.maxlvl;
    // Shown once the sub-levels are complete and a level remains: 5 of 5 at level 1 of 3 shows it,
    // 5 of 5 at level 3 of 3 does not. Being able to pay only decides whether it can be pressed.
    SetButtonShown(UpgradeFarmButton, level.subLevelRequiered <= static_cast<float>(level.currentSublvl) && !lastLevel);
    if (engine::Button* b = UpgradeFarmButton.Get()) b->interactable = Available(level.resourceTypeNeeded, price);
    SetText(upgradeFarmCost, std::to_string(price));
    if (engine::Image* i = iconResourceNeeded.Get()) i->sprite = IconOf(level.resourceTypeNeeded);
    // A farm with a single level has nothing to raise, so its level panel is hidden.
    SetActive(FarmLevelPanel, level.maxlvl > 1);

    // The left row lights the current level and the right row the one after it: at level 1 of 3
    // that is one star and two stars.
    Stars(iconLeftStart.Get(), level.maxlvl, level.currentlvl, unlockStar);
    Stars(iconRightStart.Get(), level.maxlvl, level.currentlvl + 1, unlockStar);

    for (const auto& row : property)
        if (FarmUpgradePropertyPanel* r = row.Get()) r->SetData(data);
    UpdateUI();
}

void FarmUpgradeManager::UpdateUI() {
    const FarmManager* farm = farmManager.Get();
    const FarmData* data = farmData.Get();
    if (!farm || !data) return;
    const float capacity = data->GetValue(data->farmUpgradeData.capacity);
    const float stock = farm->currentMeat;
    // Decimals show only while the stock is growing: 3.257 reads 3.26 then, and 3 when the farm is
    // not active.
    const bool whole = stock >= capacity || !farm->isActive;
    if (engine::Text* t = farmedMeat.Get()) t->SetText(FormatNumber(stock, whole ? "F0" : "F2") + "/" + FloatText(capacity));
    SetFill(farmMeatFill, stock, capacity);
}

void FarmUpgradeManager::Claim() {
    engine::Button* button = ClaimButton.Get();
    // No button means no animation to wait for, so the claim is made at once.
    if (!button) {
        Claimed();
        return;
    }
    // Prevents a second press from starting another claim during the bounce.
    button->interactable = false;
    engine::Transform* t = button->transform();
    TolvaneTools::Bounce(t, t->localScale() * bounceScale, bounceHalf, bounceHalf, 0, {},
                         [self = engine::Handle<FarmUpgradeManager>(this)] {
                             if (FarmUpgradeManager* menu = self.Get()) menu->Claimed();
                         });
}

void FarmUpgradeManager::Claimed() {
    // Only undoes the lock from Claim; UpdateData below then sets the state the farm's levels call
    // for.
    if (engine::Button* button = ClaimButton.Get()) button->interactable = true;
    HapticManager::Haptic(HapticTypes::MediumImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
    // Must come before UpdateData, so that the stock, the bar and the counters are read after the
    // claim.
    if (FarmManager* farm = farmManager.Get()) farm->Claim();
    UpdateData();
}

void FarmUpgradeManager::UpgradeFarm() {
    FarmData* data = farmData.Get();
    if (!data) return;
    FarmLevelProperty& level = data->farmLevelData;
    // The button shows only then; a press that comes anyway must not pass the last designed level.
    if (static_cast<float>(level.currentSublvl) < level.subLevelRequiered || level.currentlvl >= level.maxlvl) return;
    const int price = Whole(level.upgradeCost);
    ResourcesManager* wallet = ResourcesManager::Instance();
    // Paid before the level changes. On failure the farm stays as it was, and the redraw brings
    // the button in line with the real stock.
    if (!wallet || !wallet->SpendRessources({{level.resourceTypeNeeded, price}})) {
        engine::Log::Warning("Upgrade Farm level: the stock does not cover " + std::to_string(price));
        UpdateData();
        return;
    }
    HapticManager::Haptic(HapticTypes::MediumImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
    // Changes the farm data in place, so `level` may hold new numbers from here on; `price` was
    // taken earlier.
    data->IncreaseFarmLevel();
    // The new level's income and capacity count at once.
    if (FarmManager* farm = farmManager.Get()) farm->UpdateAndSave();
    // Last, so that the stars, the next price and the rows are drawn from the raised level.
    UpdateData();
}

// The hub closes the menu and is told which farm it belonged to; without a hub nothing happens.
void FarmUpgradeManager::CloseMenu() {
    if (UIManager* hub = UIManager::Instance()) hub->ActivateFarmMenu(false, farmManager.Get());
}
