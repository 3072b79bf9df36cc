/*
 * Drives a legged body from ground rays. Each frame Update casts one ray per leg, starts or
 * redirects steps, and averages the hits into a ground normal and point; PlaceTarget then turns
 * these, the stick and the velocity into the pose of the ray plane and of the movement target. A
 * leg's TargetPosition doubles as its stepping flag: Step sets and clears it, Update moves it, and
 * whatever stops the routines must reset it.
 */
#include "game/play/RobotController.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/render/Camera.h"
#include "engine/servers/input/Joystick.h"
#include "game/play/FiniteMath.h"
#include "game/state/SceneInstance.h"

using engine::Vector3;
namespace Math = engine::Math;

namespace {

// v with its component along n removed; unchanged when n is (nearly) zero.
Vector3 WithoutAlong(const Vector3& v, const Vector3& n) {
    const float nn = Math::Dot(n, n);
    if (nn < FLT_MIN) return v;
    // Dividing by the squared length lets n have any length: v (3, 4, 0) with n (0, 2, 0) has
    // factor 8 / 4 = 2 and leaves (3, 0, 0).
    return v - n * (Math::Dot(v, n) / nn);
}

// The part of v along n; zero when n is (nearly) zero.
Vector3 Along(const Vector3& v, const Vector3& n) {
    const float nn = Math::Dot(n, n);
    if (nn < FLT_MIN) return Vector3(0);
    return n * (Math::Dot(v, n) / nn);
}

}  // namespace

void RobotController::Awake() {
    ClaimInstance(instance, this);
}

// Deactivation ends the step routines; a leg left marked as stepping would never step again.
void RobotController::OnDisable() {
    for (LegData& leg : legs) leg.TargetPosition.reset();
}

void RobotController::Start() {
    mainCamera = engine::Camera::main();
    // Until a ray finds ground, the body keeps its height over an assumed floor.
    groundPoint = transform()->position() - transform()->up() * initHeight;
    ResetLegs();
    rigidbody = GetComponent<engine::Rigidbody>();
}

int RobotController::GetLayerMask() const {
    uint32_t mask = ~0u;
    for (const std::string& name : excludedLayerNames) {
        const int layer = engine::LayerMask::NameToLayer(name);
        // A name without a layer gives -1 and is passed over, as it has no bit to clear. Excluding
        // layer 3 clears the bit worth 8.
        if (layer != -1) mask &= ~(1u << (static_cast<uint32_t>(layer) & 31u));
    }
    return static_cast<int>(mask);
}

bool RobotController::CastLeg(const LegData& leg, int mask, engine::RaycastHit& hit) const {
    if (!leg.RaycastOrigin) return false;
    const Vector3 direction = Math::Normalized(leg.RaycastOrigin->forward());
    // A zero direction is a miss, not a ray.
    if (direction == Vector3(0)) return false;
    if (!engine::Physics::Raycast(leg.RaycastOrigin->position(), direction, hit, engine::Physics::Infinity, mask))
        return false;
    // A hit with a non-finite part counts as a miss, since one such value would spoil the sums for
    // the whole body.
    return play::IsFinite(hit.point) && play::IsFinite(hit.normal);
}

void RobotController::ResetLegs() {
    // Running steps end first, or they would move the feet again after the snap below. A stopped
    // step cannot clear its own flag, so the loop does. A leg whose ray misses keeps its foot
    // where it is.
    StopAllCoroutines();
    const int mask = GetLayerMask();
    for (LegData& leg : legs) {
        engine::RaycastHit hit;
        if (leg.target2 && CastLeg(leg, mask, hit)) leg.target2->SetPosition(hit.point);
        leg.TargetPosition.reset();
    }
}

void RobotController::Push(const Vector3& direction) {
    if (!rigidbody || !play::IsFinite(direction)) return;
    // Clearing the old velocity makes every push equally strong, whatever the body was doing;
    // VelocityChange also leaves mass out of it.
    rigidbody->velocity = Vector3(0);
    rigidbody->AddForce(direction, engine::ForceMode::VelocityChange);
}

engine::Routine RobotController::Step(size_t i, Vector3 to) {
    // While this is set, Update redirects the leg instead of starting a second step on it.
    legs[i].TargetPosition = to;
    const LegTarget2* foot = legs[i].target2.Get();
    const Vector3 from = foot ? foot->Position() : to;
    float t = 0;
    while (t < 1) {
        // The speed is in steps per second: at 4, a step lasts a quarter of a second.
        t += engine::Time::deltaTime() * speed;
        const float c = Math::Clamp01(t);
        // The arc is 0 at the start and 1 halfway, and squaring it softens the lift-off: at t =
        // 0.25 it is 0.5, which lifts the foot by a quarter of stepHeight.
        const float arc = 1 - 2 * std::fabs(0.5f - t);
        const float lift = stepHeight * arc * arc;
        // The end is read anew each frame: a retargeted step bends towards the new point.
        const Vector3 end = legs[i].TargetPosition.value_or(to);
        // The foot is fetched again each frame because it may disappear between frames. The
        // clamped c keeps a long last frame from carrying it past the end.
        if (LegTarget2* f = legs[i].target2.Get()) f->SetPosition(from + (end - from) * c + transform()->up() * lift);
        co_await engine::WaitForNextFrame{};
    }
    legs[i].TargetPosition.reset();
}

void RobotController::Update() {
    engine::Transform* self = transform();
    const int mask = GetLayerMask();
    const size_t count = legs.size();

    // Starting from the current up direction leaves a usable normal when no ray hits. PlaceTarget
    // turns the plane by the result, so earlier tilt carries into the next average and damps
    // sudden changes.
    Vector3 normalSum = RaycastsPlane ? RaycastsPlane->up() : self->up();
    Vector3 pointSum(0);
    int hits = 0;
    for (size_t i = 0; i < count; ++i) {
        LegData& leg = legs[i];
        engine::RaycastHit hit;
        if (!CastLeg(leg, mask, hit)) continue;
        if (leg.TargetPosition) {
            leg.TargetPosition = hit.point;
        } else {
            // Adding count before subtracting keeps the unsigned index from wrapping below zero:
            // with 4 legs, leg 0 has neighbours 3 and 1.
            const LegData& prev = legs[(i + count - 1) % count];
            const LegData& next = legs[(i + 1) % count];
            // One stepping neighbour is allowed; a leg is held back only while both are in the
            // air.
            const bool neighboursStepping = prev.TargetPosition && next.TargetPosition;
            if (!neighboursStepping && leg.target2 &&
                Math::Distance(hit.point, leg.target2->Position()) > stepLength) {
                if (audioS) {
                    audioS->volume = 0.1f;
                    if (legAudioclip) audioS->PlayOneShot(legAudioclip.Get());
                }
                StartCoroutine(Step(i, hit.point));
            }
        }
        normalSum += hit.normal;
        pointSum += hit.point;
        ++hits;
    }
    const Vector3 n = Math::Normalized(count > 0 ? normalSum / static_cast<float>(count) : normalSum);
    // Over a hole or an edge only the rays that hit count; with none the body keeps its last ground.
    if (hits > 0) groundPoint = pointSum / static_cast<float>(hits);

    const engine::Joystick* stick = engine::Joystick::Instance();
    const float x = stick ? play::StickAxis(stick->Horizontal()) : 0.0f;
    const float z = stick ? play::StickAxis(stick->Vertical()) : 0.0f;
    inputMovement = Vector3(x, 0, z);

    PlaceTarget(n, x, z);
}

void RobotController::PlaceTarget(const Vector3& n, float x, float z) {
    engine::Transform* self = transform();
    const Vector3 position = self->position();
    Vector3 velocity = rigidbody ? rigidbody->velocity : Vector3(0);
    if (!play::IsFinite(velocity)) velocity = Vector3(0);
    // Only motion along the ground counts, so falling or bouncing neither shifts the ray plane nor
    // adds lean.
    const Vector3 v = WithoutAlong(velocity, n);

    if (RaycastsPlane) {
        const engine::Quaternion planeRotation = Math::LookRotation(self->forward(), n);
        // The plane runs ahead of the body in proportion to speed: at 2 units per second and an
        // offset of 0.5 it leads by 1 unit.
        const Vector3 planePosition = position + v * raycastsOffset;
        if (play::IsFinite(planeRotation) && play::IsFinite(planePosition))
            RaycastsPlane->SetPositionAndRotation(planePosition, planeRotation);
    }

    // Uphill the body crouches a little, downhill it rises.
    const float tilt = std::acos(Math::Clamp(Math::Dot(n, Math::Up()), -1.0f, 1.0f)) * Math::Rad2Deg / 10.0f;
    const Vector3 input = Math::Normalized(Vector3(x, 0, z));
    const float slope = Math::Dot(n, input) >= 0 ? tilt : -tilt;
    heightAboveGround = initHeight + slope / -7.0f;

    if (!MovementTarget) return;
    // Only the part along the normal is kept, so the body is corrected in height but not dragged
    // sideways towards the middle of the hits.
    const Vector3 groundOffset = Along(groundPoint - position, n);
    Vector3 cameraForward(0);
    if (mainCamera) cameraForward = Math::Normalized(WithoutAlong(mainCamera->transform()->forward(), n));
    Vector3 right = Math::Right(), forward = Math::Forward();
    if (ForwardWorld) {
        right = ForwardWorld->right();
        forward = ForwardWorld->forward();
    }
    const Vector3 targetPosition = position + groundOffset + n * heightAboveGround + right * x + forward * z;
    // A non-finite result is dropped and the target keeps its last position, since a bad value
    // stored there would feed later frames.
    if (play::IsFinite(targetPosition)) MovementTarget->SetPosition(targetPosition);

    // The lean goes on in world space on top of whatever the movement controller turned the target to.
    const Vector3 leanDirection = cameraForward * z + Math::Cross(n, cameraForward) * x;
    // Perpendicular to both the normal and the lean direction, so turning about it tips the body
    // that way. The angle grows with ground speed: speed 3 with Lean 2 gives 6.
    const Vector3 axis = Math::Cross(n, leanDirection);
    const float angle = Math::Magnitude(v) * Lean;
    const engine::Quaternion leaned = Math::AngleAxis(angle, axis) * MovementTarget->rotation();
    if (play::IsFinite(leaned)) MovementTarget->SetRotation(leaned);
}
