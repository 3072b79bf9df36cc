/*
 * Turns a tween request into a running routine: each entry point checks what it was given, looks
 * up the component to write to where that isn't the one passed in, builds one shared action and
 * hands it to Start, which runs it on the RoutineHost. From then on the routine owns the action;
 * this code keeps no state of its own. A failed check logs an error and returns an empty handle
 * before an action exists, so onComplete isn't called in that case. The checks come first because
 * building an action reads the target's current value.
 */
#include "library/core/TolvaneTools.h"

#include <memory>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "library/core/RoutineHost.h"
#include "library/core/SceneBindings.h"
#include "library/core/actions/ColorActions.h"
#include "library/core/actions/Interpolation.h"
#include "library/core/actions/PositionActions.h"
#include "library/core/actions/RotationActions.h"
#include "library/core/actions/ScaleActions.h"
#include "library/core/actions/UiActions.h"

namespace TolvaneLibrary::Core {

namespace {

// The action must already be owned by a shared_ptr: Execute takes a further owner through
// shared_from_this, which throws std::bad_weak_ptr on an object that has none. The local pointer
// dies on return, and the copy held by the routine then keeps the action alive.
template <class Action>
engine::RoutineHandle Start(std::shared_ptr<Action> action) {
    return RoutineHost::Instance()->StartCoroutine(action->Execute());
}

// Catches null only; a non-null pointer must lead to a living object, since this can't tell. It
// takes a void pointer so that transforms and components share it. The operation name goes into
// the log, as in "TolvaneTools.Scale : aucune cible".
bool HasTarget(const void* target, std::string_view operation) {
    if (target) return true;
    engine::Log::Error(std::string("TolvaneTools.") + std::string(operation) + " : aucune cible");
    return false;
}

// Call it after HasTarget, since target is dereferenced at once. The lookup goes through target's
// object, so an image or text beside the rectangle serves as well as the rectangle itself. On null
// the error is already logged and the caller just returns an empty handle.
engine::Component* RectOf(engine::Component* target) {
    engine::Component* rect = Find(Bindings().rect.find, target->gameObject());
    if (!rect) engine::Log::Error("Le composant n'est pas un élément d'UI");
    return rect;
}

}  // namespace

// The curve's two points are offsets from the start, not positions; without a curve the path is a
// straight line. An empty _easeMethod becomes linear in the action's base class, so it is passed
// on unchecked.
engine::RoutineHandle TolvaneTools::LocalPosition(engine::Transform* target, const engine::Vector3& endValue,
                                                  float duration, float delay, OptionalCurve _bezierCurve,
                                                  EaseMethod _easeMethod, Callback onComplete) {
    if (!HasTarget(target, "LocalPosition")) return {};
    return Start(std::make_shared<Actions::LocalPosition>(target, endValue, duration, delay, std::move(_bezierCurve),
                                                          std::move(_easeMethod), std::move(onComplete)));
}

// The trailing true makes endValue an offset, added once to the local position at call time: from
// (1, 0, 0), an endValue of (0, 2, 0) ends at (1, 2, 0). The sum is fixed before any delay, so a
// move made during the delay is overwritten, not added to.
engine::RoutineHandle TolvaneTools::LocalPositionAdd(engine::Transform* target, const engine::Vector3& endValue,
                                                     float duration, float delay, OptionalCurve _bezierCurve,
                                                     EaseMethod _easeMethod, Callback onComplete) {
    if (!HasTarget(target, "LocalPositionAdd")) return {};
    return Start(std::make_shared<Actions::LocalPosition>(target, endValue, duration, delay, std::move(_bezierCurve),
                                                          std::move(_easeMethod), std::move(onComplete), true));
}

// Same offset rule as LocalPositionAdd, but read and written in world space, so under a rotated or
// scaled parent the same endValue moves the object differently.
engine::RoutineHandle TolvaneTools::PositionAdd(engine::Transform* target, const engine::Vector3& endValue,
                                                float duration, float delay, OptionalCurve _bezierCurve,
                                                EaseMethod _easeMethod, Callback onComplete) {
    if (!HasTarget(target, "PositionAdd")) return {};
    return Start(std::make_shared<Actions::Position>(target, endValue, duration, delay, std::move(_bezierCurve),
                                                     std::move(_easeMethod), std::move(onComplete), true));
}

engine::RoutineHandle TolvaneTools::LocalEuler(engine::Transform* target, const engine::Vector3& endValue,
                                               float duration, float delay, EaseMethod _easeMethod,
                                               Callback onComplete) {
    if (!HasTarget(target, "LocalEuler")) return {};
    return Start(std::make_shared<Actions::LocalRotation>(target, endValue, duration, delay, std::move(_easeMethod),
                                                          std::move(onComplete)));
}

engine::RoutineHandle TolvaneTools::Euler(engine::Transform* target, const engine::Vector3& endValue, float duration,
                                          float delay, EaseMethod _easeMethod, Callback onComplete) {
    if (!HasTarget(target, "Euler")) return {};
    return Start(std::make_shared<Actions::Rotation>(target, endValue, duration, delay, std::move(_easeMethod),
                                                     std::move(onComplete)));
}

engine::RoutineHandle TolvaneTools::Scale(engine::Transform* target, const engine::Vector3& endValue, float duration,
                                          float delay, EaseMethod _easeMethod, Callback onComplete) {
    if (!HasTarget(target, "Scale")) return {};
    return Start(std::make_shared<Actions::Scale>(target, endValue, duration, delay, std::move(_easeMethod),
                                                  std::move(onComplete)));
}

engine::RoutineHandle TolvaneTools::Bounce(engine::Transform* target, const engine::Vector3& value1, float duration1,
                                           float duration2, float delay, EaseMethod _easeMethod, Callback onComplete) {
    if (!HasTarget(target, "Bounce")) return {};
    return Start(std::make_shared<Actions::Bounce>(target, value1, duration1, duration2, delay, std::move(_easeMethod),
                                                   std::move(onComplete)));
}

engine::RoutineHandle TolvaneTools::BounceFrom0(engine::Transform* target, const engine::Vector3& value1,
                                                float duration1, float duration2, float delay, EaseMethod _easeMethod,
                                                Callback onComplete) {
    if (!HasTarget(target, "BounceFrom0")) return {};
    // Needs the null check above, as it dereferences target. activeSelf is the object's own flag;
    // its parents aren't touched here.
    if (!target->gameObject()->activeSelf()) target->gameObject()->SetActive(true);
    return Start(std::make_shared<Actions::Bounce>(target, value1, duration1, duration2, delay, std::move(_easeMethod),
                                                   std::move(onComplete), true));
}

engine::RoutineHandle TolvaneTools::PositionUI(engine::Component* target, const engine::Vector2& endValue,
                                               float duration, float delay, EaseMethod _easeMethod,
                                               Callback onComplete) {
    if (!HasTarget(target, "PositionUI")) return {};
    engine::Component* rect = RectOf(target);
    if (!rect) return {};
    return Start(std::make_shared<Actions::PositionUI>(rect, endValue, duration, delay, std::move(_easeMethod),
                                                       std::move(onComplete)));
}

engine::RoutineHandle TolvaneTools::EulerUI(engine::Component* target, float endValue, float duration, float delay,
                                            EaseMethod _easeMethod, Callback onComplete) {
    if (!HasTarget(target, "EulerUI")) return {};
    engine::Component* rect = RectOf(target);
    if (!rect) return {};
    return Start(std::make_shared<Actions::RotationUI>(rect, endValue, duration, delay, std::move(_easeMethod),
                                                       std::move(onComplete)));
}

engine::RoutineHandle TolvaneTools::ColorMaterial(engine::Component* target, const engine::Color& endValue,
                                                  float duration, float delay, EaseMethod _easeMethod,
                                                  Callback onComplete) {
    if (!HasTarget(target, "ColorMaterial")) return {};
    // The action holds this renderer, not target, so losing the renderer ends the tween without
    // onComplete. The final write is the whole endValue, alpha included.
    engine::Component* renderer = Find(Bindings().meshRenderer.find, target->gameObject());
    if (!renderer) {
        engine::Log::Error("Le composant n'a pas de MeshRenderer");
        return {};
    }
    return Start(std::make_shared<Actions::ColorMaterial>(renderer, endValue, duration, delay, std::move(_easeMethod),
                                                          std::move(onComplete)));
}

engine::RoutineHandle TolvaneTools::OpacityImageUI(engine::Component* target, float opacity, float duration,
                                                   float delay, EaseMethod _easeMethod, Callback onComplete) {
    if (!HasTarget(target, "OpacityImageUI")) return {};
    const SceneBindings& b = Bindings();
    const engine::GameObject* go = target->gameObject();
    engine::Component* image = Find(b.image.find, go);
    engine::Component* sprite = Find(b.spriteRenderer.find, go);
    engine::Component* text = Find(b.text.find, go);
    // One hit is enough. All three pointers, nulls included, go to the action, which needs the
    // later ones as fallbacks should an earlier one vanish during the tween.
    if (!image && !sprite && !text) {
        engine::Log::Error("Le composant n'est pas une image");
        return {};
    }
    return Start(std::make_shared<Actions::ColorImageUI>(image, sprite, text, opacity, duration, delay,
                                                         std::move(_easeMethod), std::move(onComplete)));
}

// There is no target to check: an empty callBack still gives a routine that runs its time and
// calls onComplete. With linear easing, 0 to 10 over 2 seconds hands over 2.5 after half a second.
// Whatever callBack captures by reference must outlive the routine.
engine::RoutineHandle TolvaneTools::Interp(std::function<void(float)> callBack, float startValue, float endValue,
                                           float duration, float delay, EaseMethod _easeMethod, Callback onComplete) {
    return Start(std::make_shared<Actions::Interpolation>(std::move(callBack), startValue, endValue, duration, delay,
                                                          std::move(_easeMethod), std::move(onComplete)));
}

}  // namespace TolvaneLibrary::Core
