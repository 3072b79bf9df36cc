/*
 * Binds render classes to text names in two shared registries, components in one and assets in the
 * other.
 */
#include "engine/scene/render/RegisterRender.h"

#include "engine/content/Registry.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/LineRenderer.h"
#include "engine/scene/render/Material.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/scene/render/PostProcessVolume.h"
#include "engine/scene/render/RenderSettings.h"

namespace engine {

void RegisterRenderComponents() {
    auto& components = ComponentRegistry::Instance();
    // The literal, not the C++ class name, is what gets registered, so renaming a class leaves its
    // registered name as it was until the string is edited too.
    components.Register<Camera>("Camera");
    components.Register<MeshRenderer>("MeshRenderer");
    components.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    components.Register<Light>("Light");
    components.Register<LineRenderer>("LineRenderer");
    components.Register<ParticleSystem>("ParticleSystem");
    components.Register<PostProcessVolume>("PostProcessVolume");
    components.Register<SceneRenderSettings>("SceneRenderSettings");
    auto& assets = AssetRegistry::Instance();
    assets.Register<Material>("Material");
    assets.Register<RenderTexture>("RenderTexture");
}

}  // namespace engine
