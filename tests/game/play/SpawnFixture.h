#pragma once
// Spawners, gates and the registry in a bare world: small enemy templates of their own, spawn
// points placed by hand, and the registry the enemies join.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/content/SceneBuilder.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "game/RegisterGame.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/play/RatsManager.h"

namespace play_test {

class SpawnTest : public PlayTest {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        PlayTest::SetUp();
        engine::PhysicsSystem::Of(*rt);
        // Two species with a meat and a claws reward; the second respawns later.
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "testRat", "root": {"name": "TestRat", "tag": "Rat", "components": [
                {"type": "RatAi", "fields": {"type": 0, "respawnTime": 4, "xpGiven": 7, "maxHealth": 50,
                    "givenResources": [{"category": 8, "amount": 3}, {"category": 10, "amount": 2},
                                       {"category": 0, "amount": 9}]}}],
              "children": [{"name": "Visual"}]}},
            {"id": "testRatSlow", "root": {"name": "TestRatSlow", "tag": "Rat", "components": [
                {"type": "RatAi", "fields": {"type": 4, "respawnTime": 9}}]}}
        ]})"),
                                          "spawn fixture"));
        engine::PrefabLibrary::SetMain(&prefabs);
        engine::GameObject* go = rt->CreateGameObjectForBuild("RatsManager");
        registry = go->AddComponent<RatsManager>();
        go->EndBuild();
    }

    void TearDown() override {
        engine::PrefabLibrary::SetMain(nullptr);
        PlayTest::TearDown();
    }

    static RatType Group(eRat type, const char* prefab, int amount) {
        RatType g;
        g.type = type;
        g.ratPrefab = prefab;
        g.amount = amount;
        return g;
    }

    // A spawner with `points` spawn points 10 m apart along x, its fields set before it starts.
    RatSpawner* MakeSpawner(std::vector<RatType> groups, int points, engine::GameObject** out = nullptr) {
        engine::GameObject* go = nullptr;
        RatSpawner* spawner = Build<RatSpawner>("Spawner", &go);
        spawner->rats = std::move(groups);
        for (int i = 0; i < points; ++i) {
            engine::GameObject* p = rt->CreateGameObject("Point" + std::to_string(i));
            p->transform()->SetPosition({10.0f * static_cast<float>(i + 1), 0, 0});
            spawner->spawnPositions.emplace_back(p->transform());
        }
        if (out) *out = go;
        return spawner;
    }

    static std::vector<RatAi*> Alive(const RatSpawner& spawner) {
        std::vector<RatAi*> out;
        for (const auto& h : spawner.ratsAlive)
            if (h) out.push_back(h->GetComponent<RatAi>());
        return out;
    }

    engine::PrefabLibrary prefabs;
    RatsManager* registry = nullptr;
};

}  // namespace play_test
