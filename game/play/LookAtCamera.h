#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// A billboard that stays parallel to the screen: it faces along the main camera's forward axis.
class LookAtCamera : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Transform> cameraTransform;

    template <class V>
    void Reflect(V& v) {
        v("cameraTransform", cameraTransform);
    }

    void Start() override;
    void LateUpdate() override;
};
