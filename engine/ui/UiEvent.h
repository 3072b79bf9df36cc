#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {

// A call wired in content: a method exposed by name on a behaviour of the target object.
struct PersistentCall {
    Handle<GameObject> target;
    std::string method;
    std::string argument;

    template <class V>
    void Reflect(V& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
    }
};

void InvokePersistentCall(const PersistentCall& call);

// A widget's event list: calls wired in content first, then listeners added at run time. Removing all
// listeners leaves the content-wired calls, as designers expect.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    std::vector<PersistentCall> persistentCalls;

    template <class V>
    void Reflect(V& v) {
        v("persistentCalls", persistentCalls);
    }

    SubscriptionId AddListener(Listener fn) { return listeners.Subscribe(std::move(fn)); }
    void RemoveListener(SubscriptionId id) { listeners.Unsubscribe(id); }
    void RemoveAllListeners() { listeners.Clear(); }
    int ListenerCount() const { return listeners.Count(); }
    int GetPersistentEventCount() const { return static_cast<int>(persistentCalls.size()); }

    void Invoke(Args... args) {
        for (const PersistentCall& call : std::vector<PersistentCall>(persistentCalls)) InvokePersistentCall(call);
        listeners.Invoke(args...);
    }

private:
    Event<Args...> listeners;
};

}  // namespace engine
