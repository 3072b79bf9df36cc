#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/RatType.h"
#include "game/state/ResourceType.h"
#include "library/core/MonoSingleton.h"

class RatAi;
class ArenaWaves;

// The arena: tickets that refill on a timer (also while the game is closed), runs on a fighting ground of
// its own with numbered waves, a power-up pick before each wave, a reward slot rolled per won wave, and
// the list of the run's rewards paid once when the run ends.
class ArenaManager : public TolvaneLibrary::Core::MonoSingleton<ArenaManager> {
public:
    using Object = engine::Handle<engine::GameObject>;

    struct WaveReward {
        ResourceType ressourceType = ResourceType::money;
        float amount = 0;
        template <class V>
        void Reflect(V& v) {
            v("ressourceType", ressourceType);
            v("amount", amount);
        }
    };

    struct WavesDefinition {
        std::vector<RatType> ratType;
        std::vector<WaveReward> waveRewards;  // the reward slots, four or more
        template <class V>
        void Reflect(V& v) {
            v("ratType", ratType);
            v("waveRewards", waveRewards);
        }
    };

    bool isArena = false;
    int currentWave = 1;
    Object Player;
    Object ArrowTuto, ArrowSafeZone;
    Object Arena;
    Object ArenaTrigger;  // the pad; it carries a safe zone
    engine::Handle<engine::Transform> ArenaSpawnTranform;
    engine::Handle<engine::Transform> ArenaReturnPos;  // not used
    std::vector<Object> ObjectToHide, UIToHide;
    Object Transition;  // plays "UITrans"
    Object ArenaUI, WaveUI;  // the HUD, and the banner that plays "WaveAnim"
    engine::Handle<engine::Text> WaveText, KillCountText;
    engine::Handle<engine::Image> waveFill;
    Object PowerUpIcons;
    float powerUpDamage = 1;
    float powerUpFireRate = 1;
    std::vector<engine::Handle<engine::Transform>> SpawnPos;
    engine::Handle<ArenaWaves> wavesData;  // the design waves; copied into Waves at creation
    std::vector<WavesDefinition> Waves;
    int ratsKilled = 0;
    int ratsToKill = 0;
    int currentIndex = 0;
    float currMult = 1;
    int waveGunReward = 30;
    int arenaTickets = 0;
    std::string keyToSave = "ArenaTicketTimer";
    bool timeActive = false;
    float timeToWait = 1800;
    float timeLeft = 0;
    std::map<int, int> currentRewardIndex;  // won wave - 1 -> rolled slot, this run only
    std::vector<Object> ratsAlive;
    bool isPlayerDead = false;
    Object RewardPanel;
    Object RewardRow;  // row template: child 0 icon, child 1 amount text
    engine::Handle<engine::Transform> RewardPanelHolder;
    engine::Handle<engine::Button> CalimRewardButton;
    int spawnsPerFrame = 8;  // a wave's enemies come in over a few frames, so its start never stalls one

    template <class V>
    void Reflect(V& v) {
        v("isArena", isArena);
        v("currentWave", currentWave);
        v("Player", Player);
        v("ArrowTuto", ArrowTuto);
        v("ArrowSafeZone", ArrowSafeZone);
        v("Arena", Arena);
        v("ArenaTrigger", ArenaTrigger);
        v("ArenaSpawnTranform", ArenaSpawnTranform);
        v("ArenaReturnPos", ArenaReturnPos);
        v("ObjectToHide", ObjectToHide);
        v("UIToHide", UIToHide);
        v("Transition", Transition);
        v("ArenaUI", ArenaUI);
        v("WaveUI", WaveUI);
        v("WaveText", WaveText);
        v("KillCountText", KillCountText);
        v("waveFill", waveFill);
        v("PowerUpIcons", PowerUpIcons);
        v("powerUpDamage", powerUpDamage);
        v("powerUpFireRate", powerUpFireRate);
        v("SpawnPos", SpawnPos);
        v("wavesData", wavesData);
        v("Waves", Waves);
        v("ratsKilled", ratsKilled);
        v("ratsToKill", ratsToKill);
        v("currentIndex", currentIndex);
        v("currMult", currMult);
        v("waveGunReward", waveGunReward);
        v("arenaTickets", arenaTickets);
        v("keyToSave", keyToSave);
        v("timeActive", timeActive);
        v("timeToWait", timeToWait);
        v("timeLeft", timeLeft);
        v("isPlayerDead", isPlayerDead);
        v("RewardPanel", RewardPanel);
        v("RewardRow", RewardRow);
        v("RewardPanelHolder", RewardPanelHolder);
        v("CalimRewardButton", CalimRewardButton);
        v("spawnsPerFrame", spawnsPerFrame);
    }

    // A run is in progress (false without an arena in the scene).
    static bool InArena() {
        const ArenaManager* arena = Instance();
        return arena && arena->isArena;
    }

    static constexpr int defaultTickets = 2;
    static constexpr float rewardListDelay = 0.5f;
    static constexpr float respawnDelay = 0.4f;
    static constexpr float leaveTime = 0.4f;
    static constexpr float bounceTime = 0.15f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // --- tickets ---
    void GetArenaTickets();
    void SetArenaTickets(int tickets);
    std::string GetTimeValue() const;
    void RemoveTime();

    // --- run ---
    void ActiveArena(bool active, float activeTime);
    void LaunchArena();
    void StopArena();
    void LaunchWaveInfo(bool active);
    void LaunchWavePowerUp(bool active);
    void StartGameplay();
    void OnRatDied(RatAi* rat);
    void Death();
    void Revive();
    void DeathEndgame();
    void ActivePowerUpDamage();
    void ActivePowerUpFireRate();
    void ActivePowerUpLife();
    void StopPowerUps();
    void ClaimReward(float mult);
    void RewardClaimedMult(bool success);
    int GetRdm();
    void TeleportPlayerToGame();
    void ReceiveRessources(int index);
    void AddRessourcesToData();

    // The slot a roll r (0..100) picks: 45, 35, 15 and 6 chances in 101.
    static int SlotOf(int r);
    // Waves 6 and later take the rewards of wave i % 5, raised with i (in memory, at start).
    static void GenerateRewards(std::vector<WavesDefinition>& waves);
    // The 1-based wave a saved number plays: beyond the last it wraps, 0 becoming the last.
    static int WrapWave(int wave, int count);
    // The enemies a wave asks for (negative amounts count 0).
    static int EnemiesOf(const WavesDefinition& wave);
    static void ApplyGroup(RatAi& rat, const RatType& group);
    // What a run's end pays: each won wave's rolled slot, amounts made whole half to even.
    std::vector<WaveReward> WonRewards() const;
    bool weaponWaveWon() const { return weaponWaveDone; }
    int pendingSpawns() const { return static_cast<int>(spawnQueue.size()); }

private:
    void RefreshCounters();
    void SpawnNext();
    void WaveFinished();
    void ShowTransition(bool show);
    static void Event(const std::string& name, int wave);
    static void SetShown(const Object& o, bool shown);

    std::vector<const RatType*> spawnQueue;  // groups of the wave still to come, one entry per enemy
    size_t spawnCursor = 0;
    bool weaponWaveDone = false;
    bool paidOut = false;
    engine::SubscriptionId offlineSubscription = 0;
    bool offlineSubscribed = false;
};

// The arena's waves as design data, checked at load: enough waves to reach the weapon wave, each with
// enemies and at least the reward slots the generated waves copy.
class ArenaWaves : public engine::Asset {
public:
    int waveGunReward = 30;
    std::vector<ArenaManager::WavesDefinition> Waves;
    template <class V>
    void Reflect(V& v) {
        v("waveGunReward", waveGunReward);
        v("Waves", Waves);
    }
    void Validate(engine::ValidationContext& ctx) const;
};
