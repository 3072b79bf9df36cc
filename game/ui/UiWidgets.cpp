/*
 * Gives buttons their press feedback and lets objects bounce into view. A click passes from the
 * listener bound in Start to the static Press, which locks the button, plays the bounce and runs
 * the action from the bounce's completion callback. Handles are checked again in the callbacks
 * because the component or button may be destroyed meanwhile.
 */
#include "game/ui/UiWidgets.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/state/services/AudioManager.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

void ButtonPattern::Start() {
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) return;
    const engine::Handle<ButtonPattern> self(this);
    listener = button->onClick.AddListener(*this, [self] {
        ButtonPattern* p = self.Get();
        if (!p) return;
        engine::AudioClip* clip = p->sound.Get();
        if (!clip)
            if (AudioManager* audio = AudioManager::Instance()) clip = audio->gemSound.Get();
        Press(p->GetComponent<engine::Button>(), static_cast<HapticTypes>(p->haptic), clip,
              [self] {
                  if (self) self->onPressed.Invoke();
              },
              p->scaleTo, p->duration);
    });
}

void ButtonPattern::OnDestroy() {
    // Removes only this component's listener by its id; others on the same button stay bound.
    if (engine::Button* button = GetComponent<engine::Button>()) button->onClick.RemoveListener(listener);
}

void ButtonPattern::Press(engine::Button* button, HapticTypes haptic, engine::AudioClip* clip,
                          std::function<void()> action, float scaleTo, float duration) {
    if (!button || !button->interactable) return;
    HapticManager::Haptic(haptic);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(clip);
    // Disabled until the bounce ends, so a second press cannot start the action twice.
    button->interactable = false;
    const engine::Handle<engine::Button> handle(button);
    engine::Transform* t = button->transform();
    // With a scale of 1 and the defaults, the button goes to 0.9 and back in 0.05 s each way.
    TolvaneTools::Bounce(t, t->localScale() * scaleTo, duration, duration, 0, {},
                         [handle, action = std::move(action)] {
                             // Enabled before the action runs, so an action that disables the
                             // button has the last word.
                             if (engine::Button* b = handle.Get()) b->interactable = true;
                             if (action) action();
                         });
}

void BounceIn::OnEnable() {
    engine::Transform* t = target ? target.Get() : transform();
    if (!t) return;
    if (!haveRest) rest = t->localScale(), haveRest = true;
    // Undoes whatever scale an interrupted bounce left behind.
    t->SetLocalScale(rest);
    TolvaneTools::BounceFrom0(t, rest * scale, duration1, duration2);
}
