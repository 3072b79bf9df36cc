#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/ChainIK.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/Refs.h"


class GameData;

// The player robot's health and shield, their bars, hits and damage over time, healing, and the
// death and respawn sequence with its first-time dialogues and the pack offers after some deaths.
class PlayerStates : public engine::MonoBehaviour {
public:
    static PlayerStates* Instance() { return instance.Get(); }

    float currentHealth = 0;
    float currentShield = 0;
    engine::Handle<engine::Text> currentHealthText;
    float maxHealth = 100;
    float maxShield = 100;
    engine::Handle<engine::Slider> shieldSlider;
    engine::Handle<engine::Slider> healthSlider;
    engine::Handle<engine::GameObject> shield;
    engine::Color shieldHitColor{1, 0.35f, 0.35f, 1};
    engine::Handle<engine::Animator> healthBarAnim;
    engine::Handle<engine::Animator> damageVignetteAnim;
    engine::Handle<engine::ParticleSystem> damageSmoke;
    engine::Handle<engine::ChainIKConstraint> tailIk;
    PrefabRef deathEffect;  // spawned where the robot died
    float respawnDelay = 3;
    std::vector<engine::Handle<engine::GameObject>> objectToDisableonDeath;
    bool isApplyingPassiveDamage = false;
    bool dead = false;
    bool canTakeDamage = true;
    bool isInSafeZone = false;
    float packTimer = 0;
    float packTimerMaxValue = 120;

    template <class V>
    void Reflect(V& v) {
        v("currentHealth", currentHealth);
        v("currentShield", currentShield);
        v("currentHealthText", currentHealthText);
        v("maxHealth", maxHealth);
        v("maxShield", maxShield);
        v("shieldSlider", shieldSlider);
        v("healthSlider", healthSlider);
        v("shield", shield);
        v("shieldHitColor", shieldHitColor);
        v("healthBarAnim", healthBarAnim);
        v("damageVignetteAnim", damageVignetteAnim);
        v("damageSmoke", damageSmoke);
        v("tailIk", tailIk);
        v("deathEffect", deathEffect);
        v("respawnDelay", respawnDelay);
        v("objectToDisableonDeath", objectToDisableonDeath);
        v("isApplyingPassiveDamage", isApplyingPassiveDamage);
        v("dead", dead);
        v("canTakeDamage", canTakeDamage);
        v("isInSafeZone", isInSafeZone);
        v("packTimer", packTimer);
        v("packTimerMaxValue", packTimerMaxValue);
    }

    // Pack offers in the order they are first shown.
    static constexpr std::string_view packNames[] = {"starterPack", "limitedPack", "premiumOffer"};
    static constexpr float afterDeathDelay = 1.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void LoadStatesData();
    // Maxima from the player upgrade, the equipped robot's stat and the black-market boost.
    float LoadHealth() const;
    float LoadShield() const;
    void TakeDamage(float damage);
    void ApplyPassiveDamage(float duration, float interval, int amount);
    void Heal(float amount);
    void HeaShield(float amount);
    bool IsMaxHealth() const { return currentHealth == maxHealth; }
    bool IsMaxShield() const { return currentShield == maxShield; }
    void Death();
    void Respawn();
    void ShowIAPPack(bool forceShow);
    // The pack the next offer shows (writing its shown mark when it is offered for the first time),
    // or none when every pack was bought.
    std::optional<std::string> ChoosePackOffer();
    void ResetTimer() { packTimer = 0; }
    void PlaySmoke();
    bool UseShield() const;

    // Deaths of this run, for the run report; not saved.
    int deaths() const { return deathCount; }

private:
    engine::Routine PassiveDamage(float duration, float interval, int amount);
    void RefreshHealthBar();
    void RefreshShieldBar();
    void FlashShield();
    void LowHealthDialogue();
    void AfterDeathActions();
    void BossDeathDialogue();
    void MoveToRespawnPoint(bool reactivate);
    GameData* gameData() const;

    static inline engine::Handle<PlayerStates> instance;
    engine::RoutineHandle passiveDamage;
    engine::RoutineHandle shieldFlash;
    std::optional<engine::Color> shieldRestColor;
    int deathCount = 0;
};
