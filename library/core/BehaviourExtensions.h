#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace TolvaneLibrary::Core {

class BehaviourExtensions {
public:
    // Calls theDelegate after `time` seconds of game time, always on a later frame, through a routine
    // of `me`: deactivating or destroying me's object, or stopping me's routines, drops the call.
    static void Invoke(engine::MonoBehaviour* me, std::function<void()> theDelegate, float time = 0);
};

class SceneObjectExtensions {
public:
    // The transform of the child at childIndex, nullptr (with the engine's error line) when out of range.
    static engine::Transform* GetChild(const engine::GameObject* GO, int childIndex);
};

}  // namespace TolvaneLibrary::Core
