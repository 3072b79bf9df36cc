/*
 * Runs one method call that was wired up in content by name: it finds out what kind of target it
 * has, passes the text argument on, and warns when nothing took the call.
 */
#include "engine/content/EventList.h"

namespace engine {
namespace {

// A call that throws is logged and still counts as heard, so the caller does not also warn about a
// missing method.
template <class F>
bool Guarded(const PersistentCall& call, F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        LogSubscriberException(("event call '" + call.method + "'").c_str(), &e);
    } catch (...) {
        LogSubscriberException(("event call '" + call.method + "'").c_str(), nullptr);
    }
    return true;
}

}  // namespace

bool CallPersistent(const PersistentCall& call) {
    Object* target = call.target.Get();
    if (!target || call.method.empty()) {
        Log::Warning("Event call '" + call.method + "' has no target (missing or destroyed)");
        return false;
    }
    bool heard = false;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        // SetActive belongs to the object itself and wins over a behaviour's method of that name;
        // "true" and "1" switch on, other text, even none, switches off.
        if (call.method == "SetActive") {
            go->SetActive(call.argument == "true" || call.argument == "1");
            return true;
        }
        for (MonoBehaviour* b : go->GetComponents<MonoBehaviour>()) {
            if (!b->HasMethod(call.method)) continue;
            heard = true;
            Guarded(call, [&] { return b->CallMethod(call.method, call.argument); });
        }
    } else if (auto* mb = dynamic_cast<MonoBehaviour*>(target); mb && mb->HasMethod(call.method)) {
        heard = Guarded(call, [&] { return mb->CallMethod(call.method, call.argument); });
    } else if (auto* b = dynamic_cast<Behaviour*>(target); b && call.method == "set_enabled") {
        // Reached only if the component exposes no set_enabled method of its own.
        b->SetEnabled(call.argument == "true" || call.argument == "1");
        heard = true;
    }
    if (!heard) Log::Warning("Event call: no method '" + call.method + "' on '" + (dynamic_cast<GameObject*>(target) ? static_cast<GameObject*>(target)->name() : std::string("its target")) + "'");
    return heard;
}

}  // namespace engine
