/*
 * Fills one queue of inactive copies per tag at Start and serves a spawn by moving the front copy
 * to the back, so spawning creates no objects. Returning a copy only deactivates it and leaves its
 * place in the queue alone. SpawnFromPool finds no tags until Start has run.
 */
#include "game/play/ObjectPooler.h"

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "library/core/BehaviourExtensions.h"

using TolvaneLibrary::Core::BehaviourExtensions;

void ObjectPooler::Awake() { instance = engine::Handle<ObjectPooler>(this); }

void ObjectPooler::Start() {
    for (const Pool& pool : pools) {
        // Pools that share a tag share one queue. A size of 0 still makes the entry, so a spawn
        // then warns of missing copies and not of an unknown tag.
        auto& queue = poolDictionary[pool.tag];
        for (int i = 0; i < pool.size; ++i) {
            engine::GameObject* copy = engine::Instantiate(pool.prefab);
            if (!copy) break;  // the loader has said why
            copy->SetActive(false);
            queue.emplace_back(copy);
        }
    }
}

engine::GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, const engine::Vector3& position,
                                                const engine::Quaternion& rotation) {
    const auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) {
        engine::Log::Warning("Pool with tag " + tag + " doesn't exist.");
        return nullptr;
    }
    auto& ring = it->second;
    // Copies destroyed by someone else leave the ring.
    while (!ring.empty() && !ring.front()) ring.pop_front();
    if (ring.empty()) {
        engine::Log::Warning("Pool with tag " + tag + " has no copies left.");
        return nullptr;
    }
    engine::GameObject* copy = ring.front().Get();
    ring.pop_front();
    copy->SetActive(true);
    copy->transform()->SetPositionAndRotation(position, rotation);
    // With copies A, B, C, a spawn hands out A and leaves B, C, A.
    ring.emplace_back(copy);
    return copy;
}

void ObjectPooler::ReturnToPool(engine::GameObject* objectToReturn) {
    if (objectToReturn) objectToReturn->SetActive(false);
}

void ObjectPooler::ReturnToPool(engine::GameObject* objectToReturn, float delay) {
    const engine::Handle<engine::GameObject> copy(objectToReturn);
    BehaviourExtensions::Invoke(
        this,
        [copy] {
            if (engine::GameObject* go = copy.Get()) go->SetActive(false);
        },
        delay);
}
