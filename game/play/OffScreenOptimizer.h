#pragma once
#include "engine/content/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/Camera.h"

class RatAi;

// Puts an enemy to sleep while it is outside the camera's view and not near the robot (no collider,
// no physics, no behaviour, no visual), and wakes it when it comes back; other objects hear
// `OffScreen` and `InScreen` instead.
class OffScreenOptimizer : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Camera> mainCamera;
    engine::EventList<> InScreen;
    engine::EventList<> OffScreen;
    bool IsOn = true;  // counted as on screen
    float viewportOffsetX = startOffsetX;
    float viewportOffsetY = startOffsetY;
    bool forRats = false;

    template <class V>
    void Reflect(V& v) {
        v("mainCamera", mainCamera);
        v("InScreen", InScreen);
        v("OffScreen", OffScreen);
        v("IsOn", IsOn);
        v("viewportOffsetX", viewportOffsetX);
        v("viewportOffsetY", viewportOffsetY);
        v("forRats", forRats);
    }

    // The margins every optimizer starts with, whatever the scene holds: a tenth of the screen's
    // width on the left and right, none at the top and bottom.
    static constexpr float startOffsetX = 0.1f;
    static constexpr float startOffsetY = 0;

    void Start() override;
    void Update() override;

    bool IsInCameraView(const engine::Camera& camera, float offsetX, float offsetY) const;
    // A viewport point (x, y across the screen, z the depth) is in view within the margins.
    static bool InViewport(const engine::Vector3& viewport, float offsetX, float offsetY);

private:
    void Sleep();
    void WakeUp();

    engine::Handle<RatAi> rat;
    engine::Handle<engine::Collider> body;
    engine::Handle<engine::Rigidbody> rigidbody;
    bool awakeGravity = true;
    bool awakeKinematic = false;
};
