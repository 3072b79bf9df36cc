#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

using SubscriptionId = uint64_t;

void LogSubscriberException(const char* where, const std::exception* e);

// Multicast event: subscribers run in subscription order; one that throws is logged and the others
// still run. Subscribers bound to an Object are skipped once it is destroyed.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    SubscriptionId Subscribe(Fn fn) { return Add(std::move(fn), nullptr, {}); }

    // Bound to an owner: never called once the owner is destroyed, and dropped from the list.
    SubscriptionId Subscribe(const Object& owner, Fn fn) {
        return Add(std::move(fn), &owner, {}, Handle<Object>(const_cast<Object*>(&owner)));
    }

    // Bound to an owner: removable by (owner, key) and dropped when the owner dies.
    template <class T>
    SubscriptionId Subscribe(T* owner, void (T::*method)(Args...)) {
        Handle<Object> h(static_cast<Object*>(owner));
        return Add([h, method](Args... a) { (static_cast<T*>(h.Get())->*method)(a...); }, owner,
                   MethodKey(method), h);
    }

    void Unsubscribe(SubscriptionId id) {
        for (auto& e : entries)
            if (e.id == id) e.removed = true;
        Compact();
    }

    template <class T>
    void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        const std::string key = MethodKey(method);
        // Removes the most recent matching subscription, as removing one delegate does.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (!it->removed && it->owner == owner && it->key == key) {
                it->removed = true;
                break;
            }
        Compact();
    }

    void Clear() {
        for (auto& e : entries) e.removed = true;
        Compact();
    }

    int Count() const {
        int n = 0;
        for (const auto& e : entries)
            if (!e.removed) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        Raise([](const std::exception* e) { LogSubscriberException("event subscriber", e); }, args...);
    }
    // As Invoke, but a subscriber's exception (null when it is no std::exception) goes to onError in
    // place of the shared log line, for a raiser that reports its subscribers' failures itself.
    void InvokeReporting(const std::function<void(const std::exception*)>& onError, Args... args) {
        Raise(onError, args...);
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        SubscriptionId id;
        Fn fn;
        const void* owner;
        std::string key;
        Handle<Object> ownerHandle;
        bool bound = false;
        bool removed = false;
    };

    template <class OnError>
    void Raise(const OnError& onError, Args... args) {
        ++depth;
        const size_t n = entries.size();  // subscribers added while raising wait for the next raise
        for (size_t i = 0; i < n; ++i) {
            if (entries[i].removed) continue;
            if (entries[i].bound && !entries[i].ownerHandle) {
                entries[i].removed = true;
                continue;
            }
            Fn fn = entries[i].fn;  // the entry may move while it runs
            try {
                fn(args...);
            } catch (const std::exception& e) {
                onError(&e);
            } catch (...) {
                onError(nullptr);
            }
        }
        --depth;
        Compact();
    }

    template <class M>
    static std::string MethodKey(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    SubscriptionId Add(Fn fn, const void* owner, std::string key, Handle<Object> h = {}) {
        // Owners that die without the event being raised must not pile up: pruned when the list doubles.
        if (entries.size() >= pruneAt) {
            for (auto& e : entries)
                if (e.bound && !e.ownerHandle) e.removed = true;
            Compact();
            pruneAt = std::max<size_t>(16, entries.size() * 2);
        }
        const SubscriptionId id = ++nextId;
        entries.push_back(Entry{id, std::move(fn), owner, std::move(key), h, owner != nullptr, false});
        return id;
    }

    void Compact() {
        if (depth > 0) return;
        std::erase_if(entries, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> entries;
    SubscriptionId nextId = 0;
    size_t pruneAt = 16;
    int depth = 0;
};

}  // namespace engine
