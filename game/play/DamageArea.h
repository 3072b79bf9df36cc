#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/play/Pool.h"
#include "game/state/Refs.h"

// The short-lived volume an explosion leaves: it hurts and pushes the first enemy or the robot it
// touches, or sets off the first other explosive (a chain), then goes a second after its first contact.
// Pooled: every explosion leaves one.
class DamageArea : public engine::MonoBehaviour, public PoolReset {
public:
    int damage = 0;
    int pushForce = 0;
    PrefabRef floatingText;  // the damage number
    engine::Vector3 direction{0, 0, 0};
    bool triggered = false;

    template <class V>
    void Reflect(V& v) {
        v("damage", damage);
        v("pushForce", pushForce);
        v("floatingText", floatingText);
        v("direction", direction);
        v("triggered", triggered);
    }

    static constexpr float lifeAfterContact = 1.0f;

    void OnTriggerEnter(engine::Collider& other) override;
    void ResetFromTemplate(const engine::Component& templateComponent) override;

private:
    // The horizontal unit vector from the volume to `target`.
    engine::Vector3 HorizontalDirectionTo(const engine::Vector3& target) const;
    void ShowDamage() const;
    bool leaving = false;  // its removal is on its way
};
