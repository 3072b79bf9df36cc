/*
 * Runs delayed and repeating calls once their time has come. Schedule fills a pooled entry and
 * pushes a timer stamped with the entry's generation; RunDue pops due timers and drops those whose
 * stamp no longer matches, so a cancel never has to search the heap. Schedule and Retire keep the
 * active flag, the live count and the owner's invokeCount in step. A slot is reused only after
 * Free, which for a running call waits until the callback has returned.
 */
#include "engine/core/Invoker.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Absorbs rounding in summed times: a call due at 2.000005 still runs in the pass at 2.0.
constexpr double kTimeEpsilon = 1e-5;
}

void Invoker::Push(uint32_t index) {
    const Entry& e = entries[index];
    heap.push_back({e.due, e.order, index, e.generation});
    // The standard heap keeps the largest element in front; comparing with Later turns that round,
    // so the front is the earliest timer.
    std::push_heap(heap.begin(), heap.end(), Later);
}

void Invoker::Retire(uint32_t index) {
    Entry& e = entries[index];
    if (!e.active) return;
    // Once the handle is empty, ownerPtr dangles, so the count is touched only while the owner
    // exists.
    if (e.owner) --e.ownerPtr->invokeCount;
    e.active = false;
    ++e.generation;  // its timers in the heap are stale from now on
    --live;
    if (!e.running) Free(index);
}

void Invoker::Free(uint32_t index) {
    Entry& e = entries[index];
    e.owner.Reset();
    e.fn = nullptr;
    freeEntries.push_back(index);
}

void Invoker::Schedule(MonoBehaviour& owner, const std::string& name, double due, float interval, bool repeating,
                       std::function<void()> fn) {
    uint32_t index;
    if (!freeEntries.empty()) {
        index = freeEntries.back();
        freeEntries.pop_back();
    } else {
        index = static_cast<uint32_t>(entries.size());
        entries.emplace_back();
    }
    Entry& e = entries[index];
    e.owner = Handle<Object>(&owner);
    e.ownerPtr = &owner;
    e.name = name;  // reuses the retired entry's storage
    e.fn = std::move(fn);
    e.due = due;
    e.interval = interval;
    e.repeating = repeating;
    e.active = true;
    // Breaks ties between equal due times, first scheduled first.
    e.order = nextOrder++;
    ++owner.invokeCount;
    ++live;
    Push(index);
}

void Invoker::Cancel(MonoBehaviour& owner) {
    if (owner.invokeCount <= 0) return;  // destroying objects with no calls costs nothing
    for (uint32_t i = 0; i < entries.size(); ++i)
        if (entries[i].active && entries[i].ownerPtr == &owner) Retire(i);
}

void Invoker::Cancel(MonoBehaviour& owner, const std::string& name) {
    if (owner.invokeCount <= 0) return;
    for (uint32_t i = 0; i < entries.size(); ++i)
        if (entries[i].active && entries[i].ownerPtr == &owner && entries[i].name == name) Retire(i);
}

bool Invoker::IsInvoking(const MonoBehaviour& owner) const {
    if (owner.invokeCount <= 0) return false;
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.ownerPtr == &owner && Live(e); });
}

bool Invoker::IsInvoking(const MonoBehaviour& owner, const std::string& name) const {
    if (owner.invokeCount <= 0) return false;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.ownerPtr == &owner && e.name == name && Live(e); });
}

void Invoker::RunDue(double now) {
    // Everything due at the start of the pass runs once, by due time then by scheduling order; calls
    // scheduled by the callbacks wait for the next pass.
    dueNow.clear();
    while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), Later);
        const Timer t = heap.back();
        heap.pop_back();
        const Entry& e = entries[t.entry];
        if (e.generation != t.generation) continue;
        if (!e.owner) {
            Retire(t.entry);  // the owner died without a cancel
            continue;
        }
        dueNow.push_back(t);
    }
    std::vector<Timer> batch;
    batch.swap(dueNow);  // a callback may pump the queue again
    for (const Timer& t : batch) {
        Entry& e = entries[t.entry];
        // An earlier callback of this batch may have cancelled this call or destroyed its owner.
        if (e.generation != t.generation || !Live(e)) continue;
        MonoBehaviour* owner = e.ownerPtr;
        e.running = true;
        if (e.repeating) {
            // Counts from the planned time, not from now, so lateness does not add up: due 1.0,
            // interval 0.5, run at 1.02, next at 1.5. Pushed before the callback, so a cancel from
            // inside it makes the new timer stale.
            e.due += e.interval;
            Push(t.entry);
        } else {
            Retire(t.entry);  // no longer invoking while it runs
        }
        try {
            if (e.fn)
                e.fn();
            else
                owner->CallMethod(e.name);
        } catch (const std::exception& ex) {
            Log::Error("Exception in delayed call '" + e.name + "': " + ex.what());
        } catch (...) {
            Log::Error("Exception in delayed call '" + e.name + "'");
        }
        e.running = false;
        // Covers a finished single call and a repeating one cancelled from its own callback.
        if (!e.active) Free(t.entry);
    }
    batch.clear();
    // Hands the larger buffer back, so later passes need not allocate.
    if (dueNow.capacity() < batch.capacity()) dueNow.swap(batch);
}

void Invoker::Clear() {
    for (uint32_t i = 0; i < entries.size(); ++i) Retire(i);
    heap.clear();
}

}  // namespace engine
