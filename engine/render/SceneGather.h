#pragma once
#include "engine/render/FrameData.h"

namespace engine {

class RenderSystem;

// Reads the enabled cameras, renderers, lines, particles, lights and volumes of a render system and the
// scene-wide render settings into plain draw input. Clears `out` first; keeps its buffers.
void GatherScene(const RenderSystem& system, SceneInput& out);

}  // namespace engine
