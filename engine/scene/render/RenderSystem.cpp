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
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

void RenderSystem::OnUpdate(float dt) {
    // Index loop: a particle system's simulation never adds systems, but handles may have died.
    for (size_t i = 0; i < particleSystems.size(); ++i) {
        if (ParticleSystem* ps = particleSystems[i].Get()) ps->Simulate(dt);
    }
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
        if (fallback == nullptr && !c->targetTexture) fallback = c;
    }
    return fallback;
}

}  // namespace engine
