#include "library/core/SceneBindings.h"

#include "engine/scene/physics/Physics.h"

namespace TolvaneLibrary::Core {

namespace {
// The engine's own components, for the kinds whose modules the library links.
SceneBindings EngineBindings() {
    SceneBindings b;
    b.gravity = [] { return engine::Physics::gravity(); };
    return b;
}
}  // namespace

SceneBindings& Bindings() {
    static SceneBindings bindings = EngineBindings();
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
