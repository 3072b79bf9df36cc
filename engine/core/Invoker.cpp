#include "engine/core/Invoker.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-5;
}

void Invoker::Schedule(MonoBehaviour& owner, std::string name, double due, float interval, bool repeating,
                       std::function<void()> fn) {
    auto e = std::make_shared<Entry>();
    e->owner = Handle<Object>(&owner);
    e->ownerPtr = &owner;
    e->name = std::move(name);
    e->due = due;
    e->interval = interval;
    e->repeating = repeating;
    e->order = nextOrder++;
    e->fn = std::move(fn);
    entries.push_back(std::move(e));
}

void Invoker::Cancel(const MonoBehaviour& owner) {
    for (auto& e : entries)
        if (e->ownerPtr == &owner) e->cancelled = true;
}

void Invoker::Cancel(const MonoBehaviour& owner, const std::string& name) {
    for (auto& e : entries)
        if (e->ownerPtr == &owner && e->name == name) e->cancelled = true;
}

bool Invoker::IsInvoking(const MonoBehaviour& owner) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& e) { return e->ownerPtr == &owner && !e->cancelled && e->owner; });
}

bool Invoker::IsInvoking(const MonoBehaviour& owner, const std::string& name) const {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
        return e->ownerPtr == &owner && e->name == name && !e->cancelled && e->owner;
    });
}

void Invoker::RunDue(double now) {
    std::erase_if(entries, [](const auto& e) { return e->cancelled || !e->owner; });
    std::vector<std::shared_ptr<Entry>> due;
    for (auto& e : entries)
        if (e->due <= now + kTimeEpsilon) due.push_back(e);
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (auto& e : due) {
        if (e->cancelled || !e->owner) continue;
        if (e->repeating)
            e->due += e->interval;
        else
            e->cancelled = true;
        try {
            e->fn();
        } catch (const std::exception& ex) {
            Log::Error("Exception in delayed call '" + e->name + "': " + ex.what());
        } catch (...) {
            Log::Error("Exception in delayed call '" + e->name + "'");
        }
    }
    std::erase_if(entries, [](const auto& e) { return e->cancelled || !e->owner; });
}

}  // namespace engine
