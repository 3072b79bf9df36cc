/*
 * Flies a token to a pay point and reports to it twice, at launch and at landing, with the same
 * credit both times. StartAnim stores the flight's data and starts the Flight coroutine, which
 * moves the token each frame and ends in Land. Land reports, clears the target and returns the
 * token to the pool.
 */
#include "game/world/DroppableResource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/play/Pool.h"
#include "game/world/AreaUnlock.h"
#include "game/world/SafeZoneUnlock.h"

// The cast needs the full AreaUnlock type, which the header only declares.
void DroppableResource::StartAnim(engine::Transform* to, ResourceType kind, int value, AreaUnlock* payPoint) {
    StartAnim(to, kind, value, static_cast<PayPoint*>(payPoint));
}

void DroppableResource::StartAnim(engine::Transform* to, ResourceType kind, int value, SafeZoneUnlock* payPoint) {
    StartAnim(to, kind, value, static_cast<PayPoint*>(payPoint));
}

void DroppableResource::StartAnim(engine::Transform* to, ResourceType kind, int value, PayPoint* payPoint) {
    type = kind;
    amount = value;
    target = engine::Handle<PayPoint>(payPoint);
    engine::Vector3 landing = to ? to->position() : transform()->position();
    // Scatters along x only.
    landing.x += landingSpread * runtime().random().InsideUnitCircle().x;
    transform()->SetParent(nullptr, true);
    initialPosition = transform()->position();
    jumpTimer = 0;
    isJumping = true;
    launched = true;
    if (payPoint) payPoint->TokenLaunched(type, Credit(type, amount));
    // A flight still running would share `jumpTimer` with the new one and land it early.
    StopAllCoroutines();
    StartCoroutine(Flight(landing));
}

void DroppableResource::Update() {
    if (isRotating) transform()->Rotate(rotateVector * engine::Time::deltaTime());
}

// `landing` is taken by value, so the coroutine keeps its own copy after StartAnim returns.
engine::Routine DroppableResource::Flight(engine::Vector3 landing) {
    while (jumpTimer < jumpDuration) {
        jumpTimer += engine::Time::deltaTime();
        const float t = jumpDuration > 0 ? std::clamp(jumpTimer / jumpDuration, 0.0f, 1.0f) : 1.0f;
        transform()->SetPosition(initialPosition + (landing - initialPosition) * t +
                                 engine::Vector3{0, std::sin(std::numbers::pi_v<float> * t) * CollectjumpHeight, 0});
        transform()->SetLocalScale(engine::Vector3{scaleDown, scaleDown, scaleDown});
        co_await engine::WaitForNextFrame{};
    }
    Land();
}

void DroppableResource::Land() {
    isJumping = false;
    // One launch gives at most one landing report.
    if (!launched) return;
    launched = false;
    // A pay point gone by now gets no report, but the token still goes back to the pool.
    if (PayPoint* payPoint = target.Get()) payPoint->TokenLanded(type, Credit(type, amount));
    target = {};
    Pool::Return(gameObject());
}
