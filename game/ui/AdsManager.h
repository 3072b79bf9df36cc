#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "game/state/GameData.h"
#include "engine/core/Routine.h"
#include "game/state/Refs.h"
#include "library/core/MonoSingleton.h"

// Every rewarded ad goes through ShowRv: watched through the mediation facade, or paid with a
// skip-it ticket. Also runs the gift chest offered after leaving a safe zone and the ad power-ups
// that enemies drop; the three multipliers are plain statics that shots and kills read.
class AdsManager : public TolvaneLibrary::Core::MonoSingleton<AdsManager> {
public:
    enum class AdsType {
        chestGems = 0, chestMoney = 1, chestMeat = 2, chestVarious = 3, chestCrystal = 4, chestClaws = 5,
        skipMission = 6, booster = 7, powerUpDamage = 8, powerUpRessources = 9, powerUpXP = 10,
        arenaReward = 11, waveDamage = 12, waveFireRate = 13, waveLife = 14, waveRevive = 15,
        skillsPoint = 16, arenaTickets = 17, chestGreenFragment = 18, chestPurpleFragment = 19,
        chestBlueFragment = 20, chestRedFragment = 21,
    };
    static constexpr int AdsTypeCount = 22;
    // The placement sent to the mediation facade: the value's name; "" outside the enumeration.
    static std::string_view ToString(AdsType type);

    using Completion = std::function<void(bool)>;

    static inline float powerUpDamage = 1, powerUpXp = 1, powerUpRessources = 1;
    // Rewarded ads the mediation showed to the end in this run (a ticket shows none).
    static inline int adsShown = 0;

    float timerGift = 30;
    float giftOngoingTimer = 0;
    bool canShowGift = false;
    std::string ID;
    PrefabRef powerUpPrefab;
    engine::Handle<engine::GameObject> PowerUpTimer;
    engine::Handle<engine::Text> powerUpTimerText;
    float powerUpFirstTimeToReload = 20;
    float powerUpTimeToReload = 160;
    bool canPopPowerUp = false;
    float powerUpReloadTimer = 0;
    float timer = 0;
    bool powerUpActive = false;
    engine::Handle<GameData> gameData;

    template <class V>
    void Reflect(V& v) {
        v("timerGift", timerGift);
        v("giftOngoingTimer", giftOngoingTimer);
        v("canShowGift", canShowGift);
        v("powerUpPrefab", powerUpPrefab);
        v("PowerUpTimer", PowerUpTimer);
        v("powerUpTimerText", powerUpTimerText);
        v("powerUpFirstTimeToReload", powerUpFirstTimeToReload);
        v("powerUpTimeToReload", powerUpTimeToReload);
    }

    static constexpr float powerUpDuration = 30;
    static constexpr float powerUpMultiplier = 2;

    void Start() override;
    void Update() override;

    void ShowRv(AdsType type, Completion onCompleted, bool validate);
    void ShowPopUpAds(AdsType type, Completion onCompleted);
    void ShowGift();
    void SpawnPowerUp(const engine::Vector3& position);
    void PowerUpAds(AdsType type);
    void ActivatePowerUpDamage(bool result);
    void ActivatePowerUpXP(bool result);
    void ActivatePowerUpRessources(bool result);
    static void ResetPowerUp();

private:
    void ShowPowerUpTimer();
    bool SubAreaOneOpen() const;

    engine::RoutineHandle countdown;
};
