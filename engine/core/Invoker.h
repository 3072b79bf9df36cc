#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class MonoBehaviour;

// Delayed and repeating calls by name, owned by their component. A timer queue (a heap by due time)
// over pooled entries: a frame touches only the calls that are due, and a call reuses a retired
// entry's storage.
class Invoker {
public:
    // An empty fn calls the owner's method of that name when due.
    void Schedule(MonoBehaviour& owner, const std::string& name, double due, float interval, bool repeating,
                  std::function<void()> fn);
    void Cancel(MonoBehaviour& owner);
    void Cancel(MonoBehaviour& owner, const std::string& name);
    bool IsInvoking(const MonoBehaviour& owner) const;
    bool IsInvoking(const MonoBehaviour& owner, const std::string& name) const;
    void RunDue(double now);
    void Clear();
    size_t Count() const { return live; }

private:
    struct Entry {
        Handle<Object> owner;
        MonoBehaviour* ownerPtr = nullptr;
        std::string name;
        std::function<void()> fn;
        double due = 0;
        float interval = 0;
        bool repeating = false;
        bool active = false;
        bool running = false;  // its storage is freed once the call returns
        uint32_t generation = 0;
        uint64_t order = 0;
    };
    struct Timer {
        double due;
        uint64_t order;
        uint32_t entry;
        uint32_t generation;
    };
    static bool Later(const Timer& a, const Timer& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
    bool Live(const Entry& e) const { return e.active && e.owner; }
    void Push(uint32_t index);
    void Retire(uint32_t index);
    void Free(uint32_t index);

    std::deque<Entry> entries;  // a deque: a call running in place survives calls scheduled meanwhile
    std::vector<uint32_t> freeEntries;
    std::vector<Timer> heap;
    std::vector<Timer> dueNow;  // reused each frame
    uint64_t nextOrder = 0;
    size_t live = 0;
};

}  // namespace engine
