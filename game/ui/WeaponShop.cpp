/*
 * Supplies the weapon side of the shared item shop. The shop templates are instantiated for
 * WeaponKind, whose static functions translate a stat or weapon index into record fields, event
 * names, quests, missions and preference keys. WeaponShopManager adds the weapon panel's texts,
 * the unlock rules and the calls that hand a weapon to WeaponManager. Managers are looked up at
 * each use, and a missing one turns the quest and equip calls into no-ops.
 */
#include "game/ui/WeaponShop.h"

#include <cmath>

#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/QuestManager.h"
#include "game/ui/ItemShopImpl.h"

// Explicit instantiation generates the template members in this source file, which therefore needs
// ItemShopImpl.h with their definitions.
template class ItemPropertyUpgradePanel<WeaponKind>;
template class ItemScrollHandler<WeaponKind>;
template class ItemSlot<WeaponKind>;
template class ItemShopManager<WeaponKind>;

// The reference points into the given record, so writing through it changes that record. Damage
// and any value outside the enum both end at the damage stat.
WeaponUpgradeProperty& WeaponKind::Stat(WeaponData& d, Props p) {
    switch (p) {
        case Props::range: return d.range;
        case Props::fireRate: return d.fireRate;
        case Props::accuracy: return d.accuracy;
        case Props::push: return d.push;
        case Props::passiveDamage: return d.passiveDamage;
        case Props::damage: break;
    }
    return d.damage;
}

bool WeaponKind::CanUpgrade(const WeaponData& d, Props p) {
    switch (p) {
        case Props::damage: return d.canUpgradeDamage;
        case Props::range: return d.canUpgradeRange;
        case Props::fireRate: return d.canUpgradeFireRate;
        case Props::accuracy: return d.canUpgradeAccuracy;
        case Props::push: return d.canUpgradePush;
        case Props::passiveDamage: return d.canUpgradePassiveDamage;
    }
    // Unlike Stat, a value outside the enum does not count as damage here: it cannot be upgraded.
    return false;
}

std::string_view WeaponKind::PropName(Props p) {
    // Indexed by the enum's value, so the order must follow Props. A stat added without a name
    // here would yield an empty text, not "unknown", because the array is sized by propCount.
    static constexpr std::array<std::string_view, propCount> names = {"damage", "range", "fireRate",
                                                                      "accuracy", "push", "passiveDamage"};
    const auto i = static_cast<size_t>(p);
    return i < names.size() ? names[i] : std::string_view("unknown");
}

std::string WeaponKind::SlotName(const WeaponData& d) { return item_shop::T(d.weaponKey); }

std::string WeaponKind::UpgradeEventName(const Weapon& w, Props p) {
    return "Upgrade Weapon - " + w.id() + " - " + std::string(PropName(p));
}

void WeaponKind::SendEvent(const std::string& name, float value) { TolvaneAnalytics::CustomEvent(name, value); }
void WeaponKind::SendEvent(const std::string& name, const hoplark::HLFields& fields) {
    TolvaneAnalytics::CustomEvent(name, fields);
}

void WeaponKind::ReportUpgradeQuest(Props p) {
    using QT = Quest::QuestType;
    QuestManager* quests = QuestManager::Instance();
    if (!quests) return;
    switch (p) {
        case Props::damage: quests->UpdateQuestProgress(QT::UpgradeWeaponDamage, eRat::Base_Normal, 1); break;
        case Props::range: quests->UpdateQuestProgress(QT::UpgradeWeaponRange, eRat::Base_Normal, 1); break;
        case Props::fireRate: quests->UpdateQuestProgress(QT::UpgradeWeaponFireRate, eRat::Base_Normal, 1); break;
        case Props::push: quests->UpdateQuestProgress(QT::UpgradeWeaponPush, eRat::Base_Normal, 1); break;
        case Props::accuracy:
        case Props::passiveDamage: break;  // no quest counts these
    }
}

// Weapons without a mission, index 0 among them, give an empty id.
std::string_view WeaponKind::MissionOnPick(int weaponIndex) {
    switch (weaponIndex) {
        case 1: return MissionIds::shotgun;
        case 2: return MissionIds::riffle;
        case 3: return MissionIds::flamethrower;
        case 4: return MissionIds::laser;
        case 5: return MissionIds::machinegun;
        default: return {};
    }
}

// Index 3 gives "WeaponUnlocked3". The key is saved, so a new prefix would lock weapons that
// players have already unlocked.
std::string WeaponKind::UnlockedKey(int weaponIndex) { return "WeaponUnlocked" + std::to_string(weaponIndex); }

int WeaponShopManager::TotalDamage(const WeaponData& record) {
    const float total = record.damage.CurrentValue() * record.fireRate.CurrentValue();
    // Damage 12.5 at fire rate 3 gives 37.5 and shows as 37. Infinity and NaN become 0 because
    // converting them to int is undefined.
    return std::isfinite(total) ? static_cast<int>(std::trunc(total)) : 0;
}

bool WeaponShopManager::UnlockBlocked(const WeaponData& record, engine::GameObject** mark) const {
    const int index = record.weaponIndex;
    engine::GameObject* why = nullptr;
    bool blocked = false;
    if (index == WeaponKind::premiumIndex) {
        why = premiumIcon.Get();
        // The premium weapon is blocked without looking at its saved key.
        blocked = true;
    } else if (index == WeaponKind::skillsIndexA || index == WeaponKind::skillsIndexB ||
               index == WeaponKind::arenaIndex) {
        why = index == WeaponKind::arenaIndex ? arenaIcon.Get() : SkillsIcon.Get();
        // Only the key's presence counts, so even a stored 0 unlocks the weapon.
        blocked = !Prefs().HasKey(WeaponKind::UnlockedKey(index));
    }
    // Callers may pass null for the mark. It is reset when nothing blocks, and can be null on a
    // blocked weapon whose icon is not set, so the return value decides.
    if (mark) *mark = blocked ? why : nullptr;
    return blocked;
}

Weapon* WeaponShopManager::PickedWhenEnabled() const {
    const GameManager* gm = GameManager::Instance();
    return gm ? gm->LoadEquipedWeapon() : nullptr;
}

void WeaponShopManager::FillPanel(WeaponData& record) {
    item_shop::SetText(itemName, item_shop::T(record.weaponKey));
    // Computed from the stats' current values, so the panel must be filled again after an upgrade.
    item_shop::SetText(weaponTotalDamage,
                       item_shop::T("WEAPON_SHOP_MENU_2") + " : " + std::to_string(TotalDamage(record)));
    if (engine::Image* i = itemIcon.Get()) i->sprite = record.weaponIcon;
}

void WeaponShopManager::Equip(Weapon* weapon) {
    if (WeaponManager* manager = WeaponManager::Instance()) manager->SwitchCurrentWeapon(weapon);
}

void WeaponShopManager::ReportPick(const WeaponData& record) {
    item_shop::ReportMission(WeaponKind::MissionOnPick(record.weaponIndex));
}

void WeaponShopManager::SendUnlockEvent(const WeaponData& record) {
    // Uses weaponName rather than the translated weaponKey, which keeps the event name independent
    // of the player's language.
    TolvaneAnalytics::CustomEvent("Unlock Weapon : " + record.weaponName, 0.0f);
}

void WeaponShopManager::Reapply(Weapon* weapon) {
    if (WeaponManager* manager = WeaponManager::Instance()) manager->ChangeAndSetUpWeapon(weapon);
}
