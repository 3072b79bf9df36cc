#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Rigidbody.h"

class RobotController;

// Turns the movement target towards the joystick (or the first target) every frame, and drives the
// robot's body towards the target's pose in every physics step with an arrive law.
class MovementController : public engine::MonoBehaviour {
public:
    static MovementController* Instance() { return instance.Get(); }

    float maxSpeed = 1;
    float maxAngularSpeed = 1;
    engine::Handle<engine::Transform> target;
    float raycastDistance = 2;
    engine::Vector3 targetPosition{0, 0, 0};
    engine::Quaternion targetRotation{1, 0, 0, 0};
    engine::Handle<engine::Rigidbody> rigidbody;
    engine::Handle<RobotController> robotController;
    bool canMove = true;
    engine::Vector2 inputMovementRaw{0, 0};

    template <class V>
    void Reflect(V& v) {
        v("maxSpeed", maxSpeed);
        v("maxAngularSpeed", maxAngularSpeed);
        v("target", target);
        v("raycastDistance", raycastDistance);
    }

    engine::Vector3 TargetPosition() const { return targetPosition; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // maxSpeed from the speed upgrade, the equipped robot's speed and the black market's speed.
    void LoadSpeedData();
    void SetTarget(const engine::Vector3& position, const engine::Quaternion& rotation);
    void EnableMovement(bool enable) { canMove = enable; }
    bool IsMoving() const { return canMove; }

    // The arrive law: a velocity along delta of sqrt(2 a |delta|), capped at maxSpeed and at what
    // reaches the target within one step.
    static engine::Vector3 CalculateMaxVelocity(const engine::Vector3& delta, float maxSpeed, float acceleration,
                                                float dt);
    // sqrt of the length along the same direction; zero for a (nearly) zero vector.
    static engine::Vector3 SqrtMagnitude(const engine::Vector3& v);
    // Each angle into -180..180.
    static engine::Vector3 MinimizeAngles(engine::Vector3 angles);

private:
    bool DesiredRotation(engine::Quaternion& desired) const;

    static inline engine::Handle<MovementController> instance;
};
