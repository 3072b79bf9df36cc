#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/ShopRessourcesPanel.h"

// The three item shops (weapons, robots, mini robots) are one design: a manager with the picked item's
// panel, a carousel of slots with a snap scroller, and one row per upgradable stat. What differs per
// shop is its kind K (WeaponShop.h, RobotsShop.h, MiniRobotsShop.h):
//   Asset, Record, Property, Props (the rows' enum), propCount, the field names of Reflect;
//   Record& Data(Asset&); Property& Stat(Record&, Props); bool CanUpgrade(const Record&, Props);
//   PropName(Props); Name(const Record&) and NameKey(const Record&) (localization key);
//   bool Locked(const Record&); void SetLocked(Record&, bool); SpriteRef Icon(const Record&);
//   std::string SlotName(const Record&); bool lockRefreshOnSnap.
// Upgrades are paid in gems.

template <class K>
class ItemShopManager;
template <class K>
class ItemSlot;

// One row: a stat's value, its next step, its price in gems, a level slider and the upgrade button.
template <class K>
class ItemPropertyUpgradePanel : public engine::MonoBehaviour {
public:
    using Props = typename K::Props;
    using Property = typename K::Property;

    engine::Handle<engine::Text> value, nextLevel, upgradeCost;
    engine::Handle<engine::Slider> levelSlider;
    engine::Handle<engine::Button> upgradeButton;
    engine::Handle<engine::GameObject> maxObject;
    engine::Handle<ItemShopManager<K>> shop;
    Props type{};
    engine::Handle<engine::ParticleSystem> FX;

    template <class V>
    void Reflect(V& v) {
        v("value", value);
        v("nextLevel", nextLevel);
        v("upgradeCost", upgradeCost);
        v("levelSlider", levelSlider);
        v("upgradeButton", upgradeButton);
        v("maxObject", maxObject);
        v(K::shopField, shop);
        v("type", type);
        v("FX", FX);
    }

    void Start() override;

    // Shows the row's stat of the record.
    void SetData(typename K::Record& record);
    void UpdateData(const Property& stat);
    void CheckUpgrade();
    // The button's action, at once: pays the price in gems and raises the level only when it was paid.
    void Upgrade();
    // true shows the button and the next step and hides maxObject; false the opposite.
    void HideUpgradeButton(bool show);

    // The price as shown and charged: rounded half to even.
    static int WholeCost(const Property& stat);
    const Property* Stat() const;

private:
    Property* MutableStat();
};

// The carousel: snaps its strip so that the picked item's slot is in view and frames that slot.
template <class K>
class ItemScrollHandler : public engine::MonoBehaviour {
public:
    using Slot = ItemSlot<K>;

    engine::Handle<engine::ScrollRect> scrollRect;
    engine::Handle<engine::RectTransform> content;
    std::vector<engine::Handle<Slot>> slotButtons;
    float snapSpeed = 10;
    bool isSnapping = false;
    engine::Handle<engine::RectTransform> targetItem;

    template <class V>
    void Reflect(V& v) {
        v("scrollRect", scrollRect);
        v("content", content);
        v(K::slotButtonsField, slotButtons);
        v("snapSpeed", snapSpeed);
    }

    void OnDisable() override;

    // Frames the item's slot and, unless a snap is already running, moves the strip to it.
    void SnapToItem(const typename K::Asset* item);

    // Squared distance under which a snap ends.
    static constexpr float snapEnd = 1e-10f;

private:
    engine::Routine Snap(engine::Vector2 target);
    engine::RoutineHandle snapRoutine;
};

// One item of the carousel: its icon, its name, a lock mark while locked and the selection frame.
template <class K>
class ItemSlot : public engine::MonoBehaviour {
public:
    using Asset = typename K::Asset;

    engine::Handle<engine::Button> slotButton;
    engine::Handle<ItemShopManager<K>> shop;
    engine::Handle<Asset> item;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> itemName;
    engine::Handle<engine::GameObject> lockedIcon, frameObject;
    typename K::Record initialdata;

    template <class V>
    void Reflect(V& v) {
        v(K::slotButtonField, slotButton);
        v("shop", shop);
        v(K::itemField, item);
        v(K::slotIconField, icon);
        v(K::slotNameField, itemName);
        v("lockedIcon", lockedIcon);
        v("frameObject", frameObject);
    }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Puts the design record back as it was at start; levels and locks live in the preference store.
    void OnApplicationQuit() override;

    void Select();
    void CheckUnlock();
    void CheckSelect(bool selected);

private:
    engine::SubscriptionId unlockListener = 0;
};

// The shop: picks an item, shows its stats and price, unlocks it with resources, equips it.
template <class K>
class ItemShopManager : public engine::MonoBehaviour {
public:
    using Asset = typename K::Asset;
    using Record = typename K::Record;
    using Props = typename K::Props;
    using Row = ItemPropertyUpgradePanel<K>;

    engine::Handle<engine::Text> itemName;
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::GameObject> unlockWindow, editWindow;
    engine::Handle<engine::Button> unlockButton;
    engine::Handle<engine::GameObject> HideUnlockButtom;  // covers the unlock button while active
    engine::Handle<engine::GameObject> SkillsIcon, premiumIcon, arenaIcon;
    std::vector<engine::Handle<Row>> rows;  // by Props value
    engine::Handle<ShopRessourcesPanel> resourcesPanel;
    engine::Handle<ItemScrollHandler<K>> scroll;
    engine::Handle<Asset> item;  // the picked one
    engine::Handle<engine::ParticleSystem> FX;

    // Raised after an unlock (the slots refresh their lock marks) and on every pick.
    static inline engine::Event<> OnUnlock;
    static inline engine::Event<> OnSelect;

    template <class V>
    void ReflectShop(V& v) {
        v(K::nameField, itemName);
        v(K::iconField, itemIcon);
        v("unlockWindow", unlockWindow);
        v("editWindow", editWindow);
        v("unlockButton", unlockButton);
        v("HideUnlockButtom", HideUnlockButtom);
        v("SkillsIcon", SkillsIcon);
        v("premiumIcon", premiumIcon);
        v("arenaIcon", arenaIcon);
        rows.resize(K::propCount);
        for (int i = 0; i < K::propCount; ++i) v(K::rowFields[i], rows[i]);
        v("resourcesPanel", resourcesPanel);
        v("scroll", scroll);
        v(K::itemField, item);
        v("FX", FX);
    }

    void Start() override;
    void OnEnable() override;

    void SelectItem(Asset* asset);
    // The unlock button's action: takes every required resource in one all-or-nothing spend, and only
    // then unlocks the item and equips it.
    void Unlock();
    void CheckAllUpgrades();
    void UpdatePropertyPanel(Record& record);
    void ShowUnlockWindow(bool locked);
    void SetUpRessourcesRequired();
    Asset* GetItem() const { return item.Get(); }

    // Whether the item's price may be paid with resources now (the skills, arena and premium items
    // may not until they were earned), and the mark that says why not.
    virtual bool UnlockBlocked(const Record& record, engine::GameObject** mark) const;
    // A row was upgraded: the kind re-applies the item and refreshes the shop in its order.
    virtual void AfterUpgrade(Row& row);

protected:
    // What differs per shop.
    virtual Asset* PickedWhenEnabled() const = 0;
    virtual bool ChecksRowsWhenEnabled() const { return true; }
    virtual void FillPanel(Record& record);
    virtual void Equip(Asset* asset) = 0;
    virtual void ReportPick(const Record& /*record*/) {}
    virtual void SendUnlockEvent(const Record& record) = 0;
    virtual bool HapticAtUnlockStart() const { return true; }
    virtual void Reapply(Asset* asset) = 0;

    bool AllRequiredAvailable(const Record& record) const;
};
