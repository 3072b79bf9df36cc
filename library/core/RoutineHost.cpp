#include "library/core/RoutineHost.h"

#include "engine/core/Runtime.h"

namespace TolvaneLibrary::Core {

RoutineHost* RoutineHost::Live() {
    RoutineHost* host = instance.Get();
    // One that is about to go at the end of the frame would take new routines down with it.
    return host && !host->gameObject()->IsDestroyPending() ? host : nullptr;
}

RoutineHost* RoutineHost::Instance() {
    if (RoutineHost* host = Live()) return host;
    engine::GameObject* go = engine::Runtime::Get().CreateGameObject("RoutineHost");
    go->hideInHierarchy = true;
    go->AddComponent<RoutineHost>();
    return instance.Get();
}

void RoutineHost::Awake() { instance = engine::Handle<RoutineHost>(this); }

void RoutineHost::StopOne(const engine::RoutineHandle& routine) {
    RoutineHost* host = Live();
    const auto state = routine.Lock();
    // Only the host's own routines: a handle from another component is not a tween.
    if (host && state && state->ownerPtr == host) host->StopCoroutine(routine);
}

void RoutineHost::StopAll() {
    if (RoutineHost* host = Live()) host->StopAllCoroutines();
}

}  // namespace TolvaneLibrary::Core
