/*
 * Plays keyframed clips on widgets and also registers named setters through which the engine's
 * animation bindings can drive the same kinds of properties. A clip is started by Play, moved on
 * by Advance and written to the widgets by Sample, which can also be called alone to show a pose.
 * playing is the clip that is running, while current and clipTime outlive a stop so that playback
 * can resume. These pointers lead into the clips vector, so it must not be reallocated or
 * reordered while they are in use.
 */
#include "engine/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AnimationBindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Each binding looks up its component when it is called and does nothing if the object lacks it,
// so one name can be applied to any kind of object.
void RegisterUiAnimationBindings() {
    AnimationBindings::Register("ui.alpha", [](GameObject& o, const Vector3& v) {
        if (auto* g = o.GetComponent<CanvasGroup>()) g->SetAlpha(v.x);
        else if (auto* gr = o.GetComponent<Graphic>()) gr->color.a = v.x;
    });
    AnimationBindings::Register("ui.color", [](GameObject& o, const Vector3& v) {
        if (auto* gr = o.GetComponent<Graphic>()) {
            gr->color.r = v.x;
            gr->color.g = v.y;
            gr->color.b = v.z;
        }
    });
    AnimationBindings::Register("ui.fillAmount", [](GameObject& o, const Vector3& v) {
        if (auto* im = o.GetComponent<Image>()) im->fillAmount = std::clamp(v.x, 0.0f, 1.0f);
    });
    using RectSetter = void (RectTransform::*)(Vector2);
    // The four setters share a signature, so one loop registers them through member pointers.
    for (const auto& [name, set] : {std::pair<const char*, RectSetter>{"ui.anchoredPosition", &RectTransform::SetAnchoredPosition},
                                    {"ui.sizeDelta", &RectTransform::SetSizeDelta},
                                    {"ui.anchorMin", &RectTransform::SetAnchorMin},
                                    {"ui.anchorMax", &RectTransform::SetAnchorMax}}) {
        // The pointer is copied into the lambda, because the table it comes from is gone once the
        // loop ends while the binding lives on.
        AnimationBindings::Register(name, [set = set](GameObject& o, const Vector3& v) {
            if (auto* r = o.GetComponent<RectTransform>()) (r->*set)(Vector2(v.x, v.y));
        });
    }
}

// Keys must be sorted by time. Before the first and after the last key the end values hold;
// between them, keys (0, 0) and (2, 10) give 2.5 at t = 0.5. Two keys at the same time make a
// step: the earlier value at that moment, the later one just after it. No keys gives 0.
float UiAnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const UiKeyframe& a = keys[i - 1];
        const UiKeyframe& b = keys[i];
        if (t <= b.time) return b.time > a.time ? Math::LerpUnclamped(a.value, b.value, (t - a.time) / (b.time - a.time)) : b.value;
    }
    return keys.back().value;
}

void UiAnimation::OnEnable() {
    UiBehaviour::OnEnable();
    if (UiSystem* s = UiSystem::Of(runtime())) s->AddAnimation(this);
    if (playAutomatically) Play();
}

// Leaves current and clipTime alone, so a clip interrupted before its end goes on from there when
// it is played again after enabling.
void UiAnimation::OnDisable() {
    if (UiSystem* s = UiSystem::Of(runtime())) s->RemoveAnimation(this);
    playing = nullptr;
    UiBehaviour::OnDisable();
}

// With duplicate names the first clip wins. The pointer is valid as long as the clips vector isn't
// changed.
const UiAnimationClip* UiAnimation::FindClip(const std::string& name) const {
    for (const UiAnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Without a default name the first clip is taken; with no clips at all the empty name goes through
// the usual lookup and its warning.
bool UiAnimation::Play() { return Play(defaultClip.empty() && !clips.empty() ? clips.front().name : defaultClip); }

bool UiAnimation::Play(const std::string& name) {
    const UiAnimationClip* clip = FindClip(name);
    if (!clip) {
        Log::Warning("UiAnimation on " + gameObject()->name() + ": no clip '" + name + "'");
        return false;
    }
    // Playing the current clip again keeps its time (rewinding is its own call) unless it has ended.
    if (current != clip || (playing == nullptr && clipTime >= clip->length)) clipTime = 0;
    playing = current = clip;
    // Shows the pose right away, without waiting for the next Advance.
    Sample(*clip, clipTime);
    return true;
}

bool UiAnimation::Play(const std::string& name, float time) {
    const UiAnimationClip* clip = FindClip(name);
    if (!clip) return Play(name);  // logs the unknown name
    current = clip;
    // Negative and non-finite times start at 0. A time beyond the length is kept, and the next
    // Advance wraps it or ends the clip; until then the end pose is shown.
    clipTime = std::isfinite(time) ? std::max(0.0f, time) : 0;
    playing = clip;
    Sample(*clip, std::min(clipTime, clip->length));
    return true;
}

// Goes back to the start pose without stopping: a playing clip continues from 0.
void UiAnimation::Rewind() {
    clipTime = 0;
    if (current) Sample(*current, 0);
}

void UiAnimation::Rewind(const std::string& name) {
    const UiAnimationClip* clip = FindClip(name);
    if (!clip) return;
    // Rewinding a different clip applies its start pose but leaves the current clip's time
    // untouched.
    if (current == clip) clipTime = 0;
    Sample(*clip, 0);
}

// Keeps the pose and the time, so a later Play of the same clip can resume.
void UiAnimation::Stop() { playing = nullptr; }

bool UiAnimation::IsPlaying(const std::string& name) const { return playing && playing->name == name; }

float UiAnimation::GetClipLength(const std::string& name) const {
    const UiAnimationClip* clip = FindClip(name);
    return clip ? clip->length : -1;
}

void UiAnimation::Advance(float dt) {
    if (!playing) return;
    // Kept locally because playing may be cleared below, before the last sample is taken.
    const UiAnimationClip* clip = playing;
    clipTime += dt;
    float t = clipTime;
    if (clip->wrapMode == UiWrapMode::Loop && clip->length > 0) {
        // clipTime itself keeps growing and is wrapped just for sampling: 2.5 seconds into a clip
        // of length 1 samples 0.5. A loop of zero length takes the other branch, since fmod by
        // zero gives NaN.
        t = std::fmod(clipTime, clip->length);
    } else if (clipTime >= clip->length) {
        // A frame seldom lands exactly on the end, so the time is set to it and the final pose is
        // exact. Once then stops; ClampForever goes on writing the end pose every frame.
        t = clip->length;
        if (clip->wrapMode == UiWrapMode::Once) playing = nullptr;
    }
    Sample(*clip, t);
}

void UiAnimation::Sample(const UiAnimationClip& clip, float t) {
    // Curve targets found once per clip, not by path every frame.
    if (targetsOf != &clip || targets.size() != clip.curves.size()) {
        targetsOf = &clip;
        targets.assign(clip.curves.size(), {});
    }
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const UiAnimationCurve& curve = clip.curves[i];
        // An empty path means this object itself. A target that wasn't found stays empty and is
        // looked up again at the next sample, so a child added later is picked up.
        if (!targets[i]) targets[i] = curve.path.empty() ? transform() : transform()->Find(curve.path);
        Transform* target = targets[i].Get();
        if (!target) continue;
        const float v = curve.Evaluate(t);
        // Null for an object without a rectangle; the position and size curves then have no
        // effect, while scale and rotation still work through the transform.
        RectTransform* r = RectOf(target->gameObject());
        Transform* tr = target;
        switch (curve.property) {
            // Single-axis curves read the other coordinate back first, so separate X and Y curves
            // on one widget don't overwrite each other.
            case UiAnimatedProperty::AnchoredPositionX: if (r) r->SetAnchoredPosition({v, r->anchoredPosition().y}); break;
            case UiAnimatedProperty::AnchoredPositionY: if (r) r->SetAnchoredPosition({r->anchoredPosition().x, v}); break;
            case UiAnimatedProperty::SizeDeltaX: if (r) r->SetSizeDelta({v, r->sizeDelta().y}); break;
            case UiAnimatedProperty::SizeDeltaY: if (r) r->SetSizeDelta({r->sizeDelta().x, v}); break;
            case UiAnimatedProperty::ScaleX: tr->SetLocalScale({v, tr->localScale().y, tr->localScale().z}); break;
            case UiAnimatedProperty::ScaleY: tr->SetLocalScale({tr->localScale().x, v, tr->localScale().z}); break;
            case UiAnimatedProperty::ScaleXY: tr->SetLocalScale({v, v, tr->localScale().z}); break;
            // Sets the whole rotation, so turns about x and y are reset to 0.
            case UiAnimatedProperty::RotationZ: tr->SetLocalEulerAngles({0, 0, v}); break;
            case UiAnimatedProperty::Alpha:
                // A canvas group takes precedence over the graphic, as in the "ui.alpha" binding,
                // so an object with both has its group faded and its own colour left alone.
                if (auto* g = target->gameObject()->GetComponent<CanvasGroup>()) g->SetAlpha(v);
                else if (auto* gr = target->gameObject()->GetComponent<Graphic>()) gr->color.a = v;
                break;
            case UiAnimatedProperty::ColorR: if (auto* gr = target->gameObject()->GetComponent<Graphic>()) gr->color.r = v; break;
            case UiAnimatedProperty::ColorG: if (auto* gr = target->gameObject()->GetComponent<Graphic>()) gr->color.g = v; break;
            case UiAnimatedProperty::ColorB: if (auto* gr = target->gameObject()->GetComponent<Graphic>()) gr->color.b = v; break;
            case UiAnimatedProperty::FillAmount: if (auto* im = target->gameObject()->GetComponent<Image>()) im->fillAmount = v; break;
        }
    }
}

}  // namespace engine
