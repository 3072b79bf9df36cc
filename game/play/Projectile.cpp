/*
 * Launches pooled shots and resolves what they hit. Launch spawns a copy, applies the force and
 * returns the projectile, so the shooter can still set its damage and push before the flight
 * begins. The first handled contact is dispatched by tag, applies its effects and usually sends
 * the copy back to the pool. On the next spawn the pool calls ResetFromTemplate to restore the
 * template's values.
 */
#include "game/play/Projectile.h"

#include "engine/core/Transform.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/play/CameraController.h"
#include "game/play/Explosive.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"

namespace {

constexpr float kPlayerHitShakeSeconds = 0.1f;
constexpr float kPlayerHitShakeStrength = 0.4f;

}  // namespace

Projectile* Projectile::Launch(std::string_view templateId, const engine::Vector3& position,
                               const engine::Vector3& direction, float force, engine::ForceMode mode) {
    return Launch(Pool::Current().Resolve(templateId), position, direction, force, mode);
}

Projectile* Projectile::Launch(Pool::Id templateId, const engine::Vector3& position, const engine::Vector3& direction,
                               float force, engine::ForceMode mode) {
    // A zero direction would fly along the world's forward axis, away from any target.
    if (engine::Math::SqrMagnitude(direction) <= 1e-10f) return nullptr;
    const engine::Vector3 dir = engine::Math::Normalized(direction);
    engine::GameObject* copy = Pool::Current().Spawn(templateId, position, engine::Math::LookRotation(dir));
    if (!copy) return nullptr;
    auto* projectile = copy->GetComponent<Projectile>();
    if (!projectile) {
        // The prefab has no Projectile, so the copy goes back instead of staying in the scene.
        Pool::Return(copy);
        return nullptr;
    }
    if (auto* body = copy->GetComponent<engine::Rigidbody>()) body->AddForce(dir * force, mode);
    return projectile;
}

// Runs inside Spawn, before the shooter has set the values, so it only clears the flag. Start
// covers a copy's first flight; a reused one begins in FixedUpdate or at its first contact.
void Projectile::OnEnable() { inFlight = false; }

void Projectile::Start() { BeginFlight(); }

void Projectile::FixedUpdate() {
    if (!inFlight) BeginFlight();
}

void Projectile::BeginFlight() {
    inFlight = true;
    // With push off the force becomes zero, so the contact code can pass it on without checking
    // the flag.
    if (!push) pushForce = {0, 0, 0};
}

void Projectile::ResetFromTemplate(const engine::Component& templateComponent) {
    const auto& t = static_cast<const Projectile&>(templateComponent);
    damage = t.damage;
    continiousDamage = t.continiousDamage;
    continiousDamageDuration = t.continiousDamageDuration;
    pushForce = t.pushForce;
    // The last flight left this true after a hit; without the reset a reused copy would ignore its
    // contacts.
    hasCollided = t.hasCollided;
    IsPlayerprojectile = t.IsPlayerprojectile;
    applyContiniousDamage = t.applyContiniousDamage;
    push = t.push;
    projectileGoThrough = t.projectileGoThrough;
    isCritical = t.isCritical;
    lastEffect.Reset();
}

void Projectile::SpawnEffect(const PrefabRef& effect) {
    lastEffect = effect.empty() ? nullptr
                                : Pool::Current().Spawn(effect, transform()->position(), engine::Math::Identity());
}

void Projectile::End() { Pool::Return(gameObject()); }

void Projectile::OnTriggerEnter(engine::Collider& other) {
    // One handled contact uses up the shot: a go-through projectile flies on after it but affects
    // nothing more. Range and Bullet contacts leave the flag alone, so the shot can still hit
    // later.
    if (hasCollided || other.CompareTag("Range") || other.CompareTag("Bullet")) return;
    if (!inFlight) BeginFlight();  // a contact in the very step it appeared
    if (other.CompareTag("Rat")) {
        hasCollided = true;
        SpawnEffect(bloodParticle);
        if (RatAi* enemy = other.gameObject()->GetComponentInParent<RatAi>()) {
            enemy->TakeDamage(damage, pushForce, isCritical);
            if (applyContiniousDamage) {
                // ApplyPassiveDamage takes a whole amount, so 2.6 is passed as 3.
                enemy->ApplyPassiveDamage(continiousDamageDuration, passiveDamageInterval,
                                          engine::Math::RoundToInt(continiousDamage));
                // Parented to the enemy so the effect follows it; the handle is empty when no
                // blood effect is set.
                if (engine::GameObject* effect = lastEffect.Get()) effect->transform()->SetParent(enemy->transform(), true);
            }
        }
        if (!projectileGoThrough) End();
    } else if (other.CompareTag("Player")) {
        // Returns before hasCollided is set, so the robot's own shot passes through it and can
        // still hit an enemy.
        if (IsPlayerprojectile) return;
        hasCollided = true;
        SpawnEffect(metalparticle);
        if (RobotController* robot = RobotController::Instance()) robot->Push(pushForce);
        PlayerStates* vitals = PlayerStates::Instance();
        if (vitals) vitals->TakeDamage(damage);
        if (CameraController* camera = CameraController::Instance())
            camera->Shake(kPlayerHitShakeSeconds, kPlayerHitShakeStrength);
        if (vitals && applyContiniousDamage) {
            vitals->ApplyPassiveDamage(continiousDamageDuration, passiveDamageInterval,
                                       engine::Math::RoundToInt(continiousDamage));
        }
        End();
    } else if (other.CompareTag("Shield")) {
        if (IsPlayerprojectile) return;
        hasCollided = true;
        SpawnEffect(metalparticle);
        End();
    } else if (other.CompareTag("Untagged")) {
        hasCollided = true;
        SpawnEffect(impactParticle);
        if (!projectileGoThrough) End();
    } else if (other.CompareTag("Explosive")) {
        hasCollided = true;
        if (Explosive* explosive = other.gameObject()->GetComponentInParent<Explosive>()) explosive->Explode();
        if (!projectileGoThrough) End();
    }
}
