#pragma once

namespace engine {

class Runtime;

// Registers Animator, ChainIKConstraint, AudioSource and AudioListener, and the AnimatorController and
// AudioClip assets, for content.
void RegisterMediaComponents();

// Input, animation and audio servers of a runtime. Window mode opens the sound card (silent, with a
// log line, when there is none); headless plays silently and records. The app then hands each SDL
// event to InputSystem::Of(runtime).server().HandleEvent.
void AddMediaSystems(Runtime& runtime, bool headless);

}  // namespace engine
