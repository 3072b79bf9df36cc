/*
 * Ties components to their owning object and turns a script's requests into work for the runtime.
 * Lookups such as the name go through the owner and have a fallback without one. Switching a
 * behaviour on or off runs its callbacks at once if the object is active and built and the
 * component awoken; otherwise just the flag changes. Coroutines and delayed calls are passed to
 * the runtime's own schedulers, and a delayed call without a function is first checked against the
 * table of exposed methods.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return owner ? owner->transform() : nullptr; }
// Needs an owner, which is why the stop, cancel and query methods below test gameObject() first.
Runtime& Component::runtime() const { return owner->runtime(); }

const std::string& Component::name() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    return owner ? owner->name() : none;
}

bool Component::CompareTag(std::string_view tag) const { return owner && owner->CompareTag(tag); }

// typeid sees the most derived class here, since Component is polymorphic; a name set from content
// wins.
std::string Component::TypeName() const { return typeName.empty() ? typeid(*this).name() : typeName; }

// The flag changes before the callbacks run, so they already see the new state, and a nested call
// with the same value returns at once. On an inactive object the flag waits for the next
// activation, which reads it through IsEnabledFlag.
void Behaviour::SetEnabled(bool on) {
    if (enabledFlag == on) return;
    enabledFlag = on;
    GameObject* go = gameObject();
    if (!go || go->IsBeingBuilt() || !go->activeInHierarchy() || !awoken || go->IsDestroyPending()) return;
    try {
        if (on) {
            OnEnable();
            if (auto* mb = AsMonoBehaviour()) go->runtime().BehaviourEnabled(mb);
        } else {
            OnDisable();
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + (on ? "OnEnable" : "OnDisable") + " of '" + name() + "': " + e.what());
    }
}

// Looks at the flag and the hierarchy alone, so it can be true while the object is still being
// built and OnEnable has yet to run.
bool Behaviour::isActiveAndEnabled() const {
    const GameObject* go = gameObject();
    return enabledFlag && go && go->activeInHierarchy();
}

MonoBehaviour::MonoBehaviour() = default;
MonoBehaviour::~MonoBehaviour() = default;

// The routine is started on behalf of this behaviour, which lets deactivation and destruction end
// it through StopAllOf. A refused start gives an empty handle.
RoutineHandle MonoBehaviour::StartCoroutine(Routine routine) {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || go->IsBeingBuilt()) {
        Log::Error("Coroutine couldn't be started because the the game object '" + name() + "' is inactive!");
        return {};
    }
    return runtime().routines().Start(*this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(const RoutineHandle& handle) {
    if (gameObject()) runtime().routines().Stop(handle);
}

void MonoBehaviour::StopAllCoroutines() {
    if (gameObject()) runtime().routines().StopAllOf(*this);
}

void MonoBehaviour::Invoke(const std::string& method, float delay) {
    Invoke(method, delay, nullptr);
}

void MonoBehaviour::Invoke(const std::string& method, float delay, std::function<void()> fn) {
    Runtime& rt = runtime();
    if (!fn && !HasMethod(method)) {
        Log::Error("Trying to Invoke method: " + TypeName() + "." + method + " couldn't be called.");
        return;
    }
    rt.invoker().Schedule(*this, method, rt.time().Now() + static_cast<double>(delay), 0, false, std::move(fn));
}

void MonoBehaviour::InvokeRepeating(const std::string& method, float delay, float interval) {
    InvokeRepeating(method, delay, interval, nullptr);
}

void MonoBehaviour::InvokeRepeating(const std::string& method, float delay, float interval,
                                    std::function<void()> fn) {
    Runtime& rt = runtime();
    if (!fn && !HasMethod(method)) {
        Log::Error("Trying to Invoke method: " + TypeName() + "." + method + " couldn't be called.");
        return;
    }
    if (interval <= 0) {
        Log::Error("InvokeRepeating: the repeat interval of '" + method + "' must be above 0; called once.");
        rt.invoker().Schedule(*this, method, rt.time().Now() + static_cast<double>(delay), 0, false, std::move(fn));
        return;
    }
    rt.invoker().Schedule(*this, method, rt.time().Now() + static_cast<double>(delay), interval, true, std::move(fn));
}

void MonoBehaviour::CancelInvoke() {
    if (gameObject()) runtime().invoker().Cancel(*this);
}
void MonoBehaviour::CancelInvoke(const std::string& method) {
    if (gameObject()) runtime().invoker().Cancel(*this, method);
}
bool MonoBehaviour::IsInvoking() const { return gameObject() && runtime().invoker().IsInvoking(*this); }
bool MonoBehaviour::IsInvoking(const std::string& method) const {
    return gameObject() && runtime().invoker().IsInvoking(*this, method);
}

// Wrapped to ignore the argument, so both kinds of method share one map and one call path.
// Exposing a name again replaces its method.
void MonoBehaviour::ExposeMethod(std::string n, std::function<void()> fn) {
    methods[std::move(n)] = std::make_shared<const Method>([fn = std::move(fn)](const std::string&) { fn(); });
}
void MonoBehaviour::ExposeMethod(std::string n, std::function<void(const std::string&)> fn) {
    methods[std::move(n)] = std::make_shared<const Method>(std::move(fn));
}

// False means the name is unknown; an exception from the method passes on to the caller.
bool MonoBehaviour::CallMethod(std::string_view n, const std::string& argument) {
    auto it = methods.find(n);
    if (it == methods.end()) return false;
    const std::shared_ptr<const Method> fn = it->second;  // the method may replace itself
    (*fn)(argument);
    return true;
}

bool MonoBehaviour::HasMethod(std::string_view n) const { return methods.find(n) != methods.end(); }

}  // namespace engine
