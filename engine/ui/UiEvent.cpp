/*
 * Delivers a content-wired call by looking its method up by name on each behaviour of the target
 * object, logging a receiver that throws so the others still run.
 */
#include "engine/ui/UiEvent.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void InvokePersistentCall(const PersistentCall& call) {
    GameObject* go = call.target.Get();
    if (!go || call.method.empty()) return;
    bool heard = false;
    for (MonoBehaviour* b : go->GetComponents<MonoBehaviour>()) {
        if (!b->HasMethod(call.method)) continue;
        heard = true;
        try {
            b->CallMethod(call.method, call.argument);
        } catch (const std::exception& e) {
            LogSubscriberException("interface event call", &e);
        } catch (...) {
            LogSubscriberException("interface event call", nullptr);
        }
    }
    // A receiver that threw still counts as heard.
    if (!heard) Log::Warning("interface event: no method '" + call.method + "' on " + go->name());
}

}  // namespace engine
