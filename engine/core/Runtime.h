#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class SceneManager;

// An engine server plugged into the frame (physics, navigation, animation, audio, rendering...).
class System {
public:
    virtual ~System() = default;
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*dt*/) {}    // after fixed callbacks and fixed-step routines
    virtual void OnUpdate(float /*dt*/) {}       // after per-frame callbacks, delayed calls and routines
    virtual void OnAnimate(float /*dt*/) {}      // before late callbacks
    virtual void OnLateUpdate() {}               // after late callbacks
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    virtual void OnSceneActivated() {}
    // After the behaviours heard it.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
};

// The running world: objects, the frame loop, time, routines and delayed calls.
class Runtime {
public:
    Runtime();
    // A world that never becomes current by itself (prefab templates); CurrentScope enters it.
    struct Detached {};
    explicit Runtime(Detached);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();
    static Runtime& Get();  // throws when there is none

    // Makes a runtime current for a scope, then puts back the one before.
    class CurrentScope {
    public:
        explicit CurrentScope(Runtime& runtime);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Runtime* previous;
    };

    // Objects
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // For loaders: callbacks wait until EndBuild() on the root of what was built.
    GameObject* CreateGameObjectForBuild(std::string name, Transform* parent = nullptr);
    void Destroy(Object* target, float delay = 0);
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }

    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects) {
            if (o->IsDestroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects) {
            if (o->IsDestroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }

    // Frame loop
    void Step(float dt);
    void Run(int frames, float dt);
    void RunSeconds(float seconds, float dt);
    TimeState& time() { return timeState; }
    const TimeState& time() const { return timeState; }
    int targetFrameRate = -1;
    int screenRefreshRate = 60;  // whole Hz of the display; the window sets it

    // Application state, delivered at the start of the next frame.
    void SetApplicationPaused(bool paused);
    void SetApplicationFocus(bool focused);
    void RequestQuit();
    bool QuitRequested() const { return quitDelivered; }
    bool applicationPaused() const { return paused; }
    void DeliverQuit();  // runs the quit callbacks now (end of the program)

    // Servers
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems.push_back(std::move(system));
        return raw;
    }
    // Components look their system up at every enable and disable: found once by type, then by key.
    template <class T>
    T* GetSystem() const {
        const void* key = &systemKey<T>;
        for (const auto& [k, found] : systemsByType)
            if (k == key) return static_cast<T*>(found);
        for (const auto& s : systems)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                systemsByType.emplace_back(key, t);
                return t;
            }
        return nullptr;
    }

    RoutineScheduler& routines() { return routineScheduler; }
    Invoker& invoker() { return invokeScheduler; }
    Random& random() { return rng; }
    SceneManager& scenes() { return *sceneManager; }

    // Internal registration of behaviours for the frame callbacks.
    void RegisterBehaviour(MonoBehaviour* b);
    void UnregisterBehaviour(MonoBehaviour* b);
    // `b` has just become active and enabled: its frame callbacks run again, after its start if it has
    // not started yet.
    void BehaviourEnabled(MonoBehaviour* b);

    // Destroys every object not marked to survive (scene activation).
    void DestroySceneObjects();
    void NotifySceneActivated();

    // Raised after a frame's deferred destruction; tests and tools hook here.
    Event<> onFrameEnd;

    // Times the frames' stages, systems and behaviour types into `p` until set back to null.
    void SetProfile(FrameProfile* p) { profile = p; }

private:
    void DeliverApplicationEvents();
    void RunPendingStarts();
    void FixedStep();
    template <class F>
    void ForEachBehaviour(F&& f);
    // A frame callback of the behaviours that have one (`empty` is its MonoBehaviour bit), timed by type
    // while profiling.
    template <class F>
    void EachBehaviour(const char* stage, uint8_t empty, F&& f);
    template <class F>
    void EachSystem(const char* stage, F&& f);
    template <class F>
    void Timed(const char* stage, F&& f);
    void ProcessDelayedDestroys();
    void DestroyPending();
    void DestroyObjectNow(GameObject* object);
    void FreeDoomed();
    void CompactBehaviours();
    void Wake(const MonoBehaviour& b);
    void Wake(size_t slot);

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<MonoBehaviour*> behaviours;
    std::vector<uint8_t> emptyCallbacks;  // of behaviours[i], kept beside it to skip without a visit
    // Per frame callback (fixed, frame, late), a bit per slot of behaviours[] that may run it: set
    // whenever one may have become able to, cleared when a visit finds it cannot. A pass skips the
    // idle ones 64 at a time, so inactive and pooled objects cost the frame nothing.
    std::array<std::vector<uint64_t>, 3> awake;
    std::vector<Handle<MonoBehaviour>> pendingStarts;
    struct DelayedDestroy {
        Handle<Object> target;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<Handle<Object>> destroyQueue;
    std::vector<std::unique_ptr<System>> systems;
    template <class T>
    static constexpr char systemKey = 0;  // its address names the type
    mutable std::vector<std::pair<const void*, void*>> systemsByType;
    TimeState timeState;
    RoutineScheduler routineScheduler;
    Invoker invokeScheduler;
    Random rng;
    std::unique_ptr<SceneManager> sceneManager;
    FrameProfile* profile = nullptr;
    bool behavioursDirty = false;
    bool anyDoomed = false;
    bool paused = false;
    bool focused = true;
    bool pendingPause = false, pendingPauseValue = false;
    bool pendingFocus = false, pendingFocusValue = true;
    bool quitPending = false;
    bool quitDelivered = false;
    bool detached = false;
};

// The usual free functions of game code.
inline Runtime& World() { return Runtime::Get(); }
void Destroy(Object* target, float delay = 0);
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
