/*
 * Builds a small world in code, without loading content, for tests of pickups and the wallet.
 * SetUp prepares the save, the data assets and an empty runtime; a test then calls BuildRobot
 * once, adds pickups with Pickup and advances time with Step or RunFor. The data assets are
 * members of the fixture and the components hold pointers to them, so the runtime has to go before
 * they do. The small helpers at the end read the results back from the wallet, its data and the
 * haptic record.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/play/PlayerStates.h"
#include "game/state/GameManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/HapticManager.h"
#include "game/world/Collectables.h"

namespace world_test {

using engine::Vector3;

// A robot with vitals, a stack holder with a few slots, the hub and the wallet, on a physics world.
// Pickups spawn with no scatter, so their hop lands where they appeared, at the robot's feet.
class PickupScene : public ::testing::Test {
protected:
    // Fixed step of 20 ms, so 50 steps make one second.
    static constexpr float dt = 0.02f;

    void SetUp() override {
        engine::Log::SetQuiet(true);
        // A new store for each test keeps saved values of one test out of the next. It is
        // installed before the runtime exists, so components start on the empty save.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        // No asset is loaded here, so each slot is given its kind by index.
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<ResourceType>(i))->type = static_cast<ResourceType>(i);
        robotAsset.SetContentId("robot0");
        robotAsset.robotData.robotName = "Bot0";
        game.currentRobot = &robotAsset;
        player.playerData.maxHealth.initialValue = 100;
        rt = std::make_unique<engine::Runtime>();
        // The returned system is not needed here; the call is made for its effect on the new
        // runtime, before any collider is added.
        engine::PhysicsSystem::Of(*rt);
    }

    void TearDown() override {
        // The runtime is destroyed first, while the store and the data its components point to are
        // still in place.
        rt.reset();
        HapticManager::UseGamepadRumble();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    // The robot at `at` (tag "Player", a sphere of radius 1 on a kinematic body) with `slots` stack
    // slots 0.3 m apart upwards, and a wallet of capacity `capacity`.
    void BuildRobot(int slots, int capacity, Vector3 at = {0, 1, 0}) {
        // Fields are filled between creation and EndBuild, so the components have their data and
        // references before the build is finished.
        engine::GameObject* managers = rt->CreateGameObjectForBuild("Managers");
        hub = managers->AddComponent<GameManager>();
        hub->gameData = &game;
        hub->playerData = &player;
        wallet = managers->AddComponent<ResourcesManager>();
        wallet->data = &resources;

        vitals = Build<PlayerStates>("Robot", &robot);
        robot->SetTag("Player");
        robot->transform()->SetPosition(at);
        robot->AddComponent<engine::SphereCollider>()->radius = 1;
        robot->AddComponent<engine::Rigidbody>()->isKinematic = true;
        holder = rt->CreateGameObject("StackSlots", robot->transform())->transform();
        holder->SetLocalPosition({0, 0.5f, 0});
        for (int i = 0; i < slots; ++i) {
            engine::Transform* slot = rt->CreateGameObject("Slot" + std::to_string(i), holder)->transform();
            // Slot i sits 0.3 * i above the holder: with the robot at y = 1 and the holder 0.5
            // above it, slot 2 is at y = 2.1.
            slot->SetLocalPosition({0, 0.3f * static_cast<float>(i), -0.3f});
            wallet->targetPositions.emplace_back(slot);
        }
        hub->Player = robot;
        robot->EndBuild();
        managers->EndBuild();
        Step();
        // Set after the first step, so that nothing done during start-up can replace the requested
        // capacity.
        wallet->maxStock = capacity;
    }

    // A pickup of `kind` with its token child, appearing at `at` (the robot's feet by default).
    Collectables* Pickup(ResourceType kind, std::optional<Vector3> at = std::nullopt, int amount = 1) {
        engine::GameObject* go = nullptr;
        Collectables* c = Build<Collectables>("Pickup", &go);
        go->SetTag("Collectables");
        // The fallback is evaluated even when a position is passed, so BuildRobot must have run
        // before any call to Pickup.
        go->transform()->SetPosition(at.value_or(robot->transform()->position()));
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.3f;
        // The token must stay the first child, as TokenShown looks at child 0.
        rt->CreateGameObject("Token", go->transform());
        c->collect = kind;
        c->amount = amount;
        c->UnitSphere = 0;
        c->spawnJumpHeight = 1;
        c->spawnduration = 0.2f;
        c->scaleDown = 0.5f;
        go->EndBuild();
        return c;
    }

    template <class T>
    T* Build(const std::string& name, engine::GameObject** out = nullptr) {
        // The object is still being built when this returns: the caller sets its fields and must
        // then call EndBuild.
        engine::GameObject* go = rt->CreateGameObjectForBuild(name);
        T* c = go->AddComponent<T>();
        if (out) *out = go;
        return c;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt->Step(dt);
    }
    void RunFor(float seconds) {
        // The loop below stops 1e-4 short of the end, so rounding in the summed time does not add
        // a step: 0.1 s is meant to take five steps, not six.
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-4f) rt->Step(dt);
    }

    // An object already marked for destruction counts as gone, even while its handle still
    // resolves.
    static bool Alive(const engine::Handle<Collectables>& c) { return c && !c->gameObject()->IsDestroyPending(); }
    static bool TokenShown(const Collectables* c) { return c->transform()->GetChild(0)->gameObject()->activeSelf(); }
    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }
    int Carried() const { return static_cast<int>(wallet->stock.size()); }
    float Balance(ResourceType t) const { return resources.AvailableAmount(t); }
    int HapticCount(HapticTypes type) const {
        int n = 0;
        for (const auto& p : HapticManager::Recorded()) n += p.type == type ? 1 : 0;
        return n;
    }

    GameData game;
    PlayerData player;
    RessourcesData resources;
    Robot robotAsset;
    std::unique_ptr<engine::Runtime> rt;
    // These pointers are null until BuildRobot runs. The objects belong to the runtime, so the
    // pointers are invalid once it is reset.
    GameManager* hub = nullptr;
    ResourcesManager* wallet = nullptr;
    PlayerStates* vitals = nullptr;
    engine::GameObject* robot = nullptr;
    engine::Transform* holder = nullptr;
};

}  // namespace world_test
