#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// One listener wired in content: a method by name on an object or component, with an optional text argument.
struct PersistentCall {
    Handle<Object> target;
    std::string method;
    std::string argument;
    template <class V>
    void Reflect(V& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
    }
};

// Calls a content-wired method: on a GameObject, SetActive or the method on every behaviour that
// exposes it; on a component, that component's method. A call that throws is logged.
bool CallPersistent(const PersistentCall& call);

// A scene-wired event list: the calls set in content run first, in order, then the listeners added at
// run time. A listener that throws is logged and the others still run.
template <class... Args>
class EventList {
public:
    std::vector<PersistentCall> persistentCalls;

    SubscriptionId AddListener(std::function<void(Args...)> fn) { return listeners.Subscribe(std::move(fn)); }
    // Bound to its owner: a listener of a destroyed object is dropped, never called.
    SubscriptionId AddListener(const Object& owner, std::function<void(Args...)> fn) {
        return listeners.Subscribe(owner, std::move(fn));
    }
    template <class T>
        requires std::is_base_of_v<Object, T>
    SubscriptionId AddListener(T* owner, void (T::*method)(Args...)) {
        return listeners.Subscribe(owner, method);
    }
    void RemoveListener(SubscriptionId id) { listeners.Unsubscribe(id); }
    // Only the run-time listeners go; the content's calls stay, as the phone engine does.
    void RemoveAllListeners() { listeners.Clear(); }
    int ListenerCount() const { return listeners.Count(); }
    int GetPersistentEventCount() const { return static_cast<int>(persistentCalls.size()); }

    void Invoke(Args... args) {
        // A call may change the list; this invocation runs the calls it started with.
        for (const PersistentCall& c : std::vector<PersistentCall>(persistentCalls)) CallPersistent(c);
        listeners.Invoke(args...);
    }

    template <class V>
    void Reflect(V& v) {
        v("persistentCalls", persistentCalls);
    }

    // Copies keep the content's calls only: listeners belong to the object that added them.
    EventList() = default;
    EventList(const EventList& o) : persistentCalls(o.persistentCalls) {}
    EventList& operator=(const EventList& o) {
        persistentCalls = o.persistentCalls;
        return *this;
    }

private:
    Event<Args...> listeners;
};

}  // namespace engine
