#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "library/core/MonoSingleton.h"

// The general guide arrow at the robot, with a marker hovering over its target. The tutorial and the
// missions set the target; it has priority over the safe-zone arrow.
class ArrowManager : public TolvaneLibrary::Core::MonoSingleton<ArrowManager> {
public:
    engine::Handle<engine::Transform> target;
    float rotationSpeed = 5;
    float deactivateDistance = 2;
    engine::Handle<engine::GameObject> childToDeactivate;
    bool isTuto = true;
    engine::Handle<engine::GameObject> ArrowObject;
    bool arrowObject = false;

    template <class V>
    void Reflect(V& v) {
        v("target", target);
        v("rotationSpeed", rotationSpeed);
        v("deactivateDistance", deactivateDistance);
        v("childToDeactivate", childToDeactivate);
        v("isTuto", isTuto);
        v("ArrowObject", ArrowObject);
        v("arrowObject", arrowObject);
    }

    static constexpr float markerHeight = 1.0f;

    void Update() override;

private:
    void Show(bool on);
};
