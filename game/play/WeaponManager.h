#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/render/ParticleSystem.h"
#include "game/play/Pool.h"
#include "game/state/ItemAssets.h"
#include "game/state/PlayerData.h"

// The equipped weapon: while there are targets it fires one volley per fire interval, one projectile
// per target (several for burst weapons), with the shot's sound, a camera shake and the muzzle flash.
// A shot's damage is composed once per set-up and written into the weapon's projectile template.
namespace engine {
class AssetDatabase;
class PrefabLibrary;
}  // namespace engine

class WeaponManager : public engine::MonoBehaviour {
public:
    static WeaponManager* Instance() { return instance.Get(); }

    std::vector<engine::Handle<engine::GameObject>> WeaponModels;
    std::vector<engine::Handle<engine::ParticleSystem>> WeaponsMuzzleFlash;
    engine::Handle<engine::Transform> spawnPosition;
    int currentWeaponIndex = 0;
    engine::Handle<engine::Animator> tailIk;  // its bool "Shoot" follows the shooting state
    engine::Handle<engine::ParticleSystem> muszzle;
    engine::Handle<engine::AudioSource> audioS;
    bool isShooting = false;
    float nextFireTime = 0;
    WeaponData weapondata;
    engine::Handle<PlayerData> playerData;
    engine::Handle<Weapon> currentWeapon;
    bool burst = false;
    bool canAttack = true;
    engine::Handle<Weapon> Gun, Shotgun, Rifle, Flamethrower, Laser, MachineGun, PlasmaGun, CycloneLauncher,
        NeonStinger, CrystalBlaster;

    template <class V>
    void Reflect(V& v) {
        v("WeaponModels", WeaponModels);
        v("WeaponsMuzzleFlash", WeaponsMuzzleFlash);
        v("spawnPosition", spawnPosition);
        v("currentWeaponIndex", currentWeaponIndex);
        v("tailIk", tailIk);
        v("muszzle", muszzle);
        v("audioS", audioS);
        v("canAttack", canAttack);
        v("Gun", Gun);
        v("Shotgun", Shotgun);
        v("Rifle", Rifle);
        v("Flamethrower", Flamethrower);
        v("Laser", Laser);
        v("MachineGun", MachineGun);
        v("PlasmaGun", PlasmaGun);
        v("CycloneLauncher", CycloneLauncher);
        v("NeonStinger", NeonStinger);
        v("CrystalBlaster", CrystalBlaster);
    }

    static constexpr float shakeDuration = 0.2f;
    static constexpr float shakeStrength = 0.1f;
    static constexpr float burstSpread = 0.7f;  // radius of the ball burst shots start in
    // A critical hit happens when the chance is at least a uniform number in 0..this.
    static constexpr float criticalRoll = 100.5f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Shows the weapon's model and muzzle flash, sets it up and saves it as the equipped weapon.
    void SwitchCurrentWeapon(Weapon* weapon);
    // Writes the weapon's composed values into its projectile template; after every upgrade that
    // changes damage, range or the weapon.
    void ChangeAndSetUpWeapon(Weapon* weapon);
    void StartShooting();
    void StopShooting();
    int LoadNormalDamage() const;
    int LoadBurstDamage() const;

    // One volley at the robot controller's targets.
    void Fire();
    void ShootProjectile(const engine::Vector3& offset, size_t targetIndex);

    // The ten weapon assets by index (null past them or where one is missing).
    Weapon* WeaponAt(int index) const;
    // Volleys a second: the weapon's rate with night vision's boost, or else the arena's power-up.
    float FireRate() const;

    // Content check across assets and prefabs: every weapon's projectile template exists and carries a
    // projectile at its root. Returns the errors.
    static std::vector<std::string> CheckTemplates(const engine::AssetDatabase& assets,
                                                   const engine::PrefabLibrary& prefabs);

private:
    float DamageBase() const;
    // Projectiles per target in a volley; a burst weapon with no count fires one.
    int BurstCount() const;

    static inline engine::Handle<WeaponManager> instance;
    Pool::Id projectilePool = Pool::none;
    engine::Handle<engine::AudioClip> shotSound;
};
