#include "engine/scene/media/RegisterMedia.h"

#include "engine/content/Registry.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AnimatorController.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/media/ChainIK.h"

namespace engine {

void RegisterMediaComponents() {
    auto& components = ComponentRegistry::Instance();
    components.Register<Animator>("Animator");
    components.Register<ChainIKConstraint>("ChainIKConstraint");
    components.Register<AudioSource>("AudioSource");
    components.Register<AudioListener>("AudioListener");
    auto& assets = AssetRegistry::Instance();
    assets.Register<AnimatorController>("AnimatorController");
    assets.Register<AudioClip>("AudioClip");
}

}  // namespace engine
