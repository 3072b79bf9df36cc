/*
 * Makes the media components and assets known to the content registries by name, and gives a
 * runtime its input, animation and audio systems. The two functions do not call each other.
 */
#include "engine/scene/media/RegisterMedia.h"

#include "engine/content/Registry.h"
#include "engine/scene/media/AnimationSystem.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AnimatorController.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/media/AudioSystem.h"
#include "engine/scene/media/ChainIK.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/servers/audio/MixerAudioBackend.h"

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

void AddMediaSystems(Runtime& runtime, bool headless) {
    // Called for the side effect: Of adds the system when missing, so a second call adds no
    // duplicates.
    InputSystem::Of(runtime);
    AnimationSystem::Of(runtime);
    AudioSystem& audio = AudioSystem::Of(runtime);
    // If the mixer does not open, the recording backend from AudioSystem's constructor stays in
    // place and audio calls still have a server.
    if (!headless)
        if (auto mixer = MixerAudioBackend::Open()) audio.UseBackend(std::move(mixer));
}

}  // namespace engine
