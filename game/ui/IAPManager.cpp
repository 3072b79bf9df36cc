/*
 * Holds the shop's records, scales their contents to the player's progress and turns store
 * purchases into grants. BuyProduct only sends a request; the answer arrives in ProductPurchased,
 * which matches the store ID to record types and calls ReceiveReward for each match. That method
 * writes unlocks, credits and counters, saves them, and only then starts the pop-ups and raises
 * OnItemPurchased. Preferences hold the lasting state, under keys built from the type names.
 * OnEnable must subscribe before it accepts waiting purchases, and CheckMeatFloor must scale the
 * single triple offers before it adds them up.
 */
#include "game/ui/IAPManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/play/RobotsManager.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/IAPPanelManager.h"
#include "game/ui/RatsChestPanel.h"
#include "game/ui/UIManager.h"

namespace {

// Indexed by enum value, while records, recordTypes and recordNames follow field order:
// oneTimeOffer is name 9 but record 12, and skipit10 is name 12 but record 9. The spellings are
// part of stored preference keys, so correcting one would lose the purchases saved under it.
constexpr std::array<std::string_view, IAPManager::IAP_TypeCount> typeNames = {
    "smallBundle",      "mediumBunlde",      "largeBunlde",     "crystalPack100",  "crystalPack300",
    "crystalPack700",   "crystalPack2000",   "crystalPack4500", "crystalPack10000", "oneTimeOffer",
    "",                 "",                  "skipit10",        "skipit300",        "skipit1500",
    "ratsPass",         "premiumOffer",      "starterPack",     "limitedPack",      "tripleOfferSmall",
    "tripleOfferMedium", "tripleOfferBig",   "tripleOfferGift", "tripleOfferTrophy", "tripleOfferAqua",
    "back2schoolEvent", "halloweenEvent",    "blackFridayEvent", "christmasEvent",  "newYearEvent",
    "doubleXP",         "keepXP"};

// Index of the type's record in declared order; none for 10, 11 and values outside the enumeration.
std::optional<size_t> RecordIndex(IAPManager::IAP_Type type) {
    for (size_t i = 0; i < IAPManager::RecordCount; ++i)
        if (IAPManager::recordTypes[i] == type) return i;
    return std::nullopt;
}

// Takes a pointer to member rather than a clip, so the clip is read only once an AudioManager is
// known to exist.
void PlaySound(engine::Handle<engine::AudioClip> AudioManager::*clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->*clip);
}

void SetShown(const engine::Handle<engine::GameObject>& obj, bool shown) {
    if (engine::GameObject* go = obj.Get()) go->SetActive(shown);
}

void ClosePackPopUp() {
    if (UIManager* hub = UIManager::Instance()) hub->ClosePopUpIAP_Pack(true);
}

}  // namespace

std::string_view IAPManager::ToString(IAP_Type type) {
    const int i = static_cast<int>(type);
    // The range is tested on the signed value before the cast to size_t, so negative values also
    // end in the empty name. HasRecord relies on that empty name.
    return i >= 0 && i < IAP_TypeCount ? typeNames[static_cast<size_t>(i)] : std::string_view{};
}

std::string IAPManager::BoughtKey(IAP_Type type) { return PrefKey(boughtPrefix, ToString(type)); }

bool IAPManager::IsBought(IAP_Type type) { return Prefs().HasKey(BoughtKey(type)); }

std::vector<std::pair<IAPManager::IAP_Type, int>> IAPManager::SavedGrants() {
    std::vector<std::pair<IAP_Type, int>> out;
    // Walks recordTypes, so the result comes in field order and the values 10 and 11 are never
    // looked up.
    for (IAP_Type type : recordTypes)
        if (const int n = Prefs().GetInt(PrefKey(grantsPrefix, ToString(type)), 0); n > 0) out.emplace_back(type, n);
    return out;
}

// --- records ---

float IAPManager::IAP_INFO::GetAmountByCategory(ResourceType kind) const {
    for (const IAP_RESSOURCES& r : ressourcesToReceive)
        if (r.ressourceToReceive == kind) return r.amount;
    return 0;
}

void IAPManager::IAP_INFO::SetAmountByCategory(ResourceType kind, float amount) {
    // No entry is added when the kind is absent. CheckMeatFloor depends on this: it offers amounts
    // to many records, and only those that already list the kind take them.
    for (IAP_RESSOURCES& r : ressourcesToReceive)
        if (r.ressourceToReceive == kind) {
            r.amount = amount;
            return;
        }
}

void IAPManager::IAP_INFO::ReplaceResource(ResourceType from, ResourceType to, float amount) {
    for (IAP_RESSOURCES& r : ressourcesToReceive)
        if (r.ressourceToReceive == from) {
            r.ressourceToReceive = to;
            r.amount = amount;
            return;
        }
}

IAPManager::IAP_INFO& IAPManager::GetIAPInfo(IAP_Type type) {
    if (const auto i = RecordIndex(type)) return this->*records[*i];
    engine::Log::Error("IAP PRODUCT NOT FOUND");
    // The fallback is the live smallBundle record, not a copy, so a write through the returned
    // reference would change that bundle. Code that has to tell the cases apart asks HasRecord
    // first, as ProductPurchased does.
    return smallBundle;
}

const IAPManager::IAP_INFO& IAPManager::GetIAPInfo(IAP_Type type) const {
    // Casting const away lets both overloads share one lookup; the lookup itself modifies no
    // member.
    return const_cast<IAPManager*>(this)->GetIAPInfo(type);
}

// --- life cycle ---

void IAPManager::Awake() {
    MonoSingleton::Awake();
    // A record's type is its place among the fields; content that says otherwise is corrected.
    for (size_t i = 0; i < RecordCount; ++i) {
        IAP_INFO& record = this->*records[i];
        if (record.iAP_Type != recordTypes[i]) {
            engine::Log::Error(std::string("IAPManager: the record ") + recordNames[i] + " names another type; it is " +
                               recordNames[i]);
            // The type has to be right because ReceiveRessources finds the record again through
            // iAP_Type after each pop-up. With a wrong type the chain would go on with another
            // record's contents.
            record.iAP_Type = recordTypes[i];
        }
    }
}

void IAPManager::OnEnable() {
    // A subscription ID of 0 means not subscribed. The test keeps a repeated OnEnable from adding
    // a second handler, which would call ProductPurchased twice per purchase.
    if (purchaseSubscription || !hoplark::HLSingleton<hoplark::HLIAPManager>::HasInstance()) return;
    purchaseSubscription = hoplark::HLIAP::Callbacks().OnPurchaseSucceeded.Subscribe(
        this, &IAPManager::ProductPurchased);
    // Purchases the store handed over before the main scene existed come back now.
    hoplark::HLIAP::AcceptPurchases();
}

void IAPManager::OnDisable() {
    if (!purchaseSubscription) return;
    // The store may be gone before this object at shutdown. The ID is cleared either way, so the
    // next OnEnable subscribes afresh.
    if (hoplark::HLSingleton<hoplark::HLIAPManager>::HasInstance())
        hoplark::HLIAP::Callbacks().OnPurchaseSucceeded.Unsubscribe(purchaseSubscription);
    purchaseSubscription = 0;
}

void IAPManager::Start() {
    CheckMeatFloor();
    UnlockPerks();
    if (CoinsRewardInternet* time = CoinsRewardInternet::Instance()) {
        offlineSubscription = time->OnCalculationFinshed.Subscribe(this, &IAPManager::DailyMembershipReward);
        time->OnCalculationFinshed.Subscribe(this, &IAPManager::RemoveTime);
        time->OnCalculationFinshed.Subscribe(this, &IAPManager::DailyOneTimeOffer);
    }
    LoadOffers();
}

void IAPManager::UnlockPerks() {
    if (Weapon* w = weaponPlasma.Get()) w->weaponData.SetIsLocked(false);
    if (Robot* r = robotElite.Get()) r->robotData.SetIsLocked(false);
}

// --- progress-scaled contents ---

void IAPManager::CheckMeatFloor() {
    const GameManager* hub = GameManager::Instance();
    const FarmData* meatFarm = hub ? hub->GetFarmData(GameManager::FarmType::farmData) : nullptr;
    const PlayerData* player = hub ? hub->GetPlayerData() : nullptr;
    const GameData* game = hub ? hub->GetGameData() : nullptr;
    const BMData* market = hub ? hub->GetBMData() : nullptr;

    // Each missing source counts as 0, so without a GameManager the meat base is 0 and the claws
    // base stays at 20.
    const float farmValue = meatFarm ? meatFarm->GetValue(meatFarm->farmUpgradeData.income) : 0.f;
    // With a farm value of 100 and a property price of 1000 the base is 60 * 100 + 1000 = 7000.
    // The one-time offer then gives 7000 / 1.6 = 4375 meat.
    meatGivenProgress = 60.f * farmValue + (player ? player->GetTotalPropertyPrice() : 0.f);
    clawsGivenProgress = 20.f;
    // The market's prices count only from level 2 on. Below that the base is 20, and smallBundle
    // gives 20 * 5.75 = 115 claws.
    if (game && game->CurrentLevel() >= 2 && market) clawsGivenProgress += market->GetTotalPropertyPrice();

    const float M = meatGivenProgress, C = clawsGivenProgress;
    // nullopt leaves an amount as the content set it, while 0 overwrites it: oneTimeOffer keeps
    // its claws, tripleOfferSmall has its claws set to zero.
    const auto scale = [](IAP_INFO& record, std::optional<float> meat, std::optional<float> claws) {
        if (meat) record.SetAmountByCategory(ResourceType::meat, *meat);
        if (claws) record.SetAmountByCategory(ResourceType::claws, *claws);
    };
    scale(oneTimeOffer, M / 1.6f, std::nullopt);
    scale(smallBundle, M * 2.86f, C * 5.75f);
    scale(mediumBunlde, M * 5.48f, C * 11.f);
    scale(largeBunlde, M * 12.46f, C * 25.f);
    scale(tripleOfferSmall, M * 0.5f, 0.f);
    scale(tripleOfferMedium, M, C);
    scale(tripleOfferBig, M * 1.5f, C * 1.4f);
    for (IAP_INFO* event : {&back2schoolEvent, &halloweenEvent, &blackFridayEvent, &christmasEvent, &newYearEvent})
        scale(*event, M * 2.f, C * 5.f);

    // Runs after the scaling above because it reads the three scaled offers. With a meat base of
    // 7000 the sum is 3500 + 7000 + 10500 = 21000, and each themed offer that lists meat gets that
    // amount.
    for (ResourceType kind : {ResourceType::crystal, ResourceType::meat, ResourceType::claws,
                              ResourceType::purpleFragment, ResourceType::gems}) {
        const float sum = tripleOfferSmall.GetAmountByCategory(kind) + tripleOfferMedium.GetAmountByCategory(kind) +
                          tripleOfferBig.GetAmountByCategory(kind);
        for (IAP_INFO* total : {&tripleOfferGift, &tripleOfferTrophy, &tripleOfferAqua})
            total->SetAmountByCategory(kind, sum);
    }
}

void IAPManager::Set_IAP_Events(bool back2school, bool halloween, bool blackFriday, bool christmas, bool newYear,
                                bool tripleGift, bool tripleTrophy, bool tripleAqua) {
    // Only the flags change here; this call shows or hides no offer.
    back2schoolEvent.RemotePackActive = back2school;
    halloweenEvent.RemotePackActive = halloween;
    blackFridayEvent.RemotePackActive = blackFriday;
    christmasEvent.RemotePackActive = christmas;
    newYearEvent.RemotePackActive = newYear;
    tripleOfferGift.RemotePackActive = tripleGift;
    tripleOfferTrophy.RemotePackActive = tripleTrophy;
    tripleOfferAqua.RemotePackActive = tripleAqua;
}

// --- time texts ---

namespace {

std::string TwoDigits(long long v) {
    std::string s = std::to_string(v);
    // Pads but never cuts: 5 becomes "05" and 125 stays "125", which UpdateTimerText needs for
    // long hour counts.
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string IAPManager::FormatTime(float seconds) {
    // Negative times, including the ranOut value of -10, become 0, and fractions are dropped: 59.9
    // seconds reads as 00:00:59.
    const long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long days = total / 86400, hours = total % 86400 / 3600;
    // 90000 seconds are 1 day and 3600 left over, hence "1D.01H."; minutes and seconds are dropped
    // from a day on.
    if (days > 0) return std::to_string(days) + "D." + TwoDigits(hours) + "H.";
    return TwoDigits(hours) + ":" + TwoDigits(total % 3600 / 60) + ":" + TwoDigits(total % 60);
}

std::string IAPManager::GetFormattedTimeLeft(IAP_Type type) const {
    const IAP_INFO& record = GetIAPInfo(type);
    return record.isTimerPack ? FormatTime(record.packTimeLeft) : "N/A";
}

void IAPManager::UpdateTimerText(float seconds, engine::Text* label) {
    if (!label) return;
    const long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
    // The hours are not reduced by days, so 90000 seconds reads "25:00:00" here.
    label->SetText(TwoDigits(total / 3600) + ":" + TwoDigits(total % 3600 / 60) + ":" + TwoDigits(total % 60));
}

// --- purchases ---

void IAPManager::BuyProduct(IAP_Type type) {
    const IAP_INFO& record = GetIAPInfo(type);
    if (!hoplark::HLSingleton<hoplark::HLIAPManager>::HasInstance()) {
        engine::Log::Warning("IAPManager: no store to buy " + record.ID);
        return;
    }
    hoplark::HLIAP::BuyProduct(record.ID);
    engine::Log::Info(record.ID + " Purchase Requested");
}

void IAPManager::ProductPurchased(const hoplark::HLIAPProduct& product, const hoplark::HLIAPPurchaseInfo& info,
                                  const hoplark::HLReceipts&) {
    engine::Log::Info("Recieved CallBack for " + product.GooglePlayId);
    // The store hands a transaction over again until it hears it was taken; ours may have been saved
    // just before the game closed.
    const std::string transaction = info.transactionID.empty() ? std::string() : PrefKey(transactionPrefix, info.transactionID);
    // A transaction with an empty ID has no key, so neither this check nor the mark below applies
    // to it.
    if (!transaction.empty() && Prefs().HasKey(transaction)) {
        engine::Log::Info("IAPManager: transaction " + info.transactionID + " was granted already");
        return;
    }
    bool any = false;
    for (int i = 0; i < IAP_TypeCount; ++i) {
        const IAP_Type type = static_cast<IAP_Type>(i);
        // HasRecord must come first: for 10 and 11 GetIAPInfo would return smallBundle, and a
        // smallBundle purchase would then be granted under those values too. The loop does not
        // stop at a match, so every type sharing the store ID is granted.
        if (!HasRecord(type) || GetIAPInfo(type).ID != product.GooglePlayId) continue;
        // Recorded with the grant: ReceiveReward commits both at once.
        if (!any && !transaction.empty()) Prefs().SetInt(transaction, 1);
        any = true;
        ReceiveReward(type);
    }
    // A product that matched nothing leaves no transaction mark, so a later delivery of it is
    // looked up again.
    if (!any) engine::Log::Warning("IAPManager: no item is sold as " + product.GooglePlayId);
}

void IAPManager::ReceiveReward(IAP_Type type) {
    const std::string name(ToString(type));
    engine::Log::Info("Recieving Reward for " + name);
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    PlaySound(&AudioManager::buySound);
    const IAP_INFO& record = GetIAPInfo(type);
    // Stays true for items that hand out resources. The pass and the two perks clear it, which
    // skips both the credit and the pop-ups; they consist of their preference flag alone.
    bool chain = true;
    switch (type) {
        case IAP_Type::oneTimeOffer:
            oneTimeOfferActive = false;
            SetShown(OneTimeOffer, false);
            // Set before the Save below, so the offer's end and the grant are written together.
            Prefs().SetFloat(oneTimeOfferTimeKey, 0);
            break;
        case IAP_Type::ratsPass:
            chain = false;
            Prefs().SetInt(ratsPassKey, 1);
            break;
        case IAP_Type::premiumOffer:
            ClosePackPopUp();
            UnlockPackItems(ItemsManager::CollectableItemType::Weapon3, 9, CrystalBlaster.Get(), robotPremium.Get());
            break;
        case IAP_Type::starterPack:
            ClosePackPopUp();
            UnlockPackItems(ItemsManager::CollectableItemType::Weapon1, 7, CycloneLauncher.Get(), nullptr);
            break;
        case IAP_Type::limitedPack:
            ClosePackPopUp();
            UnlockPackItems(ItemsManager::CollectableItemType::Weapon2, 8, NeonStinger.Get(), nullptr);
            break;
        case IAP_Type::doubleXP:
            chain = false;
            Prefs().SetInt(doubleXpKey, 1);
            break;
        case IAP_Type::keepXP:
            chain = false;
            Prefs().SetInt(keepXpKey, 1);
            break;
        default: break;
    }
    // Credit and record together, then save: a game closed during the pop-ups keeps the whole grant.
    if (chain) CreditContents(record);
    // Written for every item, also those that can be bought repeatedly; IsBought tests only that
    // the key exists. CountGrant keeps the number of purchases.
    Prefs().SetInt(BoughtKey(type), 1);
    CountGrant(type);
    // A failed save is only logged. The values already set stay in place and the rest of the grant
    // goes on.
    if (!Prefs().Save()) engine::Log::Error("IAPManager: the grant of " + name + " could not be saved yet");
    DesactivateTimerPack(type);
    if (type == IAP_Type::ratsPass)
        if (UIManager* hub = UIManager::Instance())
            if (engine::GameObject* chest = hub->RatsChest.Get())
                if (RatsChestPanel* panel = chest->GetComponent<RatsChestPanel>()) panel->SetUp();
    if (chain) ReceiveRessources(record, 0);
    // Raised after the bought key is set, so a listener that asks IsBought already gets true.
    OnItemPurchased.Invoke(type);
}

void IAPManager::UnlockPackItems(ItemsManager::CollectableItemType item, int weaponIndex, Weapon* weapon, Robot* robot) {
    // Both keys are written before the handles are looked at, so the unlock is recorded even when
    // the weapon or robot is absent from the scene. Only the switch to the new item needs the
    // object and its manager.
    Prefs().SetInt(ItemsManager::TypeName(item) + "unlocked", 1);
    Prefs().SetInt("WeaponUnlocked" + std::to_string(weaponIndex), 1);
    if (weapon) {
        weapon->weaponData.SetIsLocked(false);
        if (WeaponManager* weapons = WeaponManager::Instance()) weapons->SwitchCurrentWeapon(weapon);
    }
    if (robot) {
        robot->robotData.SetIsLocked(false);
        if (RobotsManager* robots = RobotsManager::Instance()) robots->SwitchCurrentRobot(robot);
    }
}

void IAPManager::CreditContents(const IAP_INFO& record) {
    for (const IAP_RESSOURCES& r : record.ressourcesToReceive) AddRessources(r.ressourceToReceive, r.amount);
}

void IAPManager::CountGrant(IAP_Type type) {
    const std::string key = PrefKey(grantsPrefix, ToString(type));
    // Changes the value without saving; ReceiveReward's Save writes it with the rest of the grant.
    Prefs().SetInt(key, Prefs().GetInt(key, 0) + 1);
    // runGrants starts empty in each run and holds one pair per type: a first grant adds the pair
    // with 1, a second raises it to 2.
    const auto it = std::find_if(runGrants.begin(), runGrants.end(), [type](const auto& g) { return g.first == type; });
    if (it == runGrants.end()) runGrants.emplace_back(type, 1);
    else ++it->second;
}

void IAPManager::ReceiveRessources(const IAP_INFO& record, size_t index) {
    // Ends the chain. With two entries the calls come with index 0, 1 and 2, and the last one
    // returns here; an empty list shows nothing.
    if (index >= record.ressourcesToReceive.size()) return;
    const IAP_RESSOURCES entry = record.ressourcesToReceive[index];
    UIManager* hub = UIManager::Instance();
    if (!hub) return;
    // The callback may run after this object is destroyed, so it holds a handle instead of this.
    // If the handle is empty by then, the sound still plays but the chain stops. Type and index
    // are captured rather than the record reference, and the record is looked up anew.
    const engine::Handle<IAPManager> self(this);
    const IAP_Type type = record.iAP_Type;
    hub->ShowPopUpReward(
        entry.ressourceToReceive, entry.amount,
        [self, type, index] {
            PlaySound(&AudioManager::gemSound);
            if (IAPManager* shop = self.Get()) {
                shop->RefreshShop();
                shop->ReceiveRessources(shop->GetIAPInfo(type), index + 1);
            }
        },
        hub->UnpauseAfterReward());
}

void IAPManager::AddRessources(ResourceType kind, float amount) {
    // The progress-scaled amounts are fractional, so they are rounded here, at the moment of
    // credit, while the record keeps its exact value.
    if (ResourcesManager* wallet = ResourcesManager::Instance())
        wallet->AddRessources(kind, static_cast<float>(engine::Math::RoundToInt(amount)));
    RefreshShop();
}

void IAPManager::RefreshShop() {
    // The handle may be empty while the menu does not exist; the wallet is already updated then
    // and only the redraw is skipped.
    if (IAPPanelManager* menu = iAPPanelManager.Get()) menu->UpdateData(IAPPanelManager::IAPPanelType::mainPanel);
}

void IAPManager::DesactivateTimerPack(IAP_Type type) {
    const std::string name(ToString(type));
    engine::Log::Info("Desactivate Timer Pack: " + name);
    IAP_INFO& record = GetIAPInfo(type);
    // Returns for records that are no timer pack or have no offer object, so ReceiveReward can
    // call this for any type.
    if (!record.isTimerPack || !record.PackOffer) return;
    engine::Log::Info("Desactivate Timer Pack2: " + name);
    SetShown(record.PackOffer, false);
    ClosePackPopUp();
}

void IAPManager::DailyMembershipReward() {
    const int days = Prefs().GetInt("DaysSinceInstall", 0);
    // Day 0 pays nothing, as 0 >= 0 returns. If the mark is 1 and the player comes back on day 3,
    // one reward is given and the mark jumps to 3; missed days are not made up.
    if (Prefs().GetInt(daysOfRewardKey, 0) >= days) return;
    // Credited with its day mark in one save; the pop-ups only show what was given.
    if (ResourcesManager* wallet = ResourcesManager::Instance()) {
        wallet->AddRessources(ResourceType::crystal, dailyCrystals);
        wallet->AddRessources(ResourceType::skipit, dailySkipIts);
    }
    Prefs().SetInt(daysOfRewardKey, days);
    Prefs().Save();
    UIManager* hub = UIManager::Instance();
    // Without a UIManager only the pop-ups are left out; the credit and the day mark are already
    // saved.
    if (!hub) return;
    // The ticket pop-up is opened from the crystal pop-up's callback, so the two come one after
    // the other. The callback asks for the UIManager again because the one found here may be gone
    // by then.
    hub->ShowPopUpReward(
        ResourceType::crystal, dailyCrystals,
        [] {
            PlaySound(&AudioManager::gemSound);
            if (UIManager* h = UIManager::Instance())
                h->ShowPopUpReward(ResourceType::skipit, dailySkipIts, [] { PlaySound(&AudioManager::gemSound); },
                                   h->UnpauseAfterReward());
        },
        hub->UnpauseAfterReward());
}
