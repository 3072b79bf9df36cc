#pragma once
#include <functional>

#include "engine/content/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/ui/Selectable.h"
#include "game/state/services/HapticManager.h"

// The menus' press feedback: a haptic pulse and a sound at once, the button disabled while it bounces
// to `scaleTo` of its scale and back, then the action, and the button enabled again.
class ButtonPattern : public engine::MonoBehaviour {
public:
    int haptic = static_cast<int>(HapticTypes::MediumImpact);
    engine::Handle<engine::AudioClip> sound;  // none: the audio manager's gem sound
    float scaleTo = 0.9f;
    float duration = 0.05f;
    engine::EventList<> onPressed;

    template <class V>
    void Reflect(V& v) {
        v("haptic", haptic);
        v("sound", sound);
        v("scaleTo", scaleTo);
        v("duration", duration);
        v("onPressed", onPressed);
    }

    void Start() override;
    void OnDestroy() override;

    // The same for a button whose listener is bound in code; `action` runs once the bounce ends.
    static void Press(engine::Button* button, HapticTypes haptic, engine::AudioClip* clip, std::function<void()> action,
                      float scaleTo = 0.9f, float duration = 0.05f);

private:
    engine::SubscriptionId listener = 0;
};

// Grows its target from nothing to `scale` times its size and back each time the object is shown.
class BounceIn : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Transform> target;  // none: this object
    float scale = 1.1f;
    float duration1 = 0.3f;
    float duration2 = 0.2f;

    template <class V>
    void Reflect(V& v) {
        v("target", target);
        v("scale", scale);
        v("duration1", duration1);
        v("duration2", duration2);
    }

    void OnEnable() override;

private:
    // Taken once: a bounce cut short by closing must not shrink the next one.
    engine::Vector3 rest{1, 1, 1};
    bool haveRest = false;
};
