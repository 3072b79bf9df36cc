#pragma once
// Mini robots on the flat walkable field of the enemy tests: the robot, the wallet, the mini-robot
// market, and companions and pickups built from code.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/play/MiniBot.h"
#include "game/play/MiniRobotsManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/HapticManager.h"
#include "game/world/Collectables.h"
#include "tests/game/play/RatField.h"

namespace play_test {

class MiniBotField : public RatField {
protected:
    void SetUp() override {
        RatField::SetUp();
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        for (MRUpgradeProperty* boost : market.mrUpgradeData.All()) boost->valueMultiplier = {1};
        GameManager::Instance()->mrData = &market;
        for (int i = 0; i < ResourceTypeCount; ++i)
            resources.Slot(static_cast<ResourceType>(i))->type = static_cast<ResourceType>(i);
        engine::GameObject* go = nullptr;
        wallet = Build<ResourcesManager>("Wallet", &go);
        wallet->data = &resources;
        go->EndBuild();
        Step();
        wallet->maxStock = 100;
        PlaceRobot({0, 1, 40});  // its start took it to the respawn point
    }

    void TearDown() override {
        RatField::TearDown();
        HapticManager::UseGamepadRumble();
    }

    // A mini-robot asset of `type` named `name` with flat stats (level 1 everywhere).
    MiniRobot& Asset(const std::string& name, MiniRobotType type, float damage = 4, float speed = 6, float stock = 3,
                     float push = 1) {
        MiniRobot& a = assets.emplace_back();
        MiniRobotData& m = a.miniRobotData;
        m.miniRobotName = name;
        m.miniRobotType = type;
        m.damage.initialValue = damage;
        m.speed.initialValue = speed;
        m.stock.initialValue = stock;
        m.push.initialValue = push;
        return a;
    }

    // A companion at `at` with a trigger of radius `reach` on a kinematic body, an agent and `slots`
    // back slots under its first child; `setup` changes its values before it starts.
    template <class Setup>
    MiniBot* Companion(MiniBot::Type type, MiniRobot* asset, const engine::Vector3& at, Setup&& setup,
                       float reach = 1.5f, int slots = 4) {
        game.respawnZone = at;  // where a companion starts
        engine::GameObject* go = rt->CreateGameObjectForBuild(type == MiniBot::Type::Collector ? "Collector" : "Shooter");
        go->SetTag("Range");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = reach;
        go->AddComponent<engine::NavMeshAgent>()->SetEnabled(false);
        auto* bot = go->AddComponent<MiniBot>();
        bot->botType = type;
        bot->miniRobot = asset;
        engine::Transform* holder = rt->CreateGameObject("StackSlots", go->transform())->transform();
        holder->SetLocalPosition({0, 0.5f, 0});
        for (int i = 0; i < slots; ++i) {
            engine::Transform* slot = rt->CreateGameObject("Slot" + std::to_string(i), holder)->transform();
            slot->SetLocalPosition({0, 0.2f * static_cast<float>(i), 0});
            bot->targetPositions.emplace_back(slot);
        }
        setup(*bot);
        go->EndBuild();
        return bot;
    }
    MiniBot* Companion(MiniBot::Type type, MiniRobot* asset, const engine::Vector3& at) {
        return Companion(type, asset, at, [](MiniBot&) {});
    }

    // A money (or other) pickup lying at `at`, takeable once its half second has passed.
    Collectables* Pickup(const engine::Vector3& at, ResourceType kind = ResourceType::money) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Coin");
        go->SetTag("Collectables");
        go->transform()->SetPosition(at);
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.5f;
        rt->CreateGameObject("Token", go->transform());
        auto* c = go->AddComponent<Collectables>();
        c->collect = kind;
        c->UnitSphere = 0;
        c->spawnJumpHeight = 0.5f;
        c->spawnduration = 0.1f;
        c->jumpDuration = 0.1f;
        go->EndBuild();
        return c;
    }

    void RunFor(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-4f) rt->Step(0.02f);
    }

    float Money() const { return resources.AvailableAmount(ResourceType::money); }

    MRData market;
    RessourcesData resources;
    ResourcesManager* wallet = nullptr;
    std::deque<MiniRobot> assets;  // stable addresses for the handles
};

}  // namespace play_test
