#pragma once
#include <optional>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Physics.h"

// A foot target the robot controller moves; it holds its world position so a planted foot stays put
// while the body walks on.
class LegTarget2 : public engine::MonoBehaviour {
public:
    engine::Vector3 position{0, 0, 0};
    engine::Transform* transform_ = nullptr;

    engine::Vector3 Position() const { return position; }
    void SetPosition(const engine::Vector3& p) { position = p; }

    void Awake() override;
    void Update() override;
};

// A leg that swings back and forth around its vertical axis.
class ContinuousLegRotation : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Transform> leg;
    float rotationAmount = 19;
    float maxRotationSpeed = 100;
    float playerSpeed = 0;
    float initialRotationY = 0;

    template <class V>
    void Reflect(V& v) {
        v("leg", leg);
        v("rotationAmount", rotationAmount);
        v("maxRotationSpeed", maxRotationSpeed);
        v("playerSpeed", playerSpeed);
    }

    void Start() override;
    void Update() override;
};

// A stand-alone foot target that eases to a point along a lift curve.
class LegTarget : public engine::MonoBehaviour {
public:
    struct Movement {
        float Progress = 0;
        engine::Vector3 FromPosition{0, 0, 0};
        engine::Vector3 ToPosition{0, 0, 0};
    };

    float stepSpeed = 5;
    engine::AnimationCurve stepCurve;
    engine::Vector3 position{0, 0, 0};
    std::optional<Movement> movement;
    engine::Transform* transform_ = nullptr;

    template <class V>
    void Reflect(V& v) {
        v("stepSpeed", stepSpeed);
        v("stepCurve", stepCurve);
    }

    engine::Vector3 Position() const { return position; }
    bool IsMoving() const { return movement.has_value(); }
    // A running movement keeps its progress and start and only changes its end.
    void MoveTo(const engine::Vector3& targetPosition);

    void Awake() override;
    void Update() override;
};

// A stand-alone ground probe along its forward axis.
class LegRaycast : public engine::MonoBehaviour {
public:
    engine::RaycastHit hit;
    engine::Transform* transform_ = nullptr;

    engine::Vector3 Position() const { return hit.point; }
    engine::Vector3 Normal() const { return hit.normal; }

    void Awake() override;
    void Update() override;
};
