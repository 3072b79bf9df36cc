/*
 * Implements the carousel, slots, stat rows and shop manager once for all item kinds, with the
 * kind K supplying records, names and hooks. A slot click goes to the manager's SelectItem, which
 * snaps the carousel, refreshes the rows and then either shows the unlock price or equips the
 * item. Rows find their stat through the manager's picked item, so that item must be set before
 * they are checked. Unlocking and upgrading both spend resources first and change the record only
 * after the spend succeeds, then refresh the shop.
 */
#pragma once
// The item shops' shared behaviour; included by the three shops' files, which instantiate it.
#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/state/NumberFormat.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/ItemShop.h"
#include "game/world/MissionManager.h"
#include "hoplark/HLObject.h"

namespace item_shop {

inline std::string T(const std::string& key) { return Localization::GetText(key, Localization::defaultTable); }

inline void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

inline void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// Null when the manager or its data is absent; callers here treat that as being unable to pay.
inline RessourcesData* Wallet() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    return wallet ? wallet->data.Get() : nullptr;
}

inline void PlayBuySound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
}

inline void PlayEquipSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->weaponEquiped);
}

inline void PlayFX(const engine::Handle<engine::ParticleSystem>& fx) {
    if (engine::ParticleSystem* p = fx.Get()) p->Play();
}

// A pick of an unlocked item reports its mission id, when it has one.
inline void ReportMission(std::string_view id) {
    if (id.empty()) return;
    if (MissionManager* missions = MissionManager::Instance()) missions->MissionStep(id, 1);
}

inline const engine::Color white{1, 1, 1, 1};
inline const engine::Color grey{0.5f, 0.5f, 0.5f, 1};

}  // namespace item_shop

// ---- row

template <class K>
void ItemPropertyUpgradePanel<K>::Start() {
    // Old listeners are dropped first so that one press runs a single upgrade.
    if (engine::Button* b = upgradeButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [this] { Upgrade(); });
    }
}

template <class K>
const typename K::Property* ItemPropertyUpgradePanel<K>::Stat() const {
    // Looked up afresh on each call, so the row follows whichever item the shop has picked. Null
    // when there is no shop or no pick.
    const ItemShopManager<K>* s = shop.Get();
    typename K::Asset* asset = s ? s->GetItem() : nullptr;
    return asset ? &K::Stat(K::Data(*asset), type) : nullptr;
}

template <class K>
typename K::Property* ItemPropertyUpgradePanel<K>::MutableStat() {
    // Dropping const is valid because Stat reaches the property through a non-const asset; the
    // const only guards callers that just read.
    return const_cast<Property*>(Stat());
}

template <class K>
int ItemPropertyUpgradePanel<K>::WholeCost(const Property& stat) {
    // A price of 12.5 becomes 12 and 13.5 becomes 14. The label, the affordability test and the
    // charge must all use this number, or the player could pay something other than what is shown.
    return engine::Math::RoundToInt(stat.upgradeCost());
}

template <class K>
void ItemPropertyUpgradePanel<K>::SetData(typename K::Record& record) {
    UpdateData(K::Stat(record, type));
}

template <class K>
void ItemPropertyUpgradePanel<K>::UpdateData(const Property& stat) {
    using namespace item_shop;
    SetText(value, FloatText(stat.CurrentValue()));
    SetText(upgradeCost, std::to_string(WholeCost(stat)));
    SetText(nextLevel, "+" + FloatText(stat.valueMultiplier));
    if (engine::Slider* s = levelSlider.Get()) {
        // The range is set before the level so that the level lands on this stat's own scale;
        // setting it without notification keeps the slider's change listeners quiet.
        s->maxValue = static_cast<float>(stat.maxlvl);
        s->SetValueWithoutNotify(static_cast<float>(stat.CurrentLevel()));
    }
}

template <class K>
void ItemPropertyUpgradePanel<K>::HideUpgradeButton(bool show) {
    if (engine::Button* b = upgradeButton.Get()) b->gameObject()->SetActive(show);
    if (engine::Text* t = nextLevel.Get()) t->gameObject()->SetActive(show);
    item_shop::SetActive(maxObject, !show);
}

template <class K>
void ItemPropertyUpgradePanel<K>::CheckUpgrade() {
    // Reads the shop's picked item, not the record last given to SetData, so the two must refer to
    // the same item for the row to be consistent.
    const Property* stat = Stat();
    if (!stat) return;
    const RessourcesData* wallet = item_shop::Wallet();
    const bool affordable =
        wallet && wallet->AreRessourcesAvailable(ResourceType::gems, static_cast<float>(WholeCost(*stat)));
    if (engine::Button* b = upgradeButton.Get()) b->interactable = affordable;
    // Visibility depends on level alone and affordability only on gems. With a maximum of 5, level
    // 4 still shows the button, greyed out if gems are short, while level 5 shows maxObject.
    HideUpgradeButton(stat->CurrentLevel() < stat->maxlvl);
    if (engine::Text* t = upgradeCost.Get()) t->color = affordable ? item_shop::white : item_shop::grey;
}

template <class K>
void ItemPropertyUpgradePanel<K>::Upgrade() {
    ItemShopManager<K>* s = shop.Get();
    typename K::Asset* asset = s ? s->GetItem() : nullptr;
    Property* stat = MutableStat();
    if (!asset || !stat) return;
    item_shop::PlayFX(FX);
    HapticManager::Haptic(HapticTypes::MediumImpact);
    item_shop::PlayBuySound();
    const typename K::Record& record = K::Data(*asset);
    hoplark::HLFields fields{{K::analyticsField, K::Name(record)},
                             {"UpgradeType", std::string(K::PropName(type))}};
    const int level = stat->CurrentLevel();
    // At the maximum level nothing is charged or raised, and the event below carries only the item
    // and the upgrade type.
    if (level < stat->maxlvl) {
        const int cost = WholeCost(*stat);
        ResourcesManager* wallet = ResourcesManager::Instance();
        // The button may be stale (gems spent since the last refresh): charge first, raise after.
        if (!wallet || !wallet->SpendRessources({{ResourceType::gems, cost}})) {
            engine::Log::Warning(std::string(K::upgradeEvent) + ": " + std::to_string(cost) +
                                 " gems are not in the stock");
            // Refreshes the rows after a refused payment, so buttons that looked affordable match
            // the current stock again.
            s->CheckAllUpgrades();
            return;
        }
        // Level, value and cost are collected before the level is raised, so they describe the
        // state that was paid from: going from 3 to 4 reports 3.
        K::SendEvent(K::UpgradeEventName(*asset, type), static_cast<float>(level));
        fields["Level"] = std::to_string(level);
        fields["Value"] = FloatText(stat->CurrentValue());
        fields["Cost"] = FloatText(stat->upgradeCost());
        stat->SetCurrentLevel(level + 1);
        K::ReportUpgradeQuest(type);
    }
    K::SendEvent(K::upgradeEvent, fields);
    s->AfterUpgrade(*this);
}

// ---- carousel

template <class K>
void ItemScrollHandler<K>::SnapToItem(const typename K::Asset* picked) {
    // Every slot is visited, not just the picked one, because the previously framed slot must lose
    // its frame. This happens before the snapping check, so frames stay right even while the strip
    // is moving.
    for (const auto& handle : slotButtons) {
        Slot* slot = handle.Get();
        if (!slot) continue;
        const bool selected = slot->item.Get() == picked;
        slot->CheckSelect(selected);
        if (selected) targetItem = slot->gameObject()->template GetComponent<engine::RectTransform>();
        if (K::lockRefreshOnSnap) slot->CheckUnlock();
    }
    if (isSnapping) return;
    engine::RectTransform* strip = content.Get();
    const engine::RectTransform* target = targetItem.Get();
    if (!strip || !target) return;
    if (snapRoutine) StopCoroutine(snapRoutine);
    // Ends leftover scroll movement, which would otherwise pull against the snap.
    if (engine::ScrollRect* view = scrollRect.Get()) view->StopMovement();
    // The strip moves opposite to the slot's offset: a slot at x 300 needs the strip at x -300.
    // The strip's own y is kept.
    const engine::Vector2 to{-target->anchoredPosition().x, strip->anchoredPosition().y};
    // Picked while the carousel is still switching on (the shop opening): nothing can run yet, so
    // the strip is put in place at once.
    if (!gameObject()->activeInHierarchy()) {
        strip->SetAnchoredPosition(to);
        return;
    }
    // Set before the routine starts, so a snap that finishes in its very first step can clear the
    // flag; set afterwards, it could stay true and block later snaps.
    isSnapping = true;
    snapRoutine = StartCoroutine(Snap(to));
}

template <class K>
void ItemScrollHandler<K>::OnDisable() {
    // Closing the shop ends a running snap with its routine; the next pick must start a new one.
    isSnapping = false;
}

template <class K>
engine::Routine ItemScrollHandler<K>::Snap(engine::Vector2 target) {
    // The strip is fetched again each frame, so the loop also ends if it disappears during the
    // snap.
    while (engine::RectTransform* strip = content.Get()) {
        const engine::Vector2 from = strip->anchoredPosition();
        // Each frame covers a share of the remaining distance: at speed 10 and 0.02 seconds the
        // share is 0.2, so 100 units left become 80, then 64. The clamp stops a long frame from
        // overshooting: 0.15 seconds would give 1.5 and is cut to 1.
        const float t = std::clamp(engine::Time::deltaTime() * snapSpeed, 0.0f, 1.0f);
        engine::Vector2 next = from + (target - from) * t;
        // Close to the target a step can round back to where it started; it would never arrive.
        if (next == from) next = target;
        strip->SetAnchoredPosition(next);
        const engine::Vector2 d = target - next;
        // Compares squared lengths and so avoids a square root; the limit of 1e-10 is a distance
        // of 0.00001.
        if (d.x * d.x + d.y * d.y < snapEnd) break;
        co_await engine::WaitForNextFrame();
    }
    isSnapping = false;
}

// ---- slot

template <class K>
void ItemSlot<K>::Start() {
    if (engine::Button* b = slotButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [this] { Select(); });
    }
    Asset* asset = item.Get();
    if (!asset) return;
    if (engine::Image* i = icon.Get()) i->sprite = K::Icon(K::Data(*asset));
    item_shop::SetText(itemName, K::SlotName(K::Data(*asset)));
    CheckUnlock();
    // A copy of the whole record taken before this slot's item is played with; OnApplicationQuit
    // writes it back.
    initialdata = K::Data(*asset);
}

template <class K>
void ItemSlot<K>::OnEnable() {
    // A non-zero id means already subscribed, and OnDisable resets it to zero so that the next
    // enable subscribes again.
    if (!unlockListener) unlockListener = ItemShopManager<K>::OnUnlock.Subscribe(*this, [this] { CheckUnlock(); });
}

template <class K>
void ItemSlot<K>::OnDisable() {
    ItemShopManager<K>::OnUnlock.Unsubscribe(unlockListener);
    unlockListener = 0;
}

template <class K>
void ItemSlot<K>::OnApplicationQuit() {
    // Until Start has run, initialdata is only default-built, and writing it back would wipe the
    // item's record.
    if (Asset* asset = item.Get(); asset && started) K::Data(*asset) = initialdata;
}

template <class K>
void ItemSlot<K>::Select() {
    if (ItemShopManager<K>* s = shop.Get()) s->SelectItem(item.Get());
}

template <class K>
void ItemSlot<K>::CheckUnlock() {
    const Asset* asset = item.Get();
    // A slot with no item shows no lock.
    item_shop::SetActive(lockedIcon, asset && K::Locked(K::Data(*asset)));
}

template <class K>
void ItemSlot<K>::CheckSelect(bool selected) {
    item_shop::SetActive(frameObject, selected);
}

// ---- shop

template <class K>
void ItemShopManager<K>::Start() {
    if (engine::Button* b = unlockButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [this] { Unlock(); });
    }
}

template <class K>
void ItemShopManager<K>::OnEnable() {
    // When the kind has no item to offer, SelectItem returns at once and the earlier pick stays.
    SelectItem(PickedWhenEnabled());
    if (ChecksRowsWhenEnabled()) CheckAllUpgrades();
}

template <class K>
void ItemShopManager<K>::SelectItem(Asset* asset) {
    if (!asset) return;
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (ItemScrollHandler<K>* s = scroll.Get()) s->SnapToItem(asset);
    // Raised before the pick changes, so a listener that calls GetItem still receives the previous
    // item.
    OnSelect.Invoke();
    // Must come before CheckAllUpgrades, because the rows ask the shop for its item when they look
    // up their stat.
    item = asset;
    CheckAllUpgrades();
    Record& record = K::Data(*asset);
    UpdatePropertyPanel(record);
    const bool locked = K::Locked(record);
    ShowUnlockWindow(locked);
    // A locked item can be viewed with its stats and price, but it is neither equipped nor
    // reported.
    if (locked) {
        SetUpRessourcesRequired();
        return;
    }
    Equip(asset);
    ReportPick(record);
}

template <class K>
void ItemShopManager<K>::UpdatePropertyPanel(Record& record) {
    FillPanel(record);
    for (const auto& row : rows)
        if (Row* r = row.Get()) r->SetData(record);
}

template <class K>
void ItemShopManager<K>::FillPanel(Record& record) {
    item_shop::SetText(itemName, item_shop::T(K::NameKey(record)));
    if (engine::Image* i = itemIcon.Get()) i->sprite = K::Icon(record);
}

template <class K>
void ItemShopManager<K>::ShowUnlockWindow(bool locked) {
    item_shop::SetActive(unlockWindow, locked);
    item_shop::SetActive(editWindow, !locked);
}

template <class K>
void ItemShopManager<K>::CheckAllUpgrades() {
    const Asset* asset = item.Get();
    if (!asset) return;
    const Record& record = K::Data(*asset);
    // The index doubles as the Props value, so rows must stay in enum order; the second bound
    // covers a list shorter than propCount.
    for (int i = 0; i < K::propCount && i < static_cast<int>(rows.size()); ++i) {
        Row* r = rows[i].Get();
        if (!r) continue;
        const bool offered = K::CanUpgrade(record, static_cast<Props>(i));
        r->gameObject()->SetActive(offered);
        K::LogRowCheck(*r);
        // Rows that are not offered are refreshed too, though their object has just been hidden.
        r->CheckUpgrade();
    }
}

template <class K>
bool ItemShopManager<K>::AllRequiredAvailable(const Record& record) const {
    const RessourcesData* wallet = item_shop::Wallet();
    if (!wallet) return false;
    std::map<ResourceType, float> needed;
    // Amounts are summed per resource, so two entries of 30 gems need 60. Testing each entry alone
    // would pass with only 30 in stock.
    for (const auto& r : record.unlock.requiredResources) needed[r.requiredResource] += static_cast<float>(r.amount);
    return wallet->CheckMultipleRessourcesAvailable(needed);
}

// By default no rule stands in the way. An override must accept a null mark, because Unlock passes
// one when it only needs the answer.
template <class K>
bool ItemShopManager<K>::UnlockBlocked(const Record&, engine::GameObject**) const {
    return false;
}

template <class K>
void ItemShopManager<K>::SetUpRessourcesRequired() {
    const Asset* asset = item.Get();
    if (!asset) return;
    const Record& record = K::Data(*asset);
    const RessourcesData* wallet = item_shop::Wallet();
    ShopRessourcesPanel* panel = resourcesPanel.Get();
    if (panel) panel->ClearSlots();
    for (const auto& r : record.unlock.requiredResources) {
        const float amount = static_cast<float>(r.amount);
        const bool available = wallet && wallet->AreRessourcesAvailable(r.requiredResource, amount);
        // The text is empty when the amount is in stock; without a wallet the full amount counts
        // as missing.
        const std::string missing =
            available ? std::string() : "(" + FloatText(wallet ? wallet->MissingRessources(r.requiredResource, amount)
                                                               : amount) + ")";
        if (panel) panel->SetUpSlot(std::to_string(r.amount), missing, r.icon, r.requiredResource, available);
    }
    // The cover goes up for either reason: the combined price is not in stock, or the kind's own
    // rule blocks the item.
    bool cover = !AllRequiredAvailable(record);
    // All marks are cleared first, since UnlockBlocked only hands back the one for this item and a
    // mark from the previous pick would remain.
    item_shop::SetActive(SkillsIcon, false);
    item_shop::SetActive(premiumIcon, false);
    item_shop::SetActive(arenaIcon, false);
    engine::GameObject* mark = nullptr;
    if (UnlockBlocked(record, &mark)) {
        if (mark) mark->SetActive(true);
        cover = true;
    }
    item_shop::SetActive(HideUnlockButtom, cover);
}

template <class K>
void ItemShopManager<K>::Unlock() {
    Asset* asset = item.Get();
    if (!asset) return;
    Record& record = K::Data(*asset);
    // An item that is already unlocked stops here, so a repeated press cannot charge for it again.
    if (!K::Locked(record)) return;
    if (HapticAtUnlockStart()) HapticManager::Haptic(HapticTypes::Success);
    item_shop::PlayFX(FX);
    SendUnlockEvent(record);
    item_shop::PlayBuySound();
    // The cover may be stale or bypassed: the item's rule and the stock are checked again here, and
    // the price is taken whole or not at all before anything unlocks.
    std::vector<ResourceCost> costs;
    for (const auto& r : record.unlock.requiredResources) costs.push_back({r.requiredResource, r.amount});
    ResourcesManager* wallet = ResourcesManager::Instance();
    if (UnlockBlocked(record, nullptr) || !wallet || !wallet->SpendRessources(costs)) {
        engine::Log::Warning(std::string(K::unlockRefusedLog) + K::Name(record) +
                             ": its price cannot be paid with resources now");
        // The refusal redraws the price slots and the cover from the current stock; the record is
        // still locked.
        SetUpRessourcesRequired();
        return;
    }
    // The lock is lifted before SelectItem, which then takes its unlocked path and equips the
    // item. OnUnlock follows later, so slots read the new state.
    K::SetLocked(record, false);
    SelectItem(asset);
    // Kinds that skip the haptic at the start get it here, once the unlock has gone through; a
    // refused one stays without it.
    if (!HapticAtUnlockStart()) HapticManager::Haptic(HapticTypes::Success);
    OnUnlock.Invoke();
    if (K::showWindowAfterUnlock) ShowUnlockWindow(K::Locked(record));
}

template <class K>
void ItemShopManager<K>::AfterUpgrade(Row& row) {
    Asset* asset = item.Get();
    if (!asset) return;
    // The kind chooses whether the item is reapplied before or after the row is redrawn; exactly
    // one of the two calls runs.
    if (K::reapplyBeforeRefresh) Reapply(asset);
    row.SetData(K::Data(*asset));
    if (!K::reapplyBeforeRefresh) Reapply(asset);
    // The other rows need this too: the gems just spent may have made their next step
    // unaffordable.
    CheckAllUpgrades();
    UpdatePropertyPanel(K::Data(*asset));
}
