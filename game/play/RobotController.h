#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/play/Legs.h"

namespace engine {
class Camera;
}

// One leg of the robot: its ground ray and its foot target. TargetPosition is present while the leg
// steps (run-time state, not content).
struct LegData {
    engine::Handle<engine::Transform> RaycastOrigin;
    engine::Handle<LegTarget2> target2;
    std::optional<engine::Vector3> TargetPosition;

    template <class V>
    void Reflect(V& v) {
        v("RaycastOrigin", RaycastOrigin);
        v("target2", target2);
    }
};

// Reads the joystick, casts one ground ray per leg, steps the feet and places and tilts the movement
// target ahead of the body, which the movement controller follows.
class RobotController : public engine::MonoBehaviour {
public:
    static RobotController* Instance() { return instance.Get(); }

    std::vector<LegData> legs;
    engine::Handle<engine::Transform> RaycastsPlane;
    float speed = 10;
    float stepLength = 0.5f;
    float stepHeight = 0.1f;
    float raycastsOffset = 1;
    float heightAboveGround = 0.75f;
    engine::Handle<engine::Transform> MovementTarget;
    float Lean = 1;
    float initHeight = 1;
    engine::Handle<engine::Rigidbody> rigidbody;
    engine::Handle<engine::Transform> ForwardWorld;
    engine::Vector3 inputMovement{0, 0, 0};
    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<engine::AudioClip> legAudioclip;
    engine::Handle<engine::AudioSource> audioS;
    // The targeting volume hands over its own list, so both refer to one list; element 0 is turned to.
    using TargetList = std::vector<engine::Handle<engine::Transform>>;
    std::shared_ptr<TargetList> enemyTargetedTransforms = std::make_shared<TargetList>();
    std::vector<std::string> excludedLayerNames;

    template <class V>
    void Reflect(V& v) {
        v("legs", legs);
        v("RaycastsPlane", RaycastsPlane);
        v("speed", speed);
        v("stepLength", stepLength);
        v("stepHeight", stepHeight);
        v("raycastsOffset", raycastsOffset);
        v("heightAboveGround", heightAboveGround);
        v("MovementTarget", MovementTarget);
        v("Lean", Lean);
        v("initHeight", initHeight);
        v("ForwardWorld", ForwardWorld);
        v("legAudioclip", legAudioclip);
        v("audioS", audioS);
        v("excludedLayerNames", excludedLayerNames);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Re-seats every foot on the ground and ends every step in flight.
    void ResetLegs();
    // The body's velocity becomes `direction`.
    void Push(const engine::Vector3& direction);
    void Death(float height) { initHeight = height; }
    void SetEnemyTransform(std::shared_ptr<TargetList> targets) {
        enemyTargetedTransforms = targets ? std::move(targets) : std::make_shared<TargetList>();
    }
    int GetLayerMask() const;

    // The averaged ground point: the mean of this frame's hits, or the last one when every ray missed.
    engine::Vector3 GroundPoint() const { return groundPoint; }
    bool IsStepping(size_t leg) const { return leg < legs.size() && legs[leg].TargetPosition.has_value(); }

private:
    bool CastLeg(const LegData& leg, int mask, engine::RaycastHit& hit) const;
    engine::Routine Step(size_t leg, engine::Vector3 to);
    void PlaceTarget(const engine::Vector3& normal, float x, float z);

    static inline engine::Handle<RobotController> instance;
    engine::Vector3 groundPoint{0, 0, 0};
};
