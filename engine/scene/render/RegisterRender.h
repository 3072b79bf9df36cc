#pragma once

namespace engine {

// Registers the render components (Camera, MeshRenderer, SkinnedMeshRenderer, Light, LineRenderer,
// ParticleSystem, PostProcessVolume, SceneRenderSettings) and the Material and RenderTexture assets.
void RegisterRenderComponents();

}  // namespace engine
