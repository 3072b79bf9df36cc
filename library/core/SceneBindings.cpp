#include "library/core/SceneBindings.h"

namespace TolvaneLibrary::Core {

SceneBindings& Bindings() {
    static SceneBindings bindings;
    return bindings;
}

engine::Component* Find(const ComponentFinder& finder, const engine::GameObject* go) {
    return finder && go ? finder(*go) : nullptr;
}

engine::Vector3 WorldGravity() {
    const auto& gravity = Bindings().gravity;
    return gravity ? gravity() : engine::Vector3(0.0f, -9.81f, 0.0f);
}

ScreenState CurrentScreen() {
    const auto& screen = Bindings().screen;
    return screen ? screen() : ScreenState{};
}

}  // namespace TolvaneLibrary::Core
