#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/world/ArenaManager.h"

// One wave's row of reward cells (child 0 the amount, child 1 the icon), its number or the done mark.
class WaveRewardPropertyPanel : public engine::MonoBehaviour {
public:
    int waveRewardIndex = 0;   // the wave shown, 0-based
    int currentWaveIndex = 1;  // the wave about to be fought, 1-based
    std::vector<engine::Handle<engine::GameObject>> rewards;
    engine::Handle<engine::Text> WaveNumber;
    engine::Handle<engine::GameObject> WaveDone;

    template <class V>
    void Reflect(V& v) {
        v("waveRewardIndex", waveRewardIndex);
        v("currentWaveIndex", currentWaveIndex);
        v("rewards", rewards);
        v("WaveNumber", WaveNumber);
        v("WaveDone", WaveDone);
    }

    void SetUp();
};

// The arena menu at its pad: tickets with the refill countdown, the waves' rewards, and the way in.
class ArenaPanelManager : public engine::MonoBehaviour {
public:
    engine::Handle<engine::GameObject> WaveReward;    // row template, one per wave
    engine::Handle<engine::GameObject> WeaponReward;  // the weapon wave's extra row
    engine::Handle<engine::Text> stockMeat, stockCrystal, stockSkipIt;
    engine::Handle<ArenaManager> arenaManager;
    engine::Handle<engine::Button> EnterArenaButton;
    engine::Handle<engine::Transform> holder;
    engine::Handle<engine::Button> CloseButton, AdButton, SkipItButton;
    engine::Handle<engine::Text> EnterArenaText, ArenaTicketsText;
    int currentWave = 1;
    int arenaTickets = 0;
    bool isInitialized = false;

    template <class V>
    void Reflect(V& v) {
        v("WaveReward", WaveReward);
        v("WeaponReward", WeaponReward);
        v("stockMeat", stockMeat);
        v("stockCrystal", stockCrystal);
        v("stockSkipIt", stockSkipIt);
        v("arenaManager", arenaManager);
        v("EnterArenaButton", EnterArenaButton);
        v("holder", holder);
        v("CloseButton", CloseButton);
        v("AdButton", AdButton);
        v("SkipItButton", SkipItButton);
        v("EnterArenaText", EnterArenaText);
        v("ArenaTicketsText", ArenaTicketsText);
        v("currentWave", currentWave);
        v("arenaTickets", arenaTickets);
        v("isInitialized", isInitialized);
    }

    void Update() override;

    void SetUp();
    void Initialize();
    void EnterArena();
    void ShowAds();
    void SkipIt();
    void CloseMenu();

private:
    ArenaManager* Arena() const;
};
