#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"
#include "game/state/RessourcesData.h"

// First-run seeding: every counter kept in the preference store gets its design starting value once,
// key by key; after that the stored values are mirrored back into the assets. It runs when its object
// is created, before the save store loads the snapshots, and repairs the meat balance after start.
// Assets the scene leaves unset are the save store's design copies, which the load reads on a first run.
class ErrorsManager : public engine::MonoBehaviour {
public:
    engine::Handle<GameData> gd;
    engine::Handle<RessourcesData> rd;
    engine::Handle<PlayerData> pd;
    engine::Handle<MRData> mr;
    engine::Handle<BMData> bm;
    std::vector<engine::Handle<Weapon>> weapons;
    std::vector<engine::Handle<Robot>> robots;
    std::vector<engine::Handle<MiniRobot>> miniRobots;

    template <class V>
    void Reflect(V& v) {
        v("gd", gd);
        v("rd", rd);
        v("pd", pd);
        v("mr", mr);
        v("bm", bm);
        v("weapons", weapons);
        v("robots", robots);
        v("miniRobots", miniRobots);
    }

    static constexpr float meatRepairDelay = 0.2f;

    void Awake() override;
    void Start() override;

    // The steps of the seeding, in the order creation runs them.
    void SeedPlayerProgress();
    void SeedResources();
    void SeedPlayerUpgrades();
    void SeedMiniRobotMarket();
    void SeedBlackMarket();
    void SeedWeapons();
    void SeedRobots();
    void SeedMiniRobots();

    // Authoring aid: titles the weapon's stat records and takes their current values as initial ones.
    void ApplyChanges(int weaponIndex);

private:
    void WireFromSaveStore();
};
