/*
 * Puts a light in the render system's light list while it is enabled and takes it out when
 * disabled.
 */
#include "engine/scene/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() { RenderSystem::Add(RenderSystem::Ensure(runtime()).lights, *this); }

void Light::OnDisable() {
    if (RenderSystem* s = runtime().GetSystem<RenderSystem>()) RenderSystem::Remove(s->lights, *this);
}

}  // namespace engine
