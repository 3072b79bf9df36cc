#include "engine/content/EventList.h"

namespace engine {

bool CallPersistent(const PersistentCall& call) {
    Object* target = call.target.Get();
    if (!target) {
        Log::Warning("Event call '" + call.method + "' has no target (missing or destroyed)");
        return false;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (call.method == "SetActive") {
            go->SetActive(call.argument == "true" || call.argument == "1");
            return true;
        }
        for (const auto& c : go->Components())
            if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get()); mb && mb->CallMethod(call.method, call.argument))
                return true;
    } else if (auto* mb = dynamic_cast<MonoBehaviour*>(target)) {
        if (mb->CallMethod(call.method, call.argument)) return true;
    } else if (auto* b = dynamic_cast<Behaviour*>(target); b && call.method == "set_enabled") {
        b->SetEnabled(call.argument == "true" || call.argument == "1");
        return true;
    }
    Log::Warning("Event call: no method '" + call.method + "' on the target");
    return false;
}

}  // namespace engine
