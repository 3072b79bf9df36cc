#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/SlotList.h"
#include "engine/servers/navigation/NavMeshTypes.h"

namespace engine {

class NavigationSystem;
class NavCrowd;
class Rigidbody;

// Walks its object over the walkable surface as one of the crowd. Something else moving the object
// (a pushed rigid body, code) is followed: the agent continues from where the object now is.
class NavMeshAgent final : public Behaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("speed", params.speed);
        v("angularSpeed", angularSpeedValue);
        v("acceleration", params.acceleration);
        v("stoppingDistance", params.stoppingDistance);
        v("autoBraking", params.autoBraking);
        v("radius", params.radius);
        v("height", params.height);
        v("baseOffset", baseOffsetValue);
        v("obstacleAvoidanceType", params.obstacleAvoidanceType);
        v("areaMask", params.areaMask);
        v("updateRotation", updateRotationFlag);
    }

    void OnEnable() override;
    void OnDisable() override;

    // False, with a log line, when the agent is not on the surface or the point is not near it.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const;
    void ResetPath();
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
    // Moves onto the surface at once and drops the path; false, with a log line, off the surface.
    bool Warp(const Vector3& position);

    bool isStopped() const { return stopped; }
    void SetIsStopped(bool on);
    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const;
    Vector3 velocity() const;
    float remainingDistance() const;

    float speed() const { return params.speed; }
    void SetSpeed(float v) { SetParam(&NavAgentParams::speed, v); }
    float angularSpeed() const { return angularSpeedValue; }
    void SetAngularSpeed(float v) { angularSpeedValue = v; }
    float acceleration() const { return params.acceleration; }
    void SetAcceleration(float v) { SetParam(&NavAgentParams::acceleration, v); }
    float stoppingDistance() const { return params.stoppingDistance; }
    void SetStoppingDistance(float v) { SetParam(&NavAgentParams::stoppingDistance, v); }
    bool autoBraking() const { return params.autoBraking; }
    void SetAutoBraking(bool on) { SetParam(&NavAgentParams::autoBraking, on); }
    float radius() const { return params.radius; }
    void SetRadius(float v) { SetParam(&NavAgentParams::radius, v); }
    float height() const { return params.height; }
    void SetHeight(float v) { SetParam(&NavAgentParams::height, v); }
    float baseOffset() const { return baseOffsetValue; }
    void SetBaseOffset(float v) { baseOffsetValue = v; }
    ObstacleAvoidanceType obstacleAvoidanceType() const { return params.obstacleAvoidanceType; }
    void SetObstacleAvoidanceType(ObstacleAvoidanceType t) { SetParam(&NavAgentParams::obstacleAvoidanceType, t); }
    int areaMask() const { return params.areaMask; }
    void SetAreaMask(int mask) { SetParam(&NavAgentParams::areaMask, mask); }
    bool updateRotation() const { return updateRotationFlag; }
    void SetUpdateRotation(bool on) { updateRotationFlag = on; }

    // Frame work of the navigation system.
    void PullTransform();
    void PushTransform(float dt);
    ListSlot systemSlot;  // engine book-keeping

private:
    NavCrowd* Crowd() const;
    void ApplyParams();
    // Crowd-side settings reach the crowd as soon as they change.
    template <class T>
    void SetParam(T NavAgentParams::*field, T value) {
        params.*field = value;
        ApplyParams();
    }
    Vector3 FeetPosition() const;
    // A non-kinematic Rigidbody on this object, looked up again only when components change.
    Rigidbody* PushedBody();
    // How far the body may end from the handed position before the crowd follows it (m).
    static constexpr float kFollowTolerance = 1e-3f;

    NavAgentParams params;
    float angularSpeedValue = 120.0f;  // degrees per second
    float baseOffsetValue = 0.0f;
    bool updateRotationFlag = true;
    bool stopped = false;
    NavAgentId id;
    NavigationSystem* system = nullptr;  // valid while enabled: the runtime outlives its objects
    uint64_t syncedStamp = 0;
    bool warnedOffSurface = false;
    bool warnedDestination = false;
    Rigidbody* body = nullptr;
    uint64_t bodyVersion = 0;
    bool bodyLooked = false;
    // The last pose handed to the pushed body.
    bool handed = false;
    Vector3 handedPosition{0};
    Quaternion handedRotation{1, 0, 0, 0};
};

}  // namespace engine
