/*
 * Finds the runtime's input system, adding one on the first request.
 */
#include "engine/scene/media/InputSystem.h"

namespace engine {

InputSystem& InputSystem::Of(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<InputSystem>()) return *s;
    return *runtime.AddSystem(std::make_unique<InputSystem>());
}

}  // namespace engine
