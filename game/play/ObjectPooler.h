#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/state/Refs.h"

// Pools of copies by tag, made when it starts. A pool is a ring: a spawn reuses the oldest copy even
// while it is still out.
class ObjectPooler : public engine::MonoBehaviour {
public:
    struct Pool {
        std::string tag;
        PrefabRef prefab;
        int size = 0;

        template <class V>
        void Reflect(V& v) {
            v("tag", tag);
            v("prefab", prefab);
            v("size", size);
        }
    };

    static ObjectPooler* Instance() { return instance.Get(); }

    std::vector<Pool> pools;
    std::map<std::string, std::deque<engine::Handle<engine::GameObject>>, std::less<>> poolDictionary;

    template <class V>
    void Reflect(V& v) {
        v("pools", pools);
    }

    void Awake() override;
    void Start() override;

    // The next copy of `tag`'s pool, active at that pose; nothing (with a warning) for an unknown tag.
    engine::GameObject* SpawnFromPool(const std::string& tag, const engine::Vector3& position,
                                      const engine::Quaternion& rotation);
    void ReturnToPool(engine::GameObject* objectToReturn);
    void ReturnToPool(engine::GameObject* objectToReturn, float delay);

private:
    static inline engine::Handle<ObjectPooler> instance;
};
