#include "library/core/SceneBindings.h"

#include "engine/scene/physics/ConstantForce.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/MeshRenderer.h"

namespace TolvaneLibrary::Core {

namespace {
// The engine's own components, for the kinds whose modules the library links.
SceneBindings EngineBindings() {
    SceneBindings b;
    b.gravity = [] { return engine::Physics::gravity(); };
    b.constantForce.find = FindComponentOf<engine::ConstantForce>();
    b.constantForce.relativeForce = PropertyOf<engine::ConstantForce, engine::Vector3>(
        [](const engine::ConstantForce& f) { return f.relativeForce; },
        [](engine::ConstantForce& f, const engine::Vector3& v) { f.relativeForce = v; });

    b.light.find = FindComponentOf<engine::Light>();
    b.light.color = PropertyOf<engine::Light, engine::Color>([](const engine::Light& l) { return l.color; },
                                                             [](engine::Light& l, const engine::Color& c) { l.color = c; });
    b.light.intensity = PropertyOf<engine::Light, float>([](const engine::Light& l) { return l.intensity; },
                                                         [](engine::Light& l, const float& v) { l.intensity = v; });
    b.light.range = PropertyOf<engine::Light, float>([](const engine::Light& l) { return l.range; },
                                                     [](engine::Light& l, const float& v) { l.range = v; });

    // The renderer's own material instance, made on first write as the renderer makes it.
    b.meshRenderer.find = FindComponentOf<engine::MeshRenderer>();
    b.meshRenderer.color = PropertyOf<engine::MeshRenderer, engine::Color>(
        [](const engine::MeshRenderer& r) { return r.DrawColor(); },
        [](engine::MeshRenderer& r, const engine::Color& c) {
            if (engine::Material* m = r.material()) m->color = c;
        });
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
