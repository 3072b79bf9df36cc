#pragma once
#include "engine/core/Component.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/MeshRenderer.h"

class OffScreenOptimizer;

// Removes its object once it has stayed unseen for `timeUntilDestroy` seconds; a glimpse restarts the count.
class DestroyIfNotInView : public engine::MonoBehaviour {
public:
    float timeUntilDestroy = 5;
    engine::Handle<engine::Camera> mainCamera;
    float invisibleTimer = 0;

    template <class V>
    void Reflect(V& v) {
        v("timeUntilDestroy", timeUntilDestroy);
        v("mainCamera", mainCamera);
        v("invisibleTimer", invisibleTimer);
    }

    void Start() override;
    void Update() override;

    // The object's optimizer's verdict when it has one; else in view of the camera, or seen when there is none.
    bool IsVisible() const;

private:
    engine::Handle<OffScreenOptimizer> optimizer;
    engine::Handle<engine::MeshRenderer> visual;
};
