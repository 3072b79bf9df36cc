#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace TolvaneLibrary::Core {

// The hidden scene object that runs every tween's routine. It belongs to the scene, so a scene
// change ends all running tweens and the next call makes a new host.
class RoutineHost final : public engine::MonoBehaviour {
public:
    // The live host, made on demand.
    static RoutineHost* Instance();

    // Stop without running any completion action.
    static void StopOne(const engine::RoutineHandle& routine);
    static void StopAll();

    void Awake() override;

private:
    static RoutineHost* Live();
    static inline engine::Handle<RoutineHost> instance;
};

}  // namespace TolvaneLibrary::Core
