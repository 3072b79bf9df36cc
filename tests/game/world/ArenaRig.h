/*
 * Sets up a small arena run on top of RatField for tests to build on. SetUp makes the wallet, the
 * managers and the enemy template; MakeArena then builds an arena, StartRun enters it and launches
 * a wave, and KillAll clears the enemies alive at that moment. The order matters, because the
 * waves name the template by its id and the arena takes its player from the base. Results are read
 * back through Balance and EventCount.
 */
#pragma once
// The enemy field with an arena on it: the wallet, the narrative pause, a few spawn points, waves of a
// small code-built enemy template, and a recorder of the design events.
#include <string>
#include <vector>

#include "engine/content/SceneBuilder.h"
#include "game/state/DataManager.h"
#include "game/state/LevelManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/DesignEvents.h"
#include "game/world/ArenaManager.h"
#include "game/world/NarrativeManager.h"
#include "tests/game/play/RatField.h"

namespace arena_test {

using engine::Vector3;

class ArenaRig : public play_test::RatField {
protected:
    // The base comes first, since it supplies rt, game and prefabs.
    void SetUp() override {
        RatField::SetUp();
        game.levels = {{1000000}, {2000000}};
        // Gives each slot the type of its own index, so a lookup by type and a lookup by position
        // reach the same entry.
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<ResourceType>(i))->type = static_cast<ResourceType>(i);
        engine::GameObject* go = rt->CreateGameObjectForBuild("Wallet");
        wallet = go->AddComponent<ResourcesManager>();
        wallet->data = &resources;
        wallet->maxStockMeat = 100000;
        go->AddComponent<LevelManager>()->gameData = &game;
        go->AddComponent<DataManager>()->RessourcesDataCurrent = &resources;
        director = go->AddComponent<NarrativeManager>();
        go->EndBuild();
        // Each enemy has 10 health and carries 50 xp and two resource gifts, 5 of category 0 and 3
        // of category 8. Its small sight and attack ranges, 0.1, keep it from noticing a player
        // who is not right beside it.
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "arenaRat", "root": {"name": "ArenaRat", "tag": "Rat", "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.2, "center": {"x": 0, "y": 0.6, "z": 0}}},
                {"type": "NavMeshAgent"},
                {"type": "RatAi", "fields": {"maxHealth": 10, "xpGiven": 50, "type": 16, "sightRange": 0.1,
                    "attackRange": 0.1, "walkPointRange": 2,
                    "givenResources": [{"category": 0, "amount": 5}, {"category": 8, "amount": 3}]}}]}}
        ]})"),
                                         "arena rig"));
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields*, float) { events.push_back(id); });
        Step();
    }

    void TearDown() override {
        // The sink captured this rig, so it is removed before the base is torn down.
        DesignEvents::SetSink({});
        RatField::TearDown();
    }

    // One group of arenaRat. An empty reward list is replaced by the four defaults, so passing {}
    // does not give a wave without rewards.
    static ArenaManager::WavesDefinition Wave(int enemies, std::vector<ArenaManager::WaveReward> rewards = {}) {
        ArenaManager::WavesDefinition w;
        RatType group;
        group.ratPrefab = "arenaRat";
        group.amount = enemies;
        w.ratType = {group};
        w.waveRewards = rewards.empty() ? std::vector<ArenaManager::WaveReward>{{ResourceType::money, 10},
                                                                                 {ResourceType::meat, 20},
                                                                                 {ResourceType::gems, 2.5f},
                                                                                 {ResourceType::skipit, 3.5f}}
                                        : std::move(rewards);
        return w;
    }

    // The arena with `waves` waves of `enemies` each, started.
    ArenaManager* MakeArena(int waves = 3, int enemies = 2, int gunWave = 30) {
        // With the defaults, gunWave 30 lies far beyond the 3 waves built, so a test that wants
        // the gun reward passes a number within its waves.
        engine::GameObject* go = rt->CreateGameObjectForBuild("Arena");
        ArenaManager* a = go->AddComponent<ArenaManager>();
        a->Player = robot;
        a->waveGunReward = gunWave;
        a->timeToWait = 100;
        for (int i = 0; i < waves; ++i) a->Waves.push_back(Wave(enemies));
        engine::GameObject* spawn = rt->CreateGameObject("ArenaSpawn");
        spawn->transform()->SetPosition({0, 0, -30});
        a->ArenaSpawnTranform = spawn->transform();
        a->ArenaReturnPos = rt->CreateGameObject("ArenaReturn")->transform();
        // Three separate points, all further out than the player's arrival at z -30, so enemies do
        // not appear on top of the player.
        for (const Vector3 at : {Vector3(-20, 0, -45), Vector3(0, 0, -48), Vector3(20, 0, -45)}) {
            engine::GameObject* point = rt->CreateGameObject("ArenaPoint");
            point->transform()->SetPosition(at);
            a->SpawnPos.emplace_back(point->transform());
        }
        go->EndBuild();
        Step();
        return a;
    }

    // Enters a run and starts its first wave as the power-up panel's Continue does.
    void StartRun(ArenaManager* a) {
        // The frames between the calls matter: the entry gets 30 to play out before the wave is
        // launched, and the wave gets 10 to bring its enemies in.
        a->ActiveArena(true, 0.4f);
        Step(30);
        a->LaunchWavePowerUp(false);
        Step(10);
    }

    std::vector<RatAi*> ArenaRats() const {
        std::vector<RatAi*> list;
        // A killed enemy can still be found in the scene for a while, so the dead and those about
        // to be destroyed are left out.
        for (RatAi* rat : rt->FindObjectsOfType<RatAi>())
            if (!rat->isDead && !rat->gameObject()->IsDestroyPending()) list.push_back(rat);
        return list;
    }

    void KillAll() {
        // One more than the current health kills in a single hit. The loop runs over the list
        // ArenaRats returned, so deaths do not disturb it, and enemies that arrive during the
        // following Step are left alive.
        for (RatAi* rat : ArenaRats()) rat->TakeDamage(rat->currentHealth + 1, Vector3(0), false);
        Step();
    }

    int EventCount(const std::string& id) const { return static_cast<int>(std::count(events.begin(), events.end(), id)); }
    float Balance(ResourceType type) const { return resources.AvailableAmount(type); }

    RessourcesData resources;
    ResourcesManager* wallet = nullptr;
    NarrativeManager* director = nullptr;
    std::vector<std::string> events;
};

}  // namespace arena_test
