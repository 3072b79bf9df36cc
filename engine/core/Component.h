#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Runtime;

// Anything attached to a GameObject.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    Runtime& runtime() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

    // Registry name of the component's type (set by whoever creates it from content); the C++ name otherwise.
    std::string TypeName() const;
    void SetTypeName(std::string n) { typeName = std::move(n); }

    // Creation (first activation), enable, disable and destruction: every component may take them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // True for components that honour an enabled flag (behaviours, colliders, renderers).
    virtual bool IsEnabledFlag() const { return true; }
    // Itself when it is a game script: switching objects on and off asks every component, and a
    // dynamic cast there cost more than the callbacks.
    virtual MonoBehaviour* AsMonoBehaviour() { return nullptr; }

    bool awoken = false;  // engine book-keeping

private:
    friend class GameObject;
    GameObject* owner = nullptr;
    std::string typeName;
};

// A component with an enabled flag.
class Behaviour : public Component {
public:
    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool IsEnabledFlag() const override { return enabledFlag; }

private:
    bool enabledFlag = true;
};

// A game script: frame callbacks, contact callbacks, routines and delayed calls by name.
class MonoBehaviour : public Behaviour {
public:
    MonoBehaviour();
    ~MonoBehaviour() override;
    MonoBehaviour* AsMonoBehaviour() final { return this; }

    virtual void Start() {}
    // The empty ones mark themselves at their first call, so the frame loop skips them from then on.
    virtual void FixedUpdate() { emptyCallbacks |= kEmptyFixedUpdate; }
    virtual void Update() { emptyCallbacks |= kEmptyUpdate; }
    virtual void LateUpdate() { emptyCallbacks |= kEmptyLateUpdate; }
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Called for every touching pair: the empty ones mark themselves, so physics skips them.
    virtual void OnTriggerEnter(Collider& /*other*/) { emptyCallbacks |= kEmptyTriggerEnter; }
    virtual void OnTriggerStay(Collider& /*other*/) { emptyCallbacks |= kEmptyTriggerStay; }
    virtual void OnTriggerExit(Collider& /*other*/) { emptyCallbacks |= kEmptyTriggerExit; }
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Routines run at once up to their first wait; they die with the object's deactivation or destruction.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed and repeating calls by name. A later call never cancels an earlier one; they keep running
    // while the object is inactive and die with the component.
    void Invoke(const std::string& method, float delay);  // calls the exposed method of that name
    void Invoke(const std::string& method, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& method, float delay, float interval);
    void InvokeRepeating(const std::string& method, float delay, float interval, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;

    // Methods callable by name: delayed calls, content-wired events, animation events, messages.
    void ExposeMethod(std::string name, std::function<void()> fn);
    void ExposeMethod(std::string name, std::function<void(const std::string&)> fn);
    bool CallMethod(std::string_view name, const std::string& argument = {});
    bool HasMethod(std::string_view name) const;

    static constexpr uint8_t kEmptyFixedUpdate = 1, kEmptyUpdate = 2, kEmptyLateUpdate = 4;
    static constexpr uint8_t kEmptyTriggerEnter = 8, kEmptyTriggerStay = 16, kEmptyTriggerExit = 32;
    uint8_t emptyCallbacks = 0;
    bool started = false;       // engine book-keeping
    bool startQueued = false;
    size_t updateSlot = 0;
    int invokeCount = 0;  // delayed calls waiting
    std::vector<RoutineHandle> routineStates;
    size_t routineStatesPruneAt = 16;

private:
    using Method = std::function<void(const std::string&)>;
    // Shared so a call holds its method alive without copying it (a copy allocates): it may replace itself.
    std::map<std::string, std::shared_ptr<const Method>, std::less<>> methods;
};

}  // namespace engine
