#pragma once
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "library/core/BezierCurve.h"
#include "library/core/TolvaneOperation.h"

namespace TolvaneLibrary::Core {

// The tween facade. Each call builds one action, reading its start value now, starts its routine on the
// hidden RoutineHost and returns the routine's handle (empty when a check fails; nothing then runs).
// The first step runs in the calling frame unless there is a delay; the completion follows the frame
// after the step that reached the end. Stop a tween with RoutineHost::StopOne / StopAll.
class TolvaneTools {
public:
    using EaseMethod = TolvaneOperation::EaseMethod;
    using Callback = std::function<void()>;
    using OptionalCurve = std::optional<MathTools::BezierCurve>;

    static engine::RoutineHandle LocalPosition(engine::Transform* target, const engine::Vector3& endValue,
                                               float duration, float delay = 0, OptionalCurve _bezierCurve = {},
                                               EaseMethod _easeMethod = {}, Callback onComplete = {});
    static engine::RoutineHandle LocalPositionAdd(engine::Transform* target, const engine::Vector3& endValue,
                                                  float duration, float delay = 0, OptionalCurve _bezierCurve = {},
                                                  EaseMethod _easeMethod = {}, Callback onComplete = {});
    static engine::RoutineHandle PositionAdd(engine::Transform* target, const engine::Vector3& endValue, float duration,
                                             float delay = 0, OptionalCurve _bezierCurve = {},
                                             EaseMethod _easeMethod = {}, Callback onComplete = {});

    // Euler angles in degrees, the engine's z-x-y order.
    static engine::RoutineHandle LocalEuler(engine::Transform* target, const engine::Vector3& endValue, float duration,
                                            float delay = 0, EaseMethod _easeMethod = {}, Callback onComplete = {});
    static engine::RoutineHandle Euler(engine::Transform* target, const engine::Vector3& endValue, float duration,
                                       float delay = 0, EaseMethod _easeMethod = {}, Callback onComplete = {});

    static engine::RoutineHandle Scale(engine::Transform* target, const engine::Vector3& endValue, float duration,
                                       float delay = 0, EaseMethod _easeMethod = {}, Callback onComplete = {});
    // Out to value1 in duration1, back to the scale at call time in duration2.
    static engine::RoutineHandle Bounce(engine::Transform* target, const engine::Vector3& value1, float duration1,
                                        float duration2, float delay = 0, EaseMethod _easeMethod = {},
                                        Callback onComplete = {});
    // As Bounce from scale zero; an inactive target object is activated first.
    static engine::RoutineHandle BounceFrom0(engine::Transform* target, const engine::Vector3& value1, float duration1,
                                             float duration2, float delay = 0, EaseMethod _easeMethod = {},
                                             Callback onComplete = {});

    // Interface elements: any component of the object that carries the interface rectangle.
    static engine::RoutineHandle PositionUI(engine::Component* target, const engine::Vector2& endValue, float duration,
                                            float delay = 0, EaseMethod _easeMethod = {}, Callback onComplete = {});
    // Absolute angle in degrees about z.
    static engine::RoutineHandle EulerUI(engine::Component* target, float endValue, float duration, float delay = 0,
                                         EaseMethod _easeMethod = {}, Callback onComplete = {});

    static engine::RoutineHandle ColorMaterial(engine::Component* target, const engine::Color& endValue,
                                               float duration, float delay = 0, EaseMethod _easeMethod = {},
                                               Callback onComplete = {});
    // Alpha of the object's interface image, else sprite renderer, else interface text; colour kept.
    static engine::RoutineHandle OpacityImageUI(engine::Component* target, float opacity, float duration,
                                                float delay = 0, EaseMethod _easeMethod = {},
                                                Callback onComplete = {});

    static engine::RoutineHandle Interp(std::function<void(float)> callBack, float startValue, float endValue,
                                        float duration, float delay = 0, EaseMethod _easeMethod = {},
                                        Callback onComplete = {});
};

}  // namespace TolvaneLibrary::Core
