#pragma once

namespace engine {

// Registers Animator, ChainIKConstraint, AudioSource and AudioListener, and the AnimatorController and
// AudioClip assets, for content.
void RegisterMediaComponents();

}  // namespace engine
