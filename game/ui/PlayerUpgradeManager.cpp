/*
 * Fills the rows of the player upgrade menu and carries out a purchase. The menu's refresh passes
 * the player data to each row, which writes its labels first and then decides from the stock
 * whether its button works. A press locks the click detector, plays the bounce, then pays, raises
 * the level, reports missions and quests, reapplies the changed stat and refreshes the whole menu.
 * All rows draw on one wallet, so one purchase can change what the others can afford. Prices are
 * made whole by the same rounding when checked and when spent.
 */
#include "game/ui/PlayerUpgradeManager.h"

#include <array>
#include <optional>

#include "engine/core/Log.h"
#include "game/play/AttackRange.h"
#include "game/play/CameraController.h"
#include "game/play/ClickDetector.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/state/DataFunctions.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/RemoteConfigManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiWidgets.h"
#include "game/world/QuestManager.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/TutorialManager.h"

using UpgradeType = PlayerUpgradePropertyPanel::UpgradeType;

namespace {

// This preference is written after the first paid damage upgrade; its presence alone keeps the
// tutorial hand from being shown again.
constexpr const char* tutoUpgradeKey = "TutoUpgrade";
// Rich-text tags around the next value; the opening tag carries its own leading space, so callers
// add none before it.
constexpr const char* greenOpen = " <color=#00FF00>";
constexpr const char* greenClose = "</color>";
const engine::Color white{1, 1, 1, 1};

// Looks a key up in the default localization table.
std::string T(const std::string& key) { return Localization::GetText(key, Localization::defaultTable); }

// The tutorial's hand on the damage row, until the first damage upgrade.
void TutorialHand(bool shown) {
    if (const TutorialManager* tuto = TutorialManager::Instance())
        if (engine::GameObject* hand = tuto->TutoUpgradeButtonMenu.Get()) hand->SetActive(shown);
}

// Null when either the manager or its data is absent; callers must test the result.
RessourcesData* Wallet() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    return wallet ? wallet->data.Get() : nullptr;
}

// With no wallet nothing counts as affordable, so the buttons stay disabled.
bool Available(ResourceType type, int amount) {
    const RessourcesData* data = Wallet();
    return data && data->AreRessourcesAvailable(type, static_cast<float>(amount));
}

std::string Counter(float value) { return UIManager::ConvertValue(value, "F2", "F0"); }

// These four setters skip a widget that is not assigned, so a row may leave out parts of its
// layout.
void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void SetColor(const engine::Handle<engine::Text>& label, const engine::Color& color) {
    if (engine::Text* t = label.Get()) t->color = color;
}

void SetSprite(const engine::Handle<engine::Image>& image, const std::string& sprite) {
    if (engine::Image* i = image.Get()) i->sprite = sprite;
}

void SetInteractable(const engine::Handle<engine::Button>& button, bool on) {
    if (engine::Button* b = button.Get()) b->interactable = on;
}

// Pairs each upgrade with its quest kind. A value outside the enum gives nullopt, which makes the
// purchase skip the quest report.
std::optional<Quest::QuestType> QuestKind(UpgradeType type) {
    using QT = Quest::QuestType;
    switch (type) {
        case UpgradeType::damage: return QT::UpgradePlayerDamage;
        case UpgradeType::speed: return QT::UpgradePlayerMaxSpeed;
        case UpgradeType::multipleTarget: return QT::UpgradePlayerGroupAttack;
        case UpgradeType::attackRadius: return QT::UpgradePlayerAttackRadius;
        case UpgradeType::capacity: return QT::UpgradePlayerCapacity;
        case UpgradeType::maxHealth: return QT::UpgradePlayerMaxHealth;
        case UpgradeType::healthRegeneration: return QT::UpgradePlayerHealthRegeneration;
        case UpgradeType::shield: return QT::UpgradePlayerMaxShield;
        case UpgradeType::shieldRegeneration: return QT::UpgradePlayerShieldRegeneration;
    }
    return std::nullopt;
}

}  // namespace

std::string_view PlayerUpgradePropertyPanel::TypeName(UpgradeType type) {
    // The order must match the enum values, since the type is used as the index: 3 gives
    // attackRadius. These names also go into the log and the analytics event.
    static constexpr std::array<std::string_view, upgradeTypeCount> names = {
        "damage", "speed", "multipleTarget", "attackRadius", "capacity", "maxHealth", "healthRegeneration",
        "shield", "shieldRegeneration"};
    // The unsigned cast lets one comparison cover both ends: -1 becomes a huge index and yields
    // unknown.
    const auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : std::string_view("unknown");
}

// Returns a reference into the given data, not a copy, so raising the level through it changes the
// player's own record. The data must outlive the reference.
UpgradeProperty& PlayerUpgradePropertyPanel::PropertyOf(PlayerUpgradeData& data, UpgradeType type) {
    switch (type) {
        case UpgradeType::speed: return data.speed;
        case UpgradeType::multipleTarget: return data.multipleTarget;
        case UpgradeType::attackRadius: return data.attackRadius;
        case UpgradeType::capacity: return data.capacity;
        case UpgradeType::maxHealth: return data.maxHealth;
        case UpgradeType::healthRegeneration: return data.healthRegeneration;
        case UpgradeType::shield: return data.shield;
        case UpgradeType::shieldRegeneration: return data.shieldRegeneration;
        // Damage leaves the switch and shares the final return with values outside the enum, so
        // there is always a property to refer to.
        case UpgradeType::damage: break;
    }
    return data.damage;
}

bool PlayerUpgradePropertyPanel::UseFragments() { return RemoteConfigManager::Values().useFragments; }

std::vector<ResourceCost> PlayerUpgradePropertyPanel::CostsOf(const UpgradeProperty& property) {
    // The main price comes first and is rounded, so 12.6 is charged as 13. Extras are rounded one
    // by one, not as a sum.
    std::vector<ResourceCost> costs{{property.resourceTypeNeeded, WholeCost(property.upgradeCost())}};
    if (UseFragments() && DataFunctions::DoesLevelRequireSpecialResources(property)) {
        for (const SpecialLevelsResourcesNeeded& extra : DataFunctions::GetResourcesNeededForLevel(property))
            costs.push_back({extra.ressourceType, WholeCost(extra.ressourceAmount)});
    }
    return costs;
}

void PlayerUpgradePropertyPanel::Start() {
    // Subscribed once here and not on each refresh; otherwise one click would start several
    // upgrades.
    if (engine::Button* button = buttonUpgrade.Get()) button->onClick.AddListener(*this, [this] { Upgrade(); });
}

void PlayerUpgradePropertyPanel::SetData(PlayerData* playerData) {
    const RessourcesData* wallet = Wallet();
    // The stock label shows meat in every row, whatever resource the row's own price uses, and 0
    // without a wallet.
    SetText(StockMeat, Counter(wallet ? wallet->AvailableAmount(ResourceType::meat) : 0.0f));
    // Stored before the null test, so a null argument also clears the data that a later purchase
    // would use.
    _playerData = playerData;
    if (!playerData) return;
    const UpgradeProperty& p = PropertyOf(playerData->playerData, type);
    // UpdateData must come before CheckCost: it writes the numeric price, which CheckCost replaces
    // with a localized text at the maximum level.
    UpdateData(p);
    CheckCost(p);
    // The hand appears only if the main price of the damage row can be paid and no damage upgrade
    // was recorded yet.
    if (type == UpgradeType::damage && !Prefs().HasKey(tutoUpgradeKey) &&
        Available(p.resourceTypeNeeded, WholeCost(p.upgradeCost())))
        TutorialHand(true);
}

// Writes what the row shows, without deciding whether it can be bought. It reads the level's extra
// costs anew each time, as they can differ between levels.
void PlayerUpgradePropertyPanel::UpdateData(const UpgradeProperty& p) {
    SetText(Title, T(p.Key));
    SetText(Level, T("LEVEL") + " " + std::to_string(p.CurrentLevel()) + "/" + std::to_string(p.maxlvl));
    SetText(CostText, Counter(static_cast<float>(WholeCost(p.upgradeCost()))));
    SetSprite(icon, p.icon);
    if (const RessourcesData* wallet = Wallet()) SetSprite(iconResourceNeeded, wallet->GetIcon(p.resourceTypeNeeded));

    // All holders are hidden first, so a level with fewer extras does not keep icons from the
    // previous one. With two holders and one extra, only the first is shown again.
    for (const auto& holder : SpecialCost)
        if (engine::GameObject* h = holder.Get()) h->SetActive(false);
    if (UseFragments() && DataFunctions::DoesLevelRequireSpecialResources(p)) {
        const auto extras = DataFunctions::GetResourcesNeededForLevel(p);
        for (size_t i = 0; i < extras.size(); ++i) {
            const ResourceType kind = extras[i].ressourceType;
            engine::Log::Info(std::string(ToString(kind)));
            // Leaves a lasting mark that this resource has been asked for, even if the upgrade is
            // never bought.
            Prefs().SetInt(PrefKey("resourceNeeded", ToString(kind)), 1);
            // Holders, texts and icons are separate lists that may differ in length, so each index
            // is checked against its own list.
            if (i < SpecialCost.size())
                if (engine::GameObject* h = SpecialCost[i].Get()) h->SetActive(true);
            if (i < SpecialCostText.size()) SetText(SpecialCostText[i], Counter(extras[i].ressourceAmount));
            if (const RessourcesData* wallet = Wallet(); wallet && i < specialCostIcon.size())
                SetSprite(specialCostIcon[i], wallet->GetIcon(kind));
            // Tells the resource manager about this currency on every refresh that shows it as an
            // extra cost.
            if (ResourcesManager* manager = ResourcesManager::Instance()) manager->CurrencyChange(kind);
        }
    }
    SetText(Desc, Describe(p));
}

// Builds the line with the current value followed by the next one in green. Whole-number stats use
// rounded text; the radius and the two regenerations keep decimals, because a small step could
// vanish in rounding.
std::string PlayerUpgradePropertyPanel::Describe(const UpgradeProperty& p) const {
    const std::string next = T("PLAYER_UPGRADE_MENU_21");
    const std::string whole = std::to_string(engine::Math::RoundToInt(p.currentValue()));
    const std::string nextWhole = DataFunctions::NextPropertyLevel(p, "F0");
    const std::string nextExact = DataFunctions::NextPropertyLevelNotRounded(p);
    // With a current value of 12.4 and a next value of 14, this gives the label, 12, the joining
    // text and a green 14.
    const auto plain = [&](const char* key) {
        return T(key) + " " + whole + " " + next + greenOpen + nextWhole + greenClose;
    };
    switch (type) {
        case UpgradeType::damage: return plain("PLAYER_UPGRADE_MENU_12");
        case UpgradeType::speed: return plain("PLAYER_UPGRADE_MENU_13");
        case UpgradeType::capacity: return plain("PLAYER_UPGRADE_MENU_16");
        case UpgradeType::maxHealth: return plain("PLAYER_UPGRADE_MENU_17");
        case UpgradeType::shield: return plain("PLAYER_UPGRADE_MENU_19");
        case UpgradeType::multipleTarget:
            return T("PLAYER_UPGRADE_MENU_14") + " " + whole + " " + next + greenOpen + nextWhole + greenClose + " " +
                   T("PLAYER_UPGRADE_MENU_23");
        // The radius shows one decimal, the regenerations below two; their next value comes from
        // the unrounded helper.
        case UpgradeType::attackRadius:
            return T("PLAYER_UPGRADE_MENU_15") + " " + FormatNumber(p.currentValue(), "F1") + " " + next + greenOpen +
                   nextExact + greenClose;
        case UpgradeType::healthRegeneration:
            return T("PLAYER_UPGRADE_MENU_18") + " " + FormatNumber(p.currentValue(), "F2") + " " + next + greenOpen +
                   nextExact + greenClose + "   " + T("PLAYER_UPGRADE_MENU_22");
        case UpgradeType::shieldRegeneration:
            return T("PLAYER_UPGRADE_MENU_20") + " " + FormatNumber(p.currentValue(), "F2") + " " + next + greenOpen +
                   nextExact + greenClose + " " + T("PLAYER_UPGRADE_MENU_22");
    }
    // Reached only by a type outside the enum; the description is then empty.
    return {};
}

// Sets the button state and the price colours from the current stock. It relies on UpdateData
// having filled the labels for the same property.
void PlayerUpgradePropertyPanel::CheckCost(const UpgradeProperty& p) {
    // The maximum level is handled first and returns, so a full stock can't enable the button
    // again.
    if (DataFunctions::IsPropertyMaxLevel(p)) {
        SetText(CostText, T("PLAYER_UPGRADE_MENU_11"));
        SetInteractable(buttonUpgrade, false);
        SetColor(CostText, lockColor);
        return;
    }
    // Compares the rounded price, the same figure that CostsOf charges: a price of 12.6 needs 13,
    // so a stock of 12.8 is not enough.
    const bool mainAvailable = Available(p.resourceTypeNeeded, WholeCost(p.upgradeCost()));
    if (UseFragments() && DataFunctions::DoesLevelRequireSpecialResources(p)) {
        bool allPresent = true;
        const auto extras = DataFunctions::GetResourcesNeededForLevel(p);
        const RessourcesData* wallet = Wallet();
        // Every extra is checked, without stopping at the first shortage, so each text gets its
        // own colour. With the first of two extras covered and the second short, the first turns
        // white, the second takes the lock colour and the button is disabled.
        for (size_t i = 0; i < extras.size(); ++i) {
            const int amount = WholeCost(extras[i].ressourceAmount);
            const bool available = Available(extras[i].ressourceType, amount);
            engine::Log::Info(std::string(ToString(extras[i].ressourceType)) + "-" + std::to_string(amount) + " " +
                              FloatText(wallet ? wallet->AvailableAmount(extras[i].ressourceType) : 0.0f) + " " +
                              (available ? "True" : "False"));
            if (i < SpecialCostText.size()) SetColor(SpecialCostText[i], available ? white : lockColor);
            if (available) continue;
            allPresent = false;
            // Points the click detector at the missing resource. When several are missing, the
            // last one in the list remains.
            if (ClickDetector* detector = Detector()) detector->ressourceNeeded = PurchaseTarget(extras[i].ressourceType);
        }
        // With all extras covered, only the main resource can still be short, so it becomes the
        // detector's target.
        if (ClickDetector* detector = Detector(); detector && allPresent) detector->ressourceNeeded = p.resourceTypeNeeded;
        // Both conditions are needed, since the purchase spends the main price and the extras
        // together.
        SetInteractable(buttonUpgrade, allPresent && mainAvailable);
    } else {
        SetInteractable(buttonUpgrade, mainAvailable);
    }
    // The main price is coloured by its own stock alone: it can be white while a missing extra
    // keeps the button disabled. Setting white also undoes an earlier lock colour.
    SetColor(CostText, mainAvailable ? white : lockColor);
}

// The detector is looked up on the button's own object on each call; null when the button or the
// component is absent, so callers test it.
ClickDetector* PlayerUpgradePropertyPanel::Detector() const {
    const engine::Button* button = buttonUpgrade.Get();
    return button ? button->GetComponent<ClickDetector>() : nullptr;
}

ResourceType PlayerUpgradePropertyPanel::PurchaseTarget(ResourceType missing) {
    // A fragment never met yet is not on sale to this player: offer meat instead.
    const bool fragment = missing == ResourceType::blueFragment || missing == ResourceType::greenFragment ||
                          missing == ResourceType::purpleFragment || missing == ResourceType::redFragment;
    // A red fragment without its resourceUnlocked key yields meat; gems, or a fragment whose key
    // exists, come back unchanged.
    if (fragment && !Prefs().HasKey(PrefKey("resourceUnlocked", ToString(missing)))) return ResourceType::meat;
    return missing;
}

void PlayerUpgradePropertyPanel::Upgrade() {
    // Clicks stay locked from the press until Bought opens them again, so a second press during
    // the bounce can't queue another purchase.
    if (ClickDetector* detector = Detector()) detector->canClick = false;
    const AudioManager* audio = AudioManager::Instance();
    // The payment runs in the callback after the bounce. It holds a handle instead of this,
    // because the row may be gone by then; the handle then gives null and nothing is bought.
    ButtonPattern::Press(buttonUpgrade.Get(), HapticTypes::MediumImpact, audio ? audio->gemSound.Get() : nullptr,
                         [self = engine::Handle<PlayerUpgradePropertyPanel>(this)] {
                             if (PlayerUpgradePropertyPanel* row = self.Get()) row->Bought();
                         },
                         bounceScale, bounceHalf);
}

void PlayerUpgradePropertyPanel::Bought() {
    // Unlocked before the purchase is tried, so a refused one leaves the row clickable too.
    if (ClickDetector* detector = Detector()) detector->canClick = true;
    engine::Log::Info("Upgrade Player" + std::string(TypeName(type)));
    // PerformUpgrade adds level, value and cost to these same fields, but only once the price is
    // paid.
    hoplark::HLFields fields{{"UpgradeType", std::string(TypeName(type))}};
    if (PlayerData* data = _playerData.Get()) PerformUpgrade(PropertyOf(data->playerData, type), fields);
    TolvaneAnalytics::CustomEvent("Upgrade Player", fields);
    // Refreshes all rows, not just this one: the spent stock may have made other upgrades too
    // expensive. It follows the purchase so that the labels show the new level.
    if (PlayerUpgradeManager* menu = playerUpgradeManager.Get()) menu->UpdateData();
}

bool PlayerUpgradePropertyPanel::PerformUpgrade(UpgradeProperty& p, hoplark::HLFields& fields) {
    // Tested again here because the button state dates from the last refresh.
    if (DataFunctions::IsPropertyMaxLevel(p)) return false;
    ResourcesManager* wallet = ResourcesManager::Instance();
    // Level, value and cost are read before the level rises, so the report describes the step that
    // was paid for. Going from level 4 to 5 reports 4 with the price of that step.
    const int level = p.CurrentLevel();
    const float value = p.currentValue();
    const float cost = p.upgradeCost();
    // The whole list goes into one spend, so a missing extra does not cost the player the main
    // resource. Everything below runs only after a successful payment.
    if (!wallet || !wallet->SpendRessources(CostsOf(p))) {
        engine::Log::Warning("Upgrade Player" + std::string(TypeName(type)) + ": the stock does not cover the price");
        return false;
    }
    fields["Level"] = std::to_string(level);
    fields["Value"] = FloatText(value);
    fields["Cost"] = FloatText(cost);
    // The player data raises the level itself when present; otherwise the property is set directly
    // to one above the level read earlier.
    if (PlayerData* data = _playerData.Get()) data->UpgradeProperty(p);
    else p.SetCurrentLevel(level + 1);
    // Missions and effects follow the raise, so whatever they reload can see the new level.
    ReportMissionSteps();
    ApplyEffect();
    // The key must be written before the menu refresh in Bought, or SetData could show the hand
    // again.
    if (type == UpgradeType::damage && !Prefs().HasKey(tutoUpgradeKey)) {
        TutorialHand(false);
        Prefs().SetInt(tutoUpgradeKey, 1);
    }
    // Counts one step per paid upgrade, whatever its price.
    if (QuestManager* quests = QuestManager::Instance(); quests && QuestKind(type))
        quests->UpdateQuestProgress(*QuestKind(type), eRat::Base_Normal, 1);
    return true;
}

// Adds one step to the missions tied to this upgrade.
void PlayerUpgradePropertyPanel::ReportMissionSteps() const {
    MissionManager* missions = MissionManager::Instance();
    if (!missions) return;
    switch (type) {
        // Damage feeds two missions at once, so a single purchase advances both.
        case UpgradeType::damage:
            missions->MissionStep(MissionIds::upgrade10, 1);
            missions->MissionStep(MissionIds::upgrade15, 1);
            break;
        case UpgradeType::speed: missions->MissionStep(MissionIds::upgradespeed10, 1); break;
        case UpgradeType::multipleTarget: missions->MissionStep(MissionIds::upgradegroupattack, 1); break;
        case UpgradeType::maxHealth: missions->MissionStep(MissionIds::upgradehealth5, 1); break;
        case UpgradeType::shield: missions->MissionStep(MissionIds::shield10, 1); break;
        // Capacity, attack radius and both regenerations have no mission here.
        default: break;
    }
}

// Makes running systems reload the stat that changed. A system without an instance is skipped; the
// level has already been raised by then.
void PlayerUpgradePropertyPanel::ApplyEffect() {
    switch (type) {
        case UpgradeType::damage:
            // The equipped weapon is set up again, so that it picks up the new damage.
            if (WeaponManager* weapon = WeaponManager::Instance(); weapon && GameManager::Instance())
                weapon->ChangeAndSetUpWeapon(GameManager::Instance()->LoadEquipedWeapon());
            break;
        case UpgradeType::speed:
            if (MovementController* movement = MovementController::Instance()) movement->LoadSpeedData();
            // The camera refreshes its zoom together with the speed.
            if (CameraController* camera = CameraController::Instance()) camera->RefreshZoomData();
            break;
        case UpgradeType::multipleTarget:
            if (AttackRange* range = AttackRange::Instance()) range->ChangeMaxTarget();
            break;
        case UpgradeType::attackRadius:
            // The range is passed on from the equipped weapon's own current value, so without a
            // weapon nothing changes.
            if (AttackRange* range = AttackRange::Instance(); range && GameManager::Instance())
                if (const Weapon* weapon = GameManager::Instance()->LoadEquipedWeapon())
                    range->ChangeRange(weapon->weaponData.range.CurrentValue());
            break;
        case UpgradeType::capacity:
            if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->LoadMaxStockData();
            break;
        // Health and shield share one reload of the player's states.
        case UpgradeType::maxHealth:
        case UpgradeType::shield:
            if (PlayerStates* states = PlayerStates::Instance()) states->LoadStatesData();
            break;
        case UpgradeType::healthRegeneration:
        case UpgradeType::shieldRegeneration:
            break;  // read where they are used
    }
}

void PlayerUpgradeManager::Start() {
    if (!playerData)
        if (GameManager* gm = GameManager::Instance()) playerData = gm->GetPlayerData();
}

void PlayerUpgradeManager::UpdateData() {
    // Fetched here as well as in Start, so a refresh that comes first still finds the data. Data
    // that is already assigned is kept.
    if (!playerData)
        if (GameManager* gm = GameManager::Instance()) playerData = gm->GetPlayerData();
    // Empty row slots are skipped. If the data is still missing, each row gets null and updates
    // only its meat stock.
    for (const auto& row : property)
        if (PlayerUpgradePropertyPanel* r = row.Get()) r->SetData(playerData.Get());
}
