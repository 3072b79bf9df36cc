/*
 * Delivers an explosion's effect on contact. The first rat, player or live explosive to touch the
 * volume takes the hit and sets triggered, which shuts out later ones. The first contact also
 * starts the return to the pool, and ResetFromTemplate prepares the object for its next blast.
 */
#include "game/play/DamageArea.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/render/ParticleSystem.h"
#include "game/play/CameraController.h"
#include "game/play/Explosive.h"
#include "game/play/FloatingText.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"

engine::Vector3 DamageArea::HorizontalDirectionTo(const engine::Vector3& target) const {
    engine::Vector3 d = engine::Math::Normalized(target - transform()->position());
    d.y = 0;
    return d;
}

void DamageArea::ShowDamage() const {
    // An empty prefab reference turns the damage number off.
    if (floatingText.empty()) return;
    // The random offset, up to one unit long, spreads out numbers that appear at the same spot.
    const engine::Vector3 at = transform()->position() + engine::Random::Shared().InsideUnitSphere();
    if (FloatingText* number = FloatingText::Spawn(floatingText, at)) number->SetDamage(std::to_string(damage), false);
}

void DamageArea::OnTriggerEnter(engine::Collider& other) {
    if (!triggered) {
        engine::GameObject* hit = other.gameObject();
        if (other.CompareTag("Rat")) {
            // The collider may sit on a child of the rat, so the search goes upwards; if it finds
            // no RatAi, the volume stays ready for another target.
            if (RatAi* rat = hit->GetComponentInParent<RatAi>()) {
                direction = HorizontalDirectionTo(hit->transform()->position());
                ShowDamage();
                rat->TakeDamage(static_cast<float>(damage), direction * static_cast<float>(pushForce), false);
                triggered = true;
            }
        } else if (other.CompareTag("Player")) {
            direction = HorizontalDirectionTo(hit->transform()->position());
            ShowDamage();
            const engine::Vector3 push = direction * static_cast<float>(pushForce);
            if (RobotController* robot = RobotController::Instance()) robot->Push(push);
            if (PlayerStates* vitals = PlayerStates::Instance()) {
                vitals->TakeDamage(static_cast<float>(damage));
                vitals->PlaySmoke();
            }
            if (CameraController* rig = CameraController::Instance()) rig->Shake(0.5f, 1);  // not while shaking
            // The player's tag alone uses up the volume, even if the robot, vitals or camera
            // instance is absent.
            triggered = true;
        } else if (other.CompareTag("Explosive")) {
            // An explosive already gone (this volume's own, for one) is no contact: the volume looks on.
            Explosive* explosive = hit->GetComponentInParent<Explosive>();
            if (explosive && !explosive->destroyed) {
                explosive->Explode();
                triggered = true;
            }
        }
    }
    // This stands outside the triggered check, so touching plain scenery starts the countdown as
    // well. The flag allows one timer per use; a second could return the object again after it had
    // been reused.
    if (!leaving) {
        leaving = true;
        Pool::ReturnAfter(gameObject(), lifeAfterContact);
    }
}

void DamageArea::ResetFromTemplate(const engine::Component& templateComponent) {
    // The cast is unchecked, so the template component must itself be a DamageArea.
    const auto& t = static_cast<const DamageArea&>(templateComponent);
    damage = t.damage;
    pushForce = t.pushForce;
    floatingText = t.floatingText;
    direction = t.direction;
    triggered = t.triggered;
    // If this stayed true from the last use, no new countdown would start and the volume would not
    // go back to the pool.
    leaving = false;
    // The last blast's smoke does not hang on at the new one.
    if (auto* smoke = GetComponent<engine::ParticleSystem>()) smoke->Clear();
}
