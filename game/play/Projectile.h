#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/physics/Collider.h"
#include "engine/servers/physics/PhysicsTypes.h"
#include "game/play/Pool.h"
#include "game/state/Refs.h"

// Every shot of the game, the robot's, the mini robots' and the enemies': a pooled physical object
// that only reacts to its first handled contact (damage, push, damage over time, a hit effect).
class Projectile : public engine::MonoBehaviour, public PoolReset {
public:
    float damage = 0;
    float continiousDamage = 0;
    float continiousDamageDuration = 0;
    // Hit effects by prefab id: scenery, enemy, and player or shield contacts.
    PrefabRef impactParticle;
    PrefabRef bloodParticle;
    PrefabRef metalparticle;
    engine::Vector3 pushForce{0, 0, 0};
    bool hasCollided = false;
    bool IsPlayerprojectile = false;
    bool applyContiniousDamage = false;
    bool push = false;
    bool projectileGoThrough = false;
    bool isCritical = false;

    template <class V>
    void Reflect(V& v) {
        v("damage", damage);
        v("continiousDamage", continiousDamage);
        v("continiousDamageDuration", continiousDamageDuration);
        v("impactParticle", impactParticle);
        v("bloodParticle", bloodParticle);
        v("metalparticle", metalparticle);
        v("pushForce", pushForce);
        v("hasCollided", hasCollided);
        v("IsPlayerprojectile", IsPlayerprojectile);
        v("applyContiniousDamage", applyContiniousDamage);
        v("push", push);
        v("projectileGoThrough", projectileGoThrough);
        v("isCritical", isCritical);
    }

    // Damage over time always ticks at this interval.
    static constexpr float passiveDamageInterval = 0.1f;

    // A pooled copy of `templateId` at `position` facing `direction`, launched once with `force` along
    // its forward axis, applied as `mode` says. A shot with no direction (its target is gone or sits
    // on the muzzle) is skipped: null, nothing spawned.
    static Projectile* Launch(std::string_view templateId, const engine::Vector3& position,
                              const engine::Vector3& direction, float force,
                              engine::ForceMode mode = engine::ForceMode::Force);
    static Projectile* Launch(Pool::Id templateId, const engine::Vector3& position,
                              const engine::Vector3& direction, float force,
                              engine::ForceMode mode = engine::ForceMode::Force);

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void ResetFromTemplate(const engine::Component& templateComponent) override;

    // The effect spawned by the last handled contact (attached to the enemy for damage over time).
    engine::GameObject* spawnedEffect() const { return lastEffect.Get(); }

private:
    // The start of each flight, after the shooter has set the copy's values.
    void BeginFlight();
    void SpawnEffect(const PrefabRef& effect);
    void End();  // back into the pool

    bool inFlight = false;
    engine::Handle<engine::GameObject> lastEffect;
};
