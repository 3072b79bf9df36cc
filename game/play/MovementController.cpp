/*
 * Steers the robot in two stages. Update reads the joystick and turns the target transform,
 * without moving it; FixedUpdate then copies the target's pose and pushes the rigidbody's velocity
 * and spin towards it. While canMove is off the copying stops, and the body heads for the pose
 * last copied or given to SetTarget. Results are tested for being finite before they reach the
 * target or the body, so a bad value leaves the previous state in place instead of spreading.
 */
#include "game/play/MovementController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/physics/Physics.h"
#include "engine/servers/input/Joystick.h"
#include "game/play/CameraController.h"
#include "game/play/FiniteMath.h"
#include "game/play/PlayState.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"
#include "game/state/SceneInstance.h"
#include "game/world/QuestManager.h"

using engine::Quaternion;
using engine::Vector3;
namespace Math = engine::Math;

void MovementController::Awake() {
    ClaimInstance(instance, this);
}

void MovementController::Start() {
    LoadSpeedData();
    canMove = true;
    robotController = RobotController::Instance();
    rigidbody = GetComponent<engine::Rigidbody>();
    targetPosition = transform()->position();
    targetRotation = transform()->rotation();
}

// Rebuilds the speed from zero, which is how NightModeManager drops its boost again. A missing
// source adds nothing: 3 from the player, 2 from the robot and no market give 5 before the quest
// skill is applied.
void MovementController::LoadSpeedData() {
    float speed = 0;
    if (const PlayerData* player = play::CurrentPlayerData()) speed += player->playerData.speed.currentValue();
    if (const Robot* robot = play::EquippedRobot()) speed += robot->robotData.speed.CurrentValue();
    if (const BMData* market = play::CurrentBMData()) speed += market->bmUpgradeData.speed.CurrentValue();
    speed = QuestManager::WithSkillPercent(speed, QuestManager::eSkillsReward::speedBoost);
    if (play::IsFinite(speed)) maxSpeed = speed;
}

// The pose lasts only while canMove is off; otherwise the next FixedUpdate overwrites it from the
// target transform, if there is one.
void MovementController::SetTarget(const Vector3& position, const Quaternion& rotation) {
    if (!play::IsFinite(position) || !play::IsFinite(rotation)) return;
    targetPosition = position;
    targetRotation = rotation;
}

Vector3 MovementController::SqrtMagnitude(const Vector3& v) {
    const float length = Math::Magnitude(v);
    // A body already at its target gives a zero delta, and dividing by its length would yield NaN.
    if (length < FLT_MIN) return Vector3(0);
    return v / length * std::sqrt(length);
}

Vector3 MovementController::CalculateMaxVelocity(const Vector3& delta, float maxSpeed, float acceleration, float dt) {
    // This is the highest speed from which the given acceleration can still stop within delta.
    // With speed and acceleration 4, a delta of 0.5 gives sqrt(2 * 4 * 0.5) = 2, while a delta of
    // 8 gives 8 and is cut to 4.
    Vector3 w = SqrtMagnitude(delta * 2.0f * acceleration);
    // The second limit prevents overshooting in one step: 0.001 away with dt 0.02 allows 0.05 at
    // most, although the root gives about 0.09 at acceleration 4. A dt of zero asks for a
    // standstill instead of dividing by it.
    const float cap = dt > 0 ? std::min(maxSpeed, Math::Magnitude(delta) / dt) : 0.0f;
    const float length2 = Math::SqrMagnitude(w);
    if (length2 > cap * cap) w = w / std::sqrt(length2) * cap;
    return w;
}

// At most one full turn is taken off or added, enough for inputs within -540..540. An error of 350
// becomes -10, so the body turns back 10 degrees instead of going nearly all the way round.
Vector3 MovementController::MinimizeAngles(Vector3 angles) {
    for (int i = 0; i < 3; ++i) {
        if (angles[i] > 180) angles[i] -= 360;
        if (angles[i] < -180) angles[i] += 360;
    }
    return angles;
}

// False means the target keeps its present rotation. The caller must have checked target and
// robotController, which are used here without a test. In the safe zone enemies are ignored and
// the joystick steers.
bool MovementController::DesiredRotation(Quaternion& desired) const {
    const auto& targets = robotController->enemyTargetedTransforms;
    const PlayerStates* vitals = PlayerStates::Instance();
    if (!targets || targets->empty() || (vitals && vitals->isInSafeZone)) {
        // Compares the squared length, so the stick is idle below 0.00001. Without this test atan2
        // would read an idle stick as heading 0 and turn the robot there.
        if (Math::SqrMagnitude(Vector3(inputMovementRaw.x, 0, inputMovementRaw.y)) < 1e-10f) return false;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(target->position(), -Math::Up(), hit, raycastDistance)) return false;
        const Quaternion a = Math::FromToRotation(target->up(), hit.normal);
        // With x first the angle is measured from stick up, clockwise: up is 0, right is 90, and
        // left is -90, stored as 270.
        float heading = std::atan2(inputMovementRaw.x, inputMovementRaw.y) * Math::Rad2Deg;
        if (heading < 0) heading += 360;
        const Quaternion b = Math::AngleAxis(heading, Math::Up());
        const CameraController* rig = CameraController::Instance();
        if (!rig) {
            engine::Log::Error("MovementController: CameraController Instance is not assigned!");
            return false;
        }
        // The joystick's heading is relative to the rig's turn for the zone.
        desired = a * b * rig->transform()->localRotation();
        return true;
    }
    const engine::Transform* enemy = targets->front().Get();
    if (!enemy) return false;
    // Flyers are shot at without turning the body up to them.
    const RatAi* rat = enemy->gameObject()->GetComponent<RatAi>();
    if (!rat || rat->mainType == eRatType::Flying) return false;
    desired = Math::LookRotation(enemy->position() - target->position(), Math::Up());
    return true;
}

void MovementController::Update() {
    if (!target || !robotController) {
        engine::Log::Error("MovementController: Target or RobotController is not assigned!");
        return;
    }
    const engine::Joystick* stick = engine::Joystick::Instance();
    if (!stick) {
        engine::Log::Error("MovementController: Joystick Instance is not assigned!");
        return;
    }
    inputMovementRaw = {play::StickAxis(stick->Horizontal()), play::StickAxis(stick->Vertical())};

    Quaternion desired;
    if (!DesiredRotation(desired)) return;
    Quaternion current = target->rotation();
    // The short way round: q and -q are the same turn.
    if (glm::dot(current, desired) < 0) desired = -desired;
    // A frame of 0.02 s covers a fifth of the remaining turn; the clamp makes frames of 0.1 s or
    // longer finish it without overshooting.
    const Quaternion turned = Math::Lerp(current, desired, Math::Clamp01(engine::Time::deltaTime() * 10));
    if (play::IsFinite(turned)) target->SetRotation(turned);
}

void MovementController::FixedUpdate() {
    if (canMove && target) {
        targetPosition = target->position();
        targetRotation = target->rotation();
    }
    if (!rigidbody) return;
    const float dt = engine::Time::fixedDeltaTime();

    const Vector3 desiredVelocity = CalculateMaxVelocity(targetPosition - rigidbody->position(), maxSpeed, maxSpeed, dt);
    // Velocity changes by at most maxSpeed * dt per step, so reaching full speed from rest takes
    // about one second whatever maxSpeed is.
    const Vector3 velocity = Math::MoveTowards(rigidbody->velocity, desiredVelocity, dt * maxSpeed);
    if (play::IsFinite(velocity)) rigidbody->velocity = velocity;

    // The rotation that takes the body from its present pose to the target's, as angles in
    // radians, so maxAngularSpeed is in radians per second.
    const Vector3 error =
        MinimizeAngles(Math::EulerAngles(targetRotation * Math::Inverse(rigidbody->rotation()))) * Math::Deg2Rad;
    const Vector3 desiredSpin = CalculateMaxVelocity(error, maxAngularSpeed, maxAngularSpeed, dt);
    const Vector3 spin = Math::MoveTowards(rigidbody->angularVelocity, desiredSpin, dt * maxAngularSpeed);
    if (play::IsFinite(spin)) rigidbody->angularVelocity = spin;
}
