/*
 * Lists a post-process volume in the render system while it is enabled, and removes it when it is
 * disabled.
 */
#include "engine/scene/render/PostProcessVolume.h"

#include "engine/core/GameObject.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {

void PostProcessVolume::OnEnable() { RenderSystem::Add(RenderSystem::Ensure(runtime()).volumes, *this); }

void PostProcessVolume::OnDisable() {
    if (RenderSystem* s = runtime().GetSystem<RenderSystem>()) RenderSystem::Remove(s->volumes, *this);
}

}  // namespace engine
