/*
 * Holds one flight's state, which StartAnim fills anew for each launch, so a pooled token can be
 * used again. The kind and raw value are kept, and Credit turns them into what is reported: 25 of
 * money counts 25, 25 of meat counts 1. Spinning is separate from the flight, so Stop halts only
 * the rotation.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/state/ResourceType.h"

class PayPoint;
class AreaUnlock;
class SafeZoneUnlock;

// A token flying from the robot into a pay point; it credits the pay point when it lands.
class DroppableResource : public engine::MonoBehaviour {
public:
    ResourceType type = ResourceType::money;
    int amount = 0;
    float CollectjumpHeight = 5;
    float spawnJumpHeight = 10;
    float spawnduration = 1;
    // Seconds in the air; at 0 the token lands without a flight step.
    float jumpDuration = 0.5f;
    float scaleDown = 1;
    engine::Vector3 rotateVector{0, 0, 0};
    bool isRotating = true;
    engine::Vector3 initialPosition{0, 0, 0};
    float jumpTimer = 0;
    bool isJumping = false;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("amount", amount);
        v("CollectjumpHeight", CollectjumpHeight);
        v("spawnJumpHeight", spawnJumpHeight);
        v("spawnduration", spawnduration);
        v("jumpDuration", jumpDuration);
        v("scaleDown", scaleDown);
        v("rotateVector", rotateVector);
        v("isRotating", isRotating);
        v("initialPosition", initialPosition);
        v("jumpTimer", jumpTimer);
        v("isJumping", isJumping);
    }

    // The landing point shifts by up to 2 units to either side along x.
    static constexpr float landingSpread = 2;

    void Update() override;
    // The overloads let callers pass either unlock type without knowing its base. A bare nullptr
    // would be ambiguous and needs a typed pointer.
    void StartAnim(engine::Transform* target, ResourceType kind, int value, PayPoint* payPoint);
    void StartAnim(engine::Transform* target, ResourceType kind, int value, AreaUnlock* payPoint);
    void StartAnim(engine::Transform* target, ResourceType kind, int value, SafeZoneUnlock* payPoint);
    void Stop() { isRotating = false; }
    void Resume() { isRotating = true; }

    // What a landing credits: the amount for money, 1 for any other kind.
    static int Credit(ResourceType kind, int value) { return kind == ResourceType::money ? value : 1; }

private:
    engine::Routine Flight(engine::Vector3 landing);
    void Land();
    engine::Handle<PayPoint> target;
    // True from StartAnim until Land.
    bool launched = false;
};
