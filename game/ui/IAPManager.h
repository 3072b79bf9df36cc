#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/state/ItemAssets.h"
#include "game/state/ResourceType.h"
#include "game/state/services/InterfaceHelpers.h"
#include "hoplark/HLIAP.h"
#include "library/core/MonoSingleton.h"

class IAPPanelManager;

// The real-money shop: one record per store item with what it gives, meat and claws scaled to the
// player's progress, purchases through the SDK's store and their grants. A grant is credited, recorded
// and saved in one commit before any pop-up shows, and a store transaction is granted only once, also
// when the store delivers it again after a restart.
class IAPManager : public TolvaneLibrary::Core::MonoSingleton<IAPManager> {
public:
    // The name completes the item's preference keys, so it is spelled as stored. 10 and 11 have no record.
    enum class IAP_Type : int32_t {
        smallBundle = 0, mediumBunlde = 1, largeBunlde = 2, crystalPack100 = 3, crystalPack300 = 4,
        crystalPack700 = 5, crystalPack2000 = 6, crystalPack4500 = 7, crystalPack10000 = 8, oneTimeOffer = 9,
        skipit10 = 12, skipit300 = 13, skipit1500 = 14, ratsPass = 15, premiumOffer = 16, starterPack = 17,
        limitedPack = 18, tripleOfferSmall = 19, tripleOfferMedium = 20, tripleOfferBig = 21, tripleOfferGift = 22,
        tripleOfferTrophy = 23, tripleOfferAqua = 24, back2schoolEvent = 25, halloweenEvent = 26,
        blackFridayEvent = 27, christmasEvent = 28, newYearEvent = 29, doubleXP = 30, keepXP = 31,
    };
    static constexpr int IAP_TypeCount = 32;
    static constexpr int RecordCount = 30;
    // The value's name; "" for 10, 11 and values outside the enumeration.
    static std::string_view ToString(IAP_Type type);
    static bool HasRecord(IAP_Type type) { return !ToString(type).empty(); }

    struct IAP_RESSOURCES {
        ResourceType ressourceToReceive = ResourceType::money;
        float amount = 0;
        template <class V>
        void Reflect(V& v) {
            v("ressourceToReceive", ressourceToReceive);
            v("amount", amount);
        }
    };

    class IAP_INFO {
    public:
        IAP_Type iAP_Type = IAP_Type::smallBundle;
        std::string ID;     // the store product identifier
        std::string Title;
        std::string Key;    // localization key of the title
        std::vector<IAP_RESSOURCES> ressourcesToReceive;
        bool isTimerPack = false;
        bool isRemotePack = false;
        float packInitialTime = 0;
        engine::Handle<engine::GameObject> PackOffer;
        bool PackTimerActive = false;
        float packTimeLeft = 0;
        bool RemotePackActive = false;

        template <class V>
        void Reflect(V& v) {
            v("iAP_Type", iAP_Type);
            v("ID", ID);
            v("Title", Title);
            v("Key", Key);
            v("ressourcesToReceive", ressourcesToReceive);
            v("isTimerPack", isTimerPack);
            v("isRemotePack", isRemotePack);
            v("packInitialTime", packInitialTime);
            v("PackOffer", PackOffer);
            v("PackTimerActive", PackTimerActive);
            v("packTimeLeft", packTimeLeft);
            v("RemotePackActive", RemotePackActive);
        }

        // The amount of the first entry of that kind; 0 without one.
        float GetAmountByCategory(ResourceType kind) const;
        // Overwrites the first entry of that kind; nothing without one.
        void SetAmountByCategory(ResourceType kind, float amount);
        // Turns the first entry of `from` into `to` with the new amount.
        void ReplaceResource(ResourceType from, ResourceType to, float amount);
    };

    using ItemPurchasedEvent = engine::Event<IAP_Type>;
    static inline ItemPurchasedEvent OnItemPurchased;

    // Records in their declared order.
    IAP_INFO smallBundle, mediumBunlde, largeBunlde, crystalPack100, crystalPack300, crystalPack700, crystalPack2000,
        crystalPack4500, crystalPack10000, skipit10, skipit300, skipit1500, oneTimeOffer, ratsPass, premiumOffer,
        starterPack, limitedPack, tripleOfferSmall, tripleOfferMedium, tripleOfferBig, tripleOfferGift,
        tripleOfferTrophy, tripleOfferAqua, back2schoolEvent, halloweenEvent, blackFridayEvent, christmasEvent,
        newYearEvent, doubleXP, keepXP;
    engine::Handle<IAPPanelManager> iAPPanelManager;
    float meatGivenProgress = 0;
    float clawsGivenProgress = 0;
    engine::Handle<Weapon> weaponPlasma;
    engine::Handle<Robot> robotElite;
    engine::Handle<Robot> robotPremium;
    engine::Handle<Weapon> CycloneLauncher, NeonStinger, CrystalBlaster;
    engine::Handle<engine::GameObject> OneTimeOffer;
    engine::Handle<engine::Text> OneTimeOfferTimer;
    float oneTimeOffer_TimeLeft = 0;
    bool oneTimeOfferActive = false;
    std::vector<IAP_INFO*> IAP_Timer_Packs;  // records of the active timed offers, in declared order

    template <class V>
    void Reflect(V& v) {
        for (size_t i = 0; i < RecordCount; ++i) v(recordNames[i], this->*records[i]);
        v("iAPPanelManager", iAPPanelManager);
        v("meatGivenProgress", meatGivenProgress);
        v("clawsGivenProgress", clawsGivenProgress);
        v("weaponPlasma", weaponPlasma);
        v("robotElite", robotElite);
        v("robotPremium", robotPremium);
        v("CycloneLauncher", CycloneLauncher);
        v("NeonStinger", NeonStinger);
        v("CrystalBlaster", CrystalBlaster);
        v("OneTimeOffer", OneTimeOffer);
        v("OneTimeOfferTimer", OneTimeOfferTimer);
        v("oneTimeOffer_TimeLeft", oneTimeOffer_TimeLeft);
        v("oneTimeOfferActive", oneTimeOfferActive);
    }

    // Preference keys.
    static constexpr const char* boughtPrefix = "IAP_BOUGHT";
    static constexpr const char* ratsPassKey = "RatsPass";
    static constexpr const char* doubleXpKey = "DOUBLE_XP";
    static constexpr const char* keepXpKey = "KEEP_XP";
    static constexpr const char* daysOfRewardKey = "DaysOfReward";
    static constexpr const char* oneTimeOfferTimeKey = "oneTimeOffer_TimeLeft";
    // A store transaction already granted, so a second delivery of it grants nothing.
    static constexpr const char* transactionPrefix = "IAP_TRANSACTION";
    // How many times an item was granted (the run report's saved totals).
    static constexpr const char* grantsPrefix = "IAP_GRANTS";

    static constexpr float dailyCrystals = 50;
    static constexpr float dailySkipIts = 15;

    static std::string BoughtKey(IAP_Type type);
    static bool IsBought(IAP_Type type);
    // Grants saved so far, by item (the items never granted are left out).
    static std::vector<std::pair<IAP_Type, int>> SavedGrants();
    // Grants of this run, by item.
    const std::vector<std::pair<IAP_Type, int>>& RunGrants() const { return runGrants; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The record of that type; for a value without one the error "IAP PRODUCT NOT FOUND" and smallBundle's.
    IAP_INFO& GetIAPInfo(IAP_Type type);
    const IAP_INFO& GetIAPInfo(IAP_Type type) const;
    // Records in declared order (the walk of the timed offers).
    static constexpr size_t RecordCountInOrder() { return RecordCount; }
    IAP_INFO& RecordAt(size_t i) { return this->*records[i]; }

    // Asks the store to buy the item; nothing is granted until the store reports the purchase.
    void BuyProduct(IAP_Type type);
    // Recomputes the meat and claws bases and the scaled contents.
    void CheckMeatFloor();
    // The store's purchase-succeeded handler.
    void ProductPurchased(const hoplark::HLIAPProduct& product, const hoplark::HLIAPPurchaseInfo& info,
                          const hoplark::HLReceipts& validators);
    // Grants a bought item: credits, unlocks and records it, saves, then shows its reward pop-ups.
    void ReceiveReward(IAP_Type type);
    // The pop-ups of a record's contents from `index` on, one after another; the contents were credited
    // with the grant, so collecting only plays the sound and refreshes the shop.
    void ReceiveRessources(const IAP_INFO& record, size_t index);
    // Adds the amount, rounded half to even, to the wallet and refreshes the shop menu.
    void AddRessources(ResourceType kind, float amount);
    // Once per install day: 50 crystals and 15 skip-it tickets, credited and saved before their pop-ups.
    void DailyMembershipReward();
    // The item's timed offer ends with its purchase.
    void DesactivateTimerPack(IAP_Type type);
    // Time texts of the timed offers: days and hours from a day on ("1D.01H."), else "01:02:05";
    // a time that ran out reads as zero.
    static std::string FormatTime(float seconds);
    // A timer pack's remaining time as FormatTime writes it; "N/A" for any other record.
    std::string GetFormattedTimeLeft(IAP_Type type) const;
    // "hh:mm:ss" with the hours not wrapping at a day.
    static void UpdateTimerText(float seconds, engine::Text* label);
    // The remote switches of the seasonal events and the themed triple offers.
    void Set_IAP_Events(bool back2school, bool halloween, bool blackFriday, bool christmas, bool newYear,
                        bool tripleGift, bool tripleTrophy, bool tripleAqua);

    // --- offers: the timed packs and the one-time offer (OfferTimers.cpp) ---
    static constexpr float firstOneTimeOffer = 7200;               // seconds, at the very first launch
    static constexpr int dailyOfferMin = 3600, dailyOfferMax = 10799;  // whole seconds, once a day
    static constexpr float ranOut = -10;                           // a timer pack's time once it ran out

    // At start: the one-time offer and every timer pack as their keys and remote switches say.
    void LoadOffers();
    // Runs the pack's offer for `seconds`, or restarts it at its full time when none is left.
    void SetupPackOffer(IAP_Type type, float seconds);
    void SetupInitialPack(IAP_Type type, float seconds) { SetupPackOffer(type, seconds); }
    void SetPackTimeLeftByKey(IAP_Type type, float seconds);
    float GetPackInitialTime(IAP_Type type) const;
    void SetupOneTimeOffer(float seconds);
    // Listeners of the offline-time event: the time away comes off, and a new day brings the offer.
    void RemoveTime();
    void DailyOneTimeOffer();
    // The record of a type name; none for names without one.
    static std::optional<IAP_Type> TypeOf(std::string_view name);

private:
    void CountDownOffers(float dt);
    void EndOneTimeOffer();
    void StoreOfferTimes(bool quitting);
    static std::string TimeKey(IAP_Type type);
    // The time keys of IAP_Timer_Packs, made once: the countdown writes them every frame.
    std::vector<std::string> timerPackKeys;

public:
    // --- end offers ---

    static constexpr std::array<IAP_INFO IAPManager::*, RecordCount> records{
        &IAPManager::smallBundle,       &IAPManager::mediumBunlde,     &IAPManager::largeBunlde,
        &IAPManager::crystalPack100,    &IAPManager::crystalPack300,   &IAPManager::crystalPack700,
        &IAPManager::crystalPack2000,   &IAPManager::crystalPack4500,  &IAPManager::crystalPack10000,
        &IAPManager::skipit10,          &IAPManager::skipit300,        &IAPManager::skipit1500,
        &IAPManager::oneTimeOffer,      &IAPManager::ratsPass,         &IAPManager::premiumOffer,
        &IAPManager::starterPack,       &IAPManager::limitedPack,      &IAPManager::tripleOfferSmall,
        &IAPManager::tripleOfferMedium, &IAPManager::tripleOfferBig,   &IAPManager::tripleOfferGift,
        &IAPManager::tripleOfferTrophy, &IAPManager::tripleOfferAqua,  &IAPManager::back2schoolEvent,
        &IAPManager::halloweenEvent,    &IAPManager::blackFridayEvent, &IAPManager::christmasEvent,
        &IAPManager::newYearEvent,      &IAPManager::doubleXP,         &IAPManager::keepXP};
    static constexpr std::array<IAP_Type, RecordCount> recordTypes{
        IAP_Type::smallBundle,       IAP_Type::mediumBunlde,      IAP_Type::largeBunlde,
        IAP_Type::crystalPack100,    IAP_Type::crystalPack300,    IAP_Type::crystalPack700,
        IAP_Type::crystalPack2000,   IAP_Type::crystalPack4500,   IAP_Type::crystalPack10000,
        IAP_Type::skipit10,          IAP_Type::skipit300,         IAP_Type::skipit1500,
        IAP_Type::oneTimeOffer,      IAP_Type::ratsPass,          IAP_Type::premiumOffer,
        IAP_Type::starterPack,       IAP_Type::limitedPack,       IAP_Type::tripleOfferSmall,
        IAP_Type::tripleOfferMedium, IAP_Type::tripleOfferBig,    IAP_Type::tripleOfferGift,
        IAP_Type::tripleOfferTrophy, IAP_Type::tripleOfferAqua,   IAP_Type::back2schoolEvent,
        IAP_Type::halloweenEvent,    IAP_Type::blackFridayEvent,  IAP_Type::christmasEvent,
        IAP_Type::newYearEvent,      IAP_Type::doubleXP,          IAP_Type::keepXP};
    static constexpr std::array<const char*, RecordCount> recordNames{
        "smallBundle",       "mediumBunlde",     "largeBunlde",     "crystalPack100",   "crystalPack300",
        "crystalPack700",    "crystalPack2000",  "crystalPack4500", "crystalPack10000", "skipit10",
        "skipit300",         "skipit1500",       "oneTimeOffer",    "ratsPass",         "premiumOffer",
        "starterPack",       "limitedPack",      "tripleOfferSmall", "tripleOfferMedium", "tripleOfferBig",
        "tripleOfferGift",   "tripleOfferTrophy", "tripleOfferAqua", "back2schoolEvent", "halloweenEvent",
        "blackFridayEvent",  "christmasEvent",   "newYearEvent",    "doubleXP",         "keepXP"};

private:
    void CreditContents(const IAP_INFO& record);
    void UnlockPackItems(ItemsManager::CollectableItemType item, int weaponIndex, Weapon* weapon, Robot* robot);
    void RefreshShop();
    void CountGrant(IAP_Type type);
    void UnlockPerks();

    std::vector<std::pair<IAP_Type, int>> runGrants;
    engine::SubscriptionId purchaseSubscription = 0;
    engine::SubscriptionId offlineSubscription = 0;
};
