/*
 * Ties one object to one agent of the navigation crowd and keeps their positions in step.
 * PullTransform tells the crowd when something else moved the object; PushTransform writes the
 * crowd's motion back, directly or through a non-kinematic Rigidbody. The transform's change stamp
 * separates the agent's own writes from foreign ones, so each own write must record it. The crowd
 * works with the feet, the transform sits baseOffset above them.
 */
#include "engine/scene/navigation/NavMeshAgent.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/Rigidbody.h"

namespace engine {

namespace {
std::string Text(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

// What the crowd reports of an agent; the fallback while the agent is in no crowd.
template <class R>
R Ask(const NavCrowd* crowd, NavAgentId id, R (NavCrowd::*query)(NavAgentId) const, R fallback) {
    return crowd ? (crowd->*query)(id) : fallback;
}
}  // namespace

// Null outside OnEnable and OnDisable, which turns crowd calls on a disabled agent into no-ops or
// fallbacks.
NavCrowd* NavMeshAgent::Crowd() const { return system && id ? &system->World().Crowd() : nullptr; }

// With an offset of 0.5, a transform at y = 2 has its feet at 1.5.
Vector3 NavMeshAgent::FeetPosition() const { return transform()->position() - Vector3(0, baseOffsetValue, 0); }

void NavMeshAgent::OnEnable() {
    system = &NavigationSystem::Ensure(runtime());
    system->World().EnsureSurface();  // the first walker builds a surface put off until needed
    id = system->World().Crowd().AddAgent(FeetPosition(), params);
    // The flag may have been set while the agent was in no crowd, so it is handed over here.
    system->World().Crowd().SetStopped(id, stopped);
    system->Register(*this);
    syncedStamp = transform()->changeStamp();
    handed = false;
    if (!system->World().Crowd().IsOnNavMesh(id) && system->World().HasSurface()) {
        Log::Warning("NavMeshAgent '" + name() + "': not close enough to the navigation surface at " +
                     Text(FeetPosition()));
    }
}

void NavMeshAgent::OnDisable() {
    if (system) {
        system->World().Crowd().RemoveAgent(id);
        system->Unregister(*this);
    }
    id = {};
    system = nullptr;
}

// Each of the two failures logs once and stays quiet until its own check passes again, so a call
// repeated every frame does not flood the log.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavCrowd* crowd = Crowd();
    if (!crowd || !crowd->IsOnNavMesh(id)) {
        if (!warnedOffSurface) {
            Log::Warning("NavMeshAgent '" + name() +
                         "': SetDestination ignored, the agent is not active or not on the navigation surface");
            warnedOffSurface = true;
        }
        return false;
    }
    warnedOffSurface = false;
    if (!crowd->SetDestination(id, target)) {
        if (!warnedDestination) {
            Log::Warning("NavMeshAgent '" + name() + "': destination " + Text(target) +
                         " is not near the navigation surface");
            warnedDestination = true;
        }
        return false;
    }
    warnedDestination = false;
    return true;
}

Vector3 NavMeshAgent::destination() const {
    const NavCrowd* crowd = Crowd();
    return crowd ? crowd->Destination(id) + Vector3(0, baseOffsetValue, 0) : transform()->position();
}

void NavMeshAgent::ResetPath() {
    if (NavCrowd* crowd = Crowd()) crowd->ResetPath(id);
}

// Needs the system but not a place on the surface: this queries the world and leaves the agent's
// current path alone.
bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    path.ClearCorners();
    return system && system->World().CalculatePath(FeetPosition(), target, params.areaMask, path);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavCrowd* crowd = Crowd();
    if (!crowd || !crowd->Warp(id, position - Vector3(0, baseOffsetValue, 0))) {
        Log::Warning("NavMeshAgent '" + name() + "': Warp to " + Text(position) +
                     " failed, no navigation surface near that point");
        return false;
    }
    // Read back from the crowd instead of using the argument, so object and agent agree on the
    // point.
    transform()->SetPosition(crowd->Position(id) + Vector3(0, baseOffsetValue, 0));
    syncedStamp = transform()->changeStamp();
    // Forget the pose given to the body before the warp; PushTransform would otherwise go on
    // turning from its rotation.
    handed = false;
    return true;
}

void NavMeshAgent::SetIsStopped(bool on) {
    stopped = on;
    if (NavCrowd* crowd = Crowd()) crowd->SetStopped(id, on);
}

bool NavMeshAgent::isOnNavMesh() const { return Ask(Crowd(), id, &NavCrowd::IsOnNavMesh, false); }
bool NavMeshAgent::hasPath() const { return Ask(Crowd(), id, &NavCrowd::HasPath, false); }
bool NavMeshAgent::pathPending() const { return Ask(Crowd(), id, &NavCrowd::PathPending, false); }
Vector3 NavMeshAgent::velocity() const { return Ask(Crowd(), id, &NavCrowd::Velocity, Vector3(0, 0, 0)); }
float NavMeshAgent::remainingDistance() const { return Ask(Crowd(), id, &NavCrowd::RemainingDistance, 0.0f); }

void NavMeshAgent::ApplyParams() {
    if (NavCrowd* crowd = Crowd()) crowd->SetParams(id, params);
}

Rigidbody* NavMeshAgent::PushedBody() {
    const GameObject* go = gameObject();
    // bodyLooked covers the first call, when the version could already equal the initial 0. A null
    // result is cached as well.
    if (!bodyLooked || bodyVersion != go->ComponentsVersion()) {
        body = go->GetComponent<Rigidbody>();
        bodyVersion = go->ComponentsVersion();
        bodyLooked = true;
    }
    // Checked on each call, since isKinematic can change without the components changing.
    return body && !body->isKinematic ? body : nullptr;
}

void NavMeshAgent::PullTransform() {
    NavCrowd* crowd = Crowd();
    const Transform& t = *transform();
    if (!crowd || t.changeStamp() == syncedStamp) return;
    syncedStamp = t.changeStamp();
    // The body only carried out our move: nothing to follow.
    if (handed && PushedBody()) {
        // Height is ignored, so a body settling vertically is not taken for a foreign move. An
        // offset of (0.0006, 0.5, 0.0006) gives 7.2e-7, below the limit of 1e-6, and the crowd is
        // left alone.
        const Vector3 d = t.position() - handedPosition;
        if (d.x * d.x + d.z * d.z < kFollowTolerance * kFollowTolerance) return;
    }
    // Moved by someone else since our last write: carry on from there.
    handed = false;
    crowd->SyncPosition(id, FeetPosition());
}

void NavMeshAgent::PushTransform(float dt) {
    const NavCrowd* crowd = Crowd();
    Vector3 feet, v;
    if (!crowd || !crowd->Motion(id, &feet, &v)) return;
    Transform& t = *transform();
    const Vector3 position = feet + Vector3(0, baseOffsetValue, 0);
    // The transform may not show the last handed rotation yet; continuing from the handed one
    // keeps the turn from losing steps.
    Quaternion rotation = handed ? handedRotation : t.rotation();
    const Vector3 flat(v.x, 0, v.z);
    // Squared speed, so turning starts above 0.01 m/s; slower motion has no dependable heading.
    const bool turn = updateRotationFlag && Math::SqrMagnitude(flat) > 1e-4f;
    // At 120 degrees per second and dt 0.02 this turns at most 2.4 degrees. The clamp makes a
    // negative speed mean no turning.
    if (turn) rotation = Math::RotateTowards(rotation, Math::LookRotation(flat), std::max(0.0f, angularSpeedValue) * dt);
    // A pushed body owns the pose in the physics step: the agent hands it the move, and the transform
    // changes once, when the body is written back.
    if (Rigidbody* b = PushedBody()) {
        // An unchanged pose is not sent again.
        if (!handed || position != handedPosition || rotation != handedRotation) {
            b->MovePosition(position);
            if (turn) b->MoveRotation(rotation);
        }
        handed = true;
        handedPosition = position;
        handedRotation = rotation;
        return;
    }
    handed = false;
    if (turn)
        t.SetPositionAndRotation(position, rotation);
    else
        t.SetPosition(position);
    // Marks this write as our own; without it the next PullTransform would report it to the crowd
    // as a foreign move.
    syncedStamp = t.changeStamp();
}

}  // namespace engine
