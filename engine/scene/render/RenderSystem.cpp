/*
 * Finds or creates the runtime's render system, steps particle systems on each update and passes
 * the render step to an optional hook. Its lists hold handles that can resolve to null, so each is
 * checked before use.
 */
#include "engine/scene/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/ParticleSystem.h"

namespace engine {

RenderSystem& RenderSystem::Ensure(Runtime& runtime) {
    if (RenderSystem* s = runtime.GetSystem<RenderSystem>()) return *s;
    return *runtime.AddSystem(std::make_unique<RenderSystem>());
}

RenderSystem* RenderSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::SetScreenSize(int width, int height) {
    // A minimised window may report 0; at least 1 keeps a width-to-height ratio from dividing by
    // zero.
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

void RenderSystem::OnUpdate(float dt) {
    // Stop actions run after the pass: disabling an object changes the list being walked.
    finished.clear();
    for (size_t i = 0; i < particleSystems.size(); ++i) {
        if (ParticleSystem* ps = particleSystems[i].Get(); ps && ps->Simulate(dt)) finished.push_back(particleSystems[i]);
    }
    // Handles are resolved again because an earlier stop action may have destroyed a later system.
    for (const Handle<ParticleSystem>& h : finished)
        if (ParticleSystem* ps = h.Get()) ps->RunStopAction();
}

void RenderSystem::OnRender() {
    if (renderHook) renderHook(*this);
}

Camera* RenderSystem::MainCamera() const {
    Camera* fallback = nullptr;
    for (const Handle<Camera>& h : cameras) {
        Camera* c = h.Get();
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        // The scan goes on after a fallback is found: a tagged camera later in the list still
        // wins, even one with a target texture.
        if (fallback == nullptr && !c->targetTexture) fallback = c;
    }
    return fallback;
}

}  // namespace engine
