#pragma once
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "game/world/AreaUnlock.h"
#include "library/core/MonoSingleton.h"

// The tunable switches and numbers, with their built-in defaults; readers use Values(), which answers
// the defaults while no manager is in the scene.
struct RemoteConfigValues {
    static constexpr int levelCount = 13;

    bool useNarrativeBox = false;
    bool activateProps = false;
    bool onboardingShops = true;
    bool arrowSafeZone = false;
    bool popUpFreeGems = true;
    bool ratPassFirstZone = false;
    bool useFragments = true;
    bool back2schoolEvent = false;
    bool halloweenEvent = false;
    bool blackFridayEvent = false;
    bool christmasEvent = false;
    bool newYearEvent = false;
    bool tripleOfferGift = false;
    bool tripleOfferTrophy = false;
    bool tripleOfferAqua = false;
    int gemsTuto = 15;
    int tutoZoneUnlockAmountScrew = 8;
    int tutoZoneUnlockAmountMoney = 50;
    std::array<int, levelCount> xpRequired_level{6,       100,      900,       7000,      32000,     90000,     380000,
                                                 1500000, 6000000,  25000000,  100000000, 400000000, 1600000000};

    // "xpRequired_level_" followed by the index: the field's name and its service key.
    static constexpr std::array<std::string_view, levelCount> xpKeys{
        "xpRequired_level_0", "xpRequired_level_1", "xpRequired_level_2",  "xpRequired_level_3", "xpRequired_level_4",
        "xpRequired_level_5", "xpRequired_level_6", "xpRequired_level_7",  "xpRequired_level_8", "xpRequired_level_9",
        "xpRequired_level_10", "xpRequired_level_11", "xpRequired_level_12"};

    // Each value with its service key, in declared order.
    template <class V>
    void ReflectValues(V& v) {
        v("useNarrativeBox", useNarrativeBox);
        v("activateProps", activateProps);
        v("onboardingShops", onboardingShops);
        v("arrowSafeZone", arrowSafeZone);
        v("popUpFreeGems", popUpFreeGems);
        v("ratPassFirstZone", ratPassFirstZone);
        v("useFragments", useFragments);
        v("Back2School", back2schoolEvent);
        v("Halloween", halloweenEvent);
        v("BlackFriday", blackFridayEvent);
        v("Christmas", christmasEvent);
        v("NewYear", newYearEvent);
        v("TrippleOffer_Gift", tripleOfferGift);
        v("TrippleOffer_Trophy", tripleOfferTrophy);
        v("TrippleOffer_Aqua", tripleOfferAqua);
        v("gemsTuto", gemsTuto);
        v("tutoZoneUnlockAmountScrew", tutoZoneUnlockAmountScrew);
        v("tutoZoneUnlockAmountMoney", tutoZoneUnlockAmountMoney);
        for (int i = 0; i < levelCount; ++i) v(xpKeys[static_cast<size_t>(i)], xpRequired_level[static_cast<size_t>(i)]);
    }
};

// Reads the values from the remote-configuration service once it has answered and applies them to the
// experience table, the first sub-area's pay point and the scene objects that depend on them.
class RemoteConfigManager : public TolvaneLibrary::Core::MonoSingleton<RemoteConfigManager>, public RemoteConfigValues {
public:
    engine::Handle<engine::GameObject> PropsToReduce;
    engine::Handle<AreaUnlock> SubAreaUnlock1;
    engine::Handle<engine::GameObject> RatPass;

    template <class V>
    void Reflect(V& v) {
        ReflectValues(v);
        v("PropsToReduce", PropsToReduce);
        v("SubAreaUnlock1", SubAreaUnlock1);
        v("RatPass", RatPass);
    }

    static constexpr const char* missingLevelError = "Trying to set XP for a level that does not exist. Level index: ";

    // The live manager's values, or the built-in defaults when there is none.
    static const RemoteConfigValues& Values();

    void Start() override;
    void OnDisable() override;

    // Reads every value from the service when it initialised, then applies them either way.
    void GetRemoteConfigValue(bool initialised);
    void ActivateRemoteConfigParameters();
    void SetLevelsXP();

private:
    void ReadFromService();
    bool subscribed = false;
};
