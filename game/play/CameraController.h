#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/Animator.h"


// The play camera rig: the root follows the robot, the camera object shakes, and the lens (the camera
// object's first child) zooms along its local depth. Zone views turn the rig; the upgrade pad's view
// is an animation. Blends use the fixed step, not the frame time.
class CameraController : public engine::MonoBehaviour {
public:
    static CameraController* Instance() { return instance.Get(); }

    engine::Handle<engine::Transform> rootNode;
    engine::Handle<engine::Transform> player;
    bool follow = true;
    float cameraStickiness = 10;
    engine::Handle<engine::Animator> anim;
    engine::Vector3 originalPos{0};
    engine::Handle<engine::GameObject> cam;
    float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    bool isShaking = false;
    float zoomSpeed = 5;
    float minZoomDistance = 1;
    float maxZoomDistance = 10;
    float moveMagnetude = 0.1f;
    bool upgradeView = false;
    float initMaxZoom = 0;
    float initZoomSpeed = 0;
    bool changeViewByZone = true;
    std::vector<engine::Vector3> camRotPerZone;

    template <class V>
    void Reflect(V& v) {
        v("rootNode", rootNode);
        v("player", player);
        v("follow", follow);
        v("cameraStickiness", cameraStickiness);
        v("anim", anim);
        v("originalPos", originalPos);
        v("cam", cam);
        v("shakeDuration", shakeDuration);
        v("shakeAmount", shakeAmount);
        v("decreaseFactor", decreaseFactor);
        v("isShaking", isShaking);
        v("zoomSpeed", zoomSpeed);
        v("minZoomDistance", minZoomDistance);
        v("maxZoomDistance", maxZoomDistance);
        v("moveMagnetude", moveMagnetude);
        v("upgradeView", upgradeView);
        v("initMaxZoom", initMaxZoom);
        v("initZoomSpeed", initZoomSpeed);
        v("changeViewByZone", changeViewByZone);
        v("camRotPerZone", camRotPerZone);
    }

    static constexpr float zoneTurnSeconds = 0.3f;
    static constexpr float playViewSeconds = 0.75f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Shake(float duration, float amount);
    void RefreshZoomData();
    void SetCamView(int zone);
    void UpgradeView();
    void PlayView();
    void StartFollow();
    void UpgradeZoom(float amount) { minZoomDistance = amount; }

    // clamp01(rate x fixed step): every blend of the rig and the minimap.
    static float BlendFactor(float rate);
    // The joystick counts as moving from `threshold` on, and only while the robot can move.
    static bool RobotIsMoving(float threshold);

private:
    void Settle(engine::Transform& camera);
    void Zoom();

    static inline engine::Handle<CameraController> instance;
    bool settling = false;  // easing back to the rest pose after a shake
};
