/*
 * Describes weapons to the generic item shop templates, which take WeaponKind as their type
 * parameter for the row, scroll, slot and manager types. WeaponKind holds no state: it supplies
 * compile-time names, flags and indexes plus static functions that read or change a record passed
 * in. WeaponShopManager adds the total damage text and overrides the hooks where weapons differ,
 * while selection and panel updates stay in the shared base. A change to weapon behaviour
 * therefore belongs in a trait or an override, not in the base.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "game/state/ItemAssets.h"
#include "game/ui/ItemShop.h"
#include "hoplark/HLObject.h"

// What makes the weapon shop: its rows, flags, names and events.
struct WeaponKind {
    using Asset = Weapon;
    using Record = WeaponData;
    using Property = WeaponUpgradeProperty;
    // Values run from 0 to propCount - 1 in the same order as rowFields. A new property needs a
    // value here, a name in that array and a larger propCount.
    enum class Props : int { damage = 0, range = 1, fireRate = 2, accuracy = 3, push = 4, passiveDamage = 5 };
    static constexpr int propCount = 6;
    // Raising propCount without adding a name compiles, but std::array then fills the missing
    // entry with a null pointer. Too many names fail to compile.
    static constexpr std::array<const char*, propCount> rowFields = {
        "damageUpgrade", "rangeUpgrade", "fireRateUpgrade", "AccurencyUpgrade", "pushUpgrade", "passiveDamageUpgrade"};

    static constexpr const char* shopField = "weaponShop";
    static constexpr const char* slotButtonsField = "WeaponSlotButtons";
    static constexpr const char* slotButtonField = "weaponSlot";
    static constexpr const char* itemField = "weapon";
    static constexpr const char* slotIconField = "weaponIcon";
    static constexpr const char* slotNameField = "weaponName";
    // Holds the same string as slotNameField, as iconField does with slotIconField. They are
    // separate constants, so renaming one leaves the other as it was.
    static constexpr const char* nameField = "weaponName";
    static constexpr const char* iconField = "weaponIcon";
    static constexpr const char* analyticsField = "Weapon";
    static constexpr const char* upgradeEvent = "Upgrade Weapon";
    static constexpr const char* unlockRefusedLog = "Unlock Weapon : ";
    // These flags are constexpr, so the shared templates can settle them at compile time.
    static constexpr bool lockRefreshOnSnap = true;
    static constexpr bool reapplyBeforeRefresh = true;
    static constexpr bool showWindowAfterUnlock = false;

    static WeaponData& Data(Weapon& w) { return w.weaponData; }
    static const WeaponData& Data(const Weapon& w) { return w.weaponData; }
    static WeaponUpgradeProperty& Stat(WeaponData& d, Props p);
    // Casts const away only to reuse the mutable overload, then hands the result back as const.
    // That overload must therefore just pick a member and never write to the record.
    static const WeaponUpgradeProperty& Stat(const WeaponData& d, Props p) {
        return Stat(const_cast<WeaponData&>(d), p);
    }
    static bool CanUpgrade(const WeaponData& d, Props p);
    static std::string_view PropName(Props p);
    static const std::string& Name(const WeaponData& d) { return d.weaponName; }
    static const std::string& NameKey(const WeaponData& d) { return d.weaponKey; }
    static bool Locked(const WeaponData& d) { return d.IsLocked(); }
    static void SetLocked(WeaponData& d, bool locked) { d.SetIsLocked(locked); }
    static SpriteRef Icon(const WeaponData& d) { return d.weaponIcon; }
    static std::string SlotName(const WeaponData& d);
    static std::string UpgradeEventName(const Weapon& w, Props p);
    static void SendEvent(const std::string& name, float value);
    static void SendEvent(const std::string& name, const hoplark::HLFields& fields);
    static void ReportUpgradeQuest(Props p);
    template <class Row>
    static void LogRowCheck(const Row&) {}

    // The mission a pick of the weapon of that index reports; empty for the others.
    static std::string_view MissionOnPick(int weaponIndex);
    // The preference key that says a weapon of the skills track or the arena was earned.
    static std::string UnlockedKey(int weaponIndex);
    // When the weapon wave is won, ArenaManager stores its "WeaponUnlocked" key with a literal 9,
    // the same number as arenaIndex, so the two must change together.
    static constexpr int premiumIndex = 6;
    static constexpr int skillsIndexA = 7, skillsIndexB = 8, arenaIndex = 9;
};

using WeaponPropertyUpgradePanel = ItemPropertyUpgradePanel<WeaponKind>;
using WeaponProps = WeaponKind::Props;
using WeaponScrollHandler = ItemScrollHandler<WeaponKind>;
using WeaponSlot = ItemSlot<WeaponKind>;

// The weapon shop: total damage on the panel; weapons 7 and 8 come from the skills track, 9 from the
// arena and 6 from the in-app shop, so their prices are covered until then (6 always).
class WeaponShopManager : public ItemShopManager<WeaponKind> {
public:
    engine::Handle<engine::Text> weaponTotalDamage;
    // A reference, not a second event: a subscriber to either name hears the same one.
    static inline engine::Event<>& OnUnlockWeapon = OnUnlock;
    static inline engine::Event<>& OnSelectWeapon = OnSelect;

    // Visits the shared shop fields first, then the one field weapons add.
    template <class V>
    void Reflect(V& v) {
        ReflectShop(v);
        v("weaponTotalDamage", weaponTotalDamage);
    }

    // This and the next three only forward under weapon names, so a change in the base reaches
    // callers of both.
    void SelectWeapon(Weapon* weapon) { SelectItem(weapon); }
    void UpdateWeaponPropertyPanel(WeaponData& record) { UpdatePropertyPanel(record); }
    void SetUpWeaponRessourcesRequired() { SetUpRessourcesRequired(); }
    Weapon* GetWeapon() const { return GetItem(); }

    bool UnlockBlocked(const WeaponData& record, engine::GameObject** mark) const override;
    // Damage times fire rate, cut toward zero.
    static int TotalDamage(const WeaponData& record);

protected:
    Weapon* PickedWhenEnabled() const override;
    void FillPanel(WeaponData& record) override;
    void Equip(Weapon* weapon) override;
    void ReportPick(const WeaponData& record) override;
    void SendUnlockEvent(const WeaponData& record) override;
    bool HapticAtUnlockStart() const override { return false; }
    void Reapply(Weapon* weapon) override;
};
