/*
 * Breaks a prop apart: Fract gives the fragments their physics impulses, then starts two
 * independent timers, one that makes the fragments kinematic and one that lowers the prop and
 * destroys it. Both count from the same call, so sinking begins about when the pieces freeze, at 3
 * seconds, and the prop is gone at about 5.
 */
#include "game/play/ObjectDistraction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

void ObjectDistraction::Awake() { ExposeMethod("setKinematic", [this] { setKinematic(); }); }

void ObjectDistraction::Fract(engine::Transform* hitDirection, float forwardForce, float lateralForce) {
    if (!hitDirection) {
        engine::Log::Error("hitDirection is null.");
        return;
    }
    if (fractions.empty()) {
        engine::Log::Error("Fractions array is null.");
        return;
    }
    const engine::Vector3 away = transform()->position() - hitDirection->position();
    const float distance = engine::Math::Magnitude(away);
    // A hit from the prop's own position has no direction: the pieces only go sideways.
    const engine::Vector3 d = distance > 0.00001f ? away / distance : engine::Vector3(0);
    const engine::Vector3 right = transform()->right();
    for (const auto& fraction : fractions) {
        engine::Rigidbody* body = fraction.Get();
        if (!body) {
            engine::Log::Warning("ObjectDistraction \"" + name() + "\": a fragment is missing; skipped");
            continue;
        }
        // One draw per fragment: with a lateralForce of 4, a draw of -0.5 pushes that piece by 2
        // against the prop's right axis.
        const float r = runtime().random().Range(-1.0f, 1.0f);
        body->AddForce(d * forwardForce + right * (r * lateralForce), engine::ForceMode::Impulse);
    }
    const engine::Handle<engine::GameObject> prop(gameObject());
    // The callback keeps a handle and not a pointer, because something else may destroy the prop
    // before the sink ends.
    TolvaneTools::PositionAdd(transform(), {0, -sinkDepth, 0}, sinkTime, sinkDelay, {}, {}, [prop] {
        if (engine::GameObject* go = prop.Get()) go->runtime().Destroy(go);
    });
    Invoke("setKinematic", freezeDelay);
}

void ObjectDistraction::setKinematic() {
    for (const auto& fraction : fractions)
        if (engine::Rigidbody* body = fraction.Get()) body->isKinematic = true;
}
