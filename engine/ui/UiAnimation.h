#pragma once
#include <string>
#include <vector>

#include "engine/core/SlotList.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

enum class UiAnimatedProperty {
    AnchoredPositionX = 0, AnchoredPositionY, SizeDeltaX, SizeDeltaY, ScaleX, ScaleY, ScaleXY, RotationZ,
    Alpha,  // the canvas group's alpha, else the graphic's colour alpha
    ColorR, ColorG, ColorB, FillAmount
};

struct UiKeyframe {
    float time = 0;
    float value = 0;
    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("value", value);
    }
};

// One property of one widget (a path below the animated object, empty for itself) over time, linear
// between keys.
struct UiAnimationCurve {
    std::string path;
    UiAnimatedProperty property = UiAnimatedProperty::Alpha;
    std::vector<UiKeyframe> keys;
    template <class V>
    void Reflect(V& v) {
        v("path", path);
        v("property", property);
        v("keys", keys);
    }
    float Evaluate(float t) const;
};

enum class UiWrapMode { Once = 0, Loop = 1, ClampForever = 2 };

struct UiAnimationClip {
    std::string name;
    float length = 1;
    UiWrapMode wrapMode = UiWrapMode::Once;
    std::vector<UiAnimationCurve> curves;
    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("length", length);
        v("wrapMode", wrapMode);
        v("curves", curves);
    }
};

// Lets animator clips drive interface properties (custom curves by these names; scalars read x):
// "ui.alpha" (the canvas group's alpha, else the graphic's colour alpha), "ui.color" (r, g, b),
// "ui.fillAmount", "ui.anchoredPosition", "ui.sizeDelta", "ui.anchorMin", "ui.anchorMax" (x, y).
void RegisterUiAnimationBindings();

// Named clips on a widget: play one, rewind it, ask its length. Advanced by the interface system in the
// frame's animation step, in game time.
class UiAnimation : public UiBehaviour {
public:
    std::vector<UiAnimationClip> clips;
    std::string defaultClip;
    bool playAutomatically = false;

    template <class V>
    void Reflect(V& v) {
        v("clips", clips);
        v("defaultClip", defaultClip);
        v("playAutomatically", playAutomatically);
    }

    void OnEnable() override;
    void OnDisable() override;

    bool Play();  // the default clip
    bool Play(const std::string& name);
    // Plays from `time` seconds into the clip (0: from the start, whatever was playing).
    bool Play(const std::string& name, float time);
    void Rewind();
    void Rewind(const std::string& name);
    void Stop();
    bool isPlaying() const { return playing != nullptr; }
    bool IsPlaying(const std::string& name) const;
    float GetClipLength(const std::string& name) const;  // -1 for an unknown clip
    const UiAnimationClip* FindClip(const std::string& name) const;
    float time() const { return clipTime; }

    void Advance(float dt);
    void Sample(const UiAnimationClip& clip, float t);

    ListSlot systemSlot;  // engine book-keeping

private:
    const UiAnimationClip* playing = nullptr;
    const UiAnimationClip* current = nullptr;
    float clipTime = 0;
    const UiAnimationClip* targetsOf = nullptr;
    std::vector<Handle<Transform>> targets;
};

}  // namespace engine
