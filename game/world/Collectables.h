#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/Pool.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/state/services/InterfaceHelpers.h"

class MiniBot;

// A resource lying in the world. It hops out of its source, can be taken 0.5 s later, and then jumps
// onto the robot: money onto the next slot of the carried stack, where it rides until it is banked,
// paid or lost; any other kind into the wallet when it lands. A collector mini robot takes money onto
// its back the same way. A carried one leaves by StartDrop.
class Collectables : public engine::MonoBehaviour, public PoolReset {
public:
    ResourceType collect = ResourceType::money;
    int amount = 1;
    engine::Handle<engine::Transform> playerTransform;  // what it rides on; the stack slots' holder by default
    float CollectjumpHeight = 5;
    float spawnJumpHeight = 10;
    float spawnduration = 1;
    float jumpDuration = 0.5f;
    float UnitSphere = 7;
    float scaleDown = 1;
    engine::Vector3 rotateVector{0, 0, 0};
    bool isRotating = true;
    bool isJumping = false;
    engine::Vector3 initialPosition{0, 0, 0};
    float jumpTimer = 0;
    std::vector<engine::Handle<engine::Transform>> targetPositions;
    bool collected = false;
    PrefabRef floatingText;  // the drop text's template
    engine::Handle<engine::Transform> minniBotTransform;
    engine::Handle<MiniBot> miniBot;  // the collector it rides on
    engine::Handle<engine::AudioClip> ressourcesCollectClip;

    template <class V>
    void Reflect(V& v) {
        v("collect", collect);
        v("amount", amount);
        v("playerTransform", playerTransform);
        v("CollectjumpHeight", CollectjumpHeight);
        v("spawnJumpHeight", spawnJumpHeight);
        v("spawnduration", spawnduration);
        v("jumpDuration", jumpDuration);
        v("UnitSphere", UnitSphere);
        v("scaleDown", scaleDown);
        v("rotateVector", rotateVector);
        v("isRotating", isRotating);
        v("isJumping", isJumping);
        v("initialPosition", initialPosition);
        v("jumpTimer", jumpTimer);
        v("targetPositions", targetPositions);
        v("collected", collected);
        v("floatingText", floatingText);
        v("minniBotTransform", minniBotTransform);
        v("ressourcesCollectClip", ressourcesCollectClip);
    }

    static constexpr float collectableDelay = 0.5f;  // not collectable right after the spawn
    static constexpr float spawnDropBelowRobot = 0.43f;
    static constexpr float dropScatter = 3;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    // A pooled copy taken again: the template's values back, and a fresh hop once it is placed.
    void ResetFromTemplate(const engine::Component& templateComponent) override;
    void OnTriggerStay(engine::Collider& other) override;

    // The spawn hop: scatter around where it appeared, down to the robot's height, collectable 0.5 s later.
    void Spawn();
    // Takes a carried pickup off the robot's stack and flies it to the target, where it vanishes.
    void StartDrop(engine::Transform* target, bool showFloatingText);
    void Stop() { isRotating = false; }
    void Resume() {
        if (!collected) isRotating = true;
    }

    bool arcRunning() const { return arc.running; }

private:
    enum class ArcEnd { Spawn, Jump, Drop };
    struct Arc {
        bool running = false;
        engine::Vector3 target{0, 0, 0};
        float height = 0;
        float duration = 0;
        bool rotate = false;
        bool scale = false;
        ArcEnd end = ArcEnd::Jump;
        bool showFloatingText = false;
    };

    // Attaches to `parent` (world space for none) keeping the world position, then flies to the local `target`.
    void StartArc(engine::Transform* parent, const engine::Vector3& target, float height, float duration, bool rotate,
                  bool scale, ArcEnd end);
    void StepArc();
    void EndArc();
    void OnJumpEnd(bool taken);
    void OnDropEnd();
    void TakeByPlayer();
    void TakeByCollector(MiniBot& bot);
    // Flies onto a stack slot, riding on `holder`; `hidden` past the stack's last slot.
    void StartJump(engine::Transform* holder, const engine::Transform& slot, bool hidden);
    engine::Transform* StackHolder() const;
    void SetTakeable(bool on);
    void ShowToken(bool on);
    // Gone from play: back to where pickups wait for their next use.
    void Vanish();

    Arc arc;
    int arcFrame = -1;
    bool hiddenOnStack = false;  // rides inside the top of a stack taller than its slots
    bool spawned = false;
    bool spawnOnEnable = false;
    engine::Vector3 templateScale{1, 1, 1};
    engine::Collider* trigger = nullptr;
};

// A unique item lying in the world (the rats pass, the skill item, the special weapons): taken once,
// remembered under its name + "unlocked", never shown again.
class CollectableItem : public engine::MonoBehaviour {
public:
    ItemsManager::CollectableItemType item = ItemsManager::CollectableItemType::RatPass;
    bool isRotating = true;
    engine::Vector3 rotateVector{0, 0, 0};

    template <class V>
    void Reflect(V& v) {
        v("item", item);
        v("isRotating", isRotating);
        v("rotateVector", rotateVector);
    }

    static std::string UnlockedKey(ItemsManager::CollectableItemType item);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Stop() { isRotating = false; }
    void Resume() { isRotating = true; }

private:
    // What the item pop-up does when it closes.
    static void OnItemCollected(ItemsManager::CollectableItemType item);
    bool taken = false;
};
