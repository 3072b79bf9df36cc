/*
 * Keeps a line listed in the render system while it is enabled and guards indexed access to its
 * points. The count must be set before points are written by index, because SetPosition never
 * grows the list.
 */
#include "engine/scene/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {

void LineRenderer::OnEnable() { RenderSystem::Add(RenderSystem::Ensure(runtime()).lineRenderers, *this); }

void LineRenderer::OnDisable() {
    if (RenderSystem* s = runtime().GetSystem<RenderSystem>()) RenderSystem::Remove(s->lineRenderers, *this);
}

// A negative count is treated as 0, and shrinking drops points from the end.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer of '" + name() + "': position " + std::to_string(index) + " is out of range (count " +
                   std::to_string(positionCount()) + ")");
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is not logged here and yields the origin.
    if (index < 0 || index >= positionCount()) return {0, 0, 0};
    return positions[static_cast<size_t>(index)];
}

}  // namespace engine
