#pragma once
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace hoplark {

// Subscribes fn to an event for as long as owner lives: a destroyed owner is never called.
template <class Owner, class F, class... Args>
engine::SubscriptionId Bind(engine::Event<Args...>& event, Owner* owner, F fn) {
    engine::Handle<Owner> h(owner);
    return event.Subscribe([h, fn = std::move(fn)](Args... args) {
        if (Owner* o = h.Get()) fn(*o, args...);
    });
}

template <class... Args>
void Unbind(engine::Event<Args...>& event, engine::SubscriptionId& id) {
    if (id) event.Unsubscribe(id);
    id = 0;
}

}  // namespace hoplark
