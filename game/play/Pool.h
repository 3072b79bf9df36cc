#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

// A component whose run-time state outlives one use of a pooled copy: at every reuse it takes the
// values of its counterpart on the pool's template back (what a fresh copy would have had).
class PoolReset {
public:
    virtual void ResetFromTemplate(const engine::Component& templateComponent) = 0;

protected:
    ~PoolReset() = default;
};

// Marks an object made by a pool; it goes back there instead of being destroyed.
class PooledObject final : public engine::Component {
public:
    int poolId = -1;
    uint32_t life = 0;   // one more at every spawn, so a late timed return of an earlier use does nothing
    bool inPool = false;
};

// Reused copies of prefab templates for what play spawns all the time (projectiles, floating numbers,
// hit effects, aim icons): a spawn takes a returned copy when there is one, so steady play allocates
// nothing. Each prefab has one template object, built once and kept inactive; weapons write their
// set-up values into it, and every copy starts from it. One pool per world.
class Pool final : public engine::System {
public:
    using Id = int;
    static constexpr Id none = -1;

    // The pool of the current world, made on first use.
    static Pool& Current();
    static Pool& Of(engine::Runtime& runtime);

    // The pool of a prefab id (made on first use); callers that spawn often resolve it once.
    Id Resolve(std::string_view prefabId);
    // The template object of the pool (inactive, never handed out); null when the prefab does not exist.
    engine::GameObject* Template(Id id);
    engine::GameObject* Template(std::string_view prefabId) { return Template(Resolve(prefabId)); }
    template <class T>
    T* TemplateComponent(std::string_view prefabId) {
        engine::GameObject* t = Template(prefabId);
        return t ? t->GetComponent<T>() : nullptr;
    }

    // An active copy placed at the pose, under `parent` when given; null when the prefab does not exist.
    engine::GameObject* Spawn(Id id, const engine::Vector3& position, const engine::Quaternion& rotation,
                              engine::Transform* parent = nullptr);
    engine::GameObject* Spawn(std::string_view prefabId, const engine::Vector3& position,
                              const engine::Quaternion& rotation, engine::Transform* parent = nullptr) {
        return Spawn(Resolve(prefabId), position, rotation, parent);
    }
    // Makes copies ahead of play so the first fights allocate nothing either.
    void Prewarm(Id id, int count);

    // Back into its pool: detached and deactivated, reusable from the next frame on. An object that did
    // not come from a pool is destroyed instead.
    static void Return(engine::GameObject* object);
    // The same after `seconds` of game time, unless the copy was returned and spawned again meanwhile.
    static void ReturnAfter(engine::GameObject* object, float seconds);

    // Copies made by the pool so far and copies waiting in it, for tests and benchmarks.
    int Created(Id id) const;
    int Waiting(Id id) const;

    void OnUpdate(float dt) override;
    void OnEndOfFrame() override;

private:
    struct Entry {
        std::string prefabId;
        engine::Handle<engine::GameObject> prototype;
        std::vector<engine::Handle<engine::GameObject>> free;
        std::vector<engine::Handle<engine::GameObject>> cooling;  // returned this frame
        // Its own inactive parent under the container: the copy a spawn takes is its last child, so
        // taking it off finds it at once, however many copies other pools hold.
        engine::Handle<engine::GameObject> holder;
        // Places of the template's components that reset from it at a reuse (copies keep its order).
        std::vector<size_t> resets;
        bool resetsFound = false;
        int created = 0;
        bool missing = false;  // the prefab does not exist: logged once
    };
    struct TimedReturn {
        engine::Handle<engine::GameObject> object;
        uint32_t life = 0;
        float at = 0;
    };
    // Orders `timed` as a heap with the earliest due on top.
    static bool DueLater(const TimedReturn& a, const TimedReturn& b) { return a.at > b.at; }

    engine::GameObject* BuildCopy(Entry& entry, Id id);
    engine::Transform* Container();
    engine::Transform* Holder(Entry& entry);
    void Reuse(engine::GameObject& copy, Entry& entry);
    void Put(engine::GameObject& object, PooledObject& marker);

    engine::Runtime* runtime = nullptr;
    engine::Handle<engine::GameObject> container;  // inactive parent of the templates
    // A deque: an entry stays put while a copy's Awake resolves new pools, so building code may hold it.
    std::deque<Entry> entries;
    std::map<std::string, Id, std::less<>> ids;
    std::vector<TimedReturn> timed;
};

// Returns its object to its pool (or destroys it) `lifetime` seconds after each activation: the end
// of a projectile's flight, a hit effect or a floating number.
class PoolLifetime : public engine::MonoBehaviour {
public:
    float lifetime = 1;

    template <class V>
    void Reflect(V& v) {
        v("lifetime", lifetime);
    }

    void OnEnable() override;
};
