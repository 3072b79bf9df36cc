/*
 * Takes the equipped weapon from selection to single projectiles. Start picks the saved weapon or
 * the first one, and SwitchCurrentWeapon passes it to ChangeAndSetUpWeapon, which copies its data
 * and writes the composed damage into the projectile template. Update then waits out the fire
 * interval, Fire loops over burst and targets, and ShootProjectile launches one shot. Damage is
 * therefore built in two stages: upgrades count from the next set-up on, while the ad, arena and
 * critical multipliers are read at each shot.
 */
#include "game/play/WeaponManager.h"
#include "game/play/NightModeManager.h"
#include "game/ui/AdsManager.h"

#include <algorithm>
#include <array>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/media/AudioClip.h"
#include "game/play/AttackRange.h"
#include "game/play/CameraController.h"
#include "game/play/CombatStats.h"
#include "game/play/Projectile.h"
#include "game/play/RobotController.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/SceneInstance.h"
#include "game/state/services/HapticManager.h"
#include "game/world/ArenaManager.h"
#include "game/world/QuestManager.h"

namespace {

using Skill = QuestManager::eSkillsReward;

// Null when there is no game manager; callers then leave the bonuses from this data out.
const BMData* BlackMarket() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetBMData() : nullptr;
}

// Whether the prefab's root (through the prefabs it instances) has a component of that type.
bool RootHas(const engine::PrefabLibrary& prefabs, const std::string& id, const std::string& type, int depth = 0) {
    const engine::Json* root = prefabs.Find(id);
    // The depth limit ends a chain of prefabs that refer to each other in a circle. Depths 0 to 8
    // are searched, so nine prefabs at most.
    if (!root || depth > 8) return false;
    if (const auto c = root->find("components"); c != root->end() && c->is_array()) {
        for (const engine::Json& component : *c)
            if (component.is_object() && component.value("type", "") == type) return true;
    }
    const auto base = root->find("prefab");
    return base != root->end() && base->is_string() && RootHas(prefabs, base->get<std::string>(), type, depth + 1);
}

}  // namespace

std::vector<std::string> WeaponManager::CheckTemplates(const engine::AssetDatabase& assets,
                                                       const engine::PrefabLibrary& prefabs) {
    std::vector<std::string> errors;
    // Each weapon yields at most one error, because each test makes sense only once the one before
    // it has passed.
    for (const Weapon* weapon : assets.All<Weapon>()) {
        const std::string& id = weapon->weaponData.projectile;
        if (id.empty()) {
            errors.push_back(weapon->id() + ": weaponData.projectile: no projectile template");
        } else if (!prefabs.Find(id)) {
            errors.push_back(weapon->id() + ": weaponData.projectile: no prefab \"" + id + "\"");
        } else if (!RootHas(prefabs, id, "Projectile")) {
            errors.push_back(weapon->id() + ": weaponData.projectile: \"" + id + "\" has no Projectile at its root");
        }
    }
    return errors;
}

void WeaponManager::Awake() {
    if (!ClaimInstance(instance, this)) {
        engine::Log::Warning("WeaponManager: a second instance on \"" + name() + "\" removes itself");
        return;
    }
}

void WeaponManager::Start() {
    // Keeps a component that does not hold the instance from equipping and saving a weapon.
    if (instance.Get() != this) return;
    if (!audioS) audioS = GetComponent<engine::AudioSource>();
    const GameManager* hub = GameManager::Instance();
    if (hub) playerData = hub->GetPlayerData();
    Weapon* equipped = hub ? hub->LoadEquipedWeapon() : nullptr;
    if (!equipped) equipped = WeaponAt(0);
    if (equipped) SwitchCurrentWeapon(equipped);
}

// The order of this array is the index: 0 is Gun, the weapon Start falls back to, and 9 is
// CrystalBlaster.
Weapon* WeaponManager::WeaponAt(int index) const {
    const std::array<const engine::Handle<Weapon>*, 10> all = {&Gun,   &Shotgun,   &Rifle,           &Flamethrower,
                                                               &Laser, &MachineGun, &PlasmaGun,      &CycloneLauncher,
                                                               &NeonStinger, &CrystalBlaster};
    return index >= 0 && static_cast<size_t>(index) < all.size() ? all[static_cast<size_t>(index)]->Get() : nullptr;
}

void WeaponManager::SwitchCurrentWeapon(Weapon* weapon) {
    if (!weapon) return;
    const int index = weapon->weaponData.weaponIndex;
    // The model and flash lists are filled separately from the weapons and may be shorter, so an
    // index is tested against each list before use.
    const auto at = [](const auto& list, int i) { return i >= 0 && static_cast<size_t>(i) < list.size(); };
    // The old model goes off before the new one comes on, so equipping the same weapon again
    // leaves its model visible.
    if (at(WeaponModels, currentWeaponIndex)) {
        if (engine::GameObject* model = WeaponModels[static_cast<size_t>(currentWeaponIndex)].Get())
            model->SetActive(false);
    }
    if (at(WeaponModels, index)) {
        if (engine::GameObject* model = WeaponModels[static_cast<size_t>(index)].Get()) model->SetActive(true);
    }
    muszzle = at(WeaponsMuzzleFlash, index) ? WeaponsMuzzleFlash[static_cast<size_t>(index)] : nullptr;
    currentWeaponIndex = index;
    currentWeapon = weapon;
    ChangeAndSetUpWeapon(weapon);
    if (GameManager* hub = GameManager::Instance()) hub->SaveEquipedWeapon(weapon);
}

void WeaponManager::ChangeAndSetUpWeapon(Weapon* weapon) {
    if (!weapon) return;
    // This copy must come first: the damage methods called below read weapondata, not the
    // argument.
    weapondata = weapon->weaponData;
    projectilePool = Pool::Current().Resolve(weapondata.projectile);
    if (Projectile* p = Pool::Current().Template(projectilePool)
                            ? Pool::Current().Template(projectilePool)->GetComponent<Projectile>()
                            : nullptr) {
        p->damage = static_cast<float>(weapondata.burstSettings.burst ? LoadBurstDamage() : LoadNormalDamage());
        const float passive = weapondata.passiveDamage.CurrentValue();
        if (passive != 0) p->applyContiniousDamage = weapondata.canUpgradePassiveDamage;
        p->projectileGoThrough = weapondata.projectileGoThrough;
        p->continiousDamage = passive;
        p->continiousDamageDuration = weapondata.passiveDamage.passiveDamageduration;
        p->IsPlayerprojectile = true;
        p->push = weapondata.canUpgradePush;
    } else {
        engine::Log::Error("WeaponManager: the weapon \"" + weapondata.weaponName + "\" has no projectile template \"" +
                           weapondata.projectile + "\"; it fires nothing");
        projectilePool = Pool::none;
    }
    burst = weapondata.burstSettings.burst;
    if (engine::AudioSource* source = audioS.Get()) source->pitch = weapondata.audioPitch;
    const engine::AssetDatabase* assets = engine::AssetDatabase::Main();
    // A weapon without a sound name clears the previous weapon's clip, and Fire then plays none.
    shotSound = assets && !weapondata.weaponSound.empty() ? assets->Get<engine::AudioClip>(weapondata.weaponSound)
                                                          : nullptr;
    if (AttackRange* range = AttackRange::Instance()) range->ChangeRange(weapondata.range.CurrentValue());
}

// Sets only the flag and the animation. Update does the firing, so calling this repeatedly cannot
// shorten the interval.
void WeaponManager::StartShooting() {
    if (engine::Animator* tail = tailIk.Get()) tail->SetBool("Shoot", true);
    isShooting = true;
}

void WeaponManager::StopShooting() {
    if (engine::Animator* tail = tailIk.Get()) tail->SetBool("Shoot", false);
    isShooting = false;
}

float WeaponManager::DamageBase() const {
    const PlayerData* player = playerData.Get();
    // Before Start has stored the player data, it is looked up through the game manager. If there
    // is none, the weapon's own damage stands alone.
    if (!player) {
        const GameManager* hub = GameManager::Instance();
        player = hub ? hub->GetPlayerData() : nullptr;
    }
    return (player ? player->playerData.damage.currentValue() : 0.0f) + weapondata.damage.CurrentValue();
}

// Every percentage is taken from the base and then added, so the bonuses do not compound. A base
// of 40 with 10, 20 and 5 percent gives 40 + 4 + 8 + 2 = 54, where multiplying them in turn would
// give about 55.
int WeaponManager::LoadNormalDamage() const {
    const float base = DamageBase();
    float a = base;
    if (const BMData* bm = BlackMarket()) {
        const float value = bm->bmUpgradeData.damage.CurrentValue();
        if (value > 0) a = base + base * value / 100;
    }
    if (Prefs().HasKey("PowerUpValuedamage")) {
        a += base * static_cast<float>(Prefs().GetInt("PowerUpValuedamage", 0)) / 100;
    }
    if (const int skill = QuestManager::SkillCount(Skill::damageBoost); skill != 0)
        a += base * static_cast<float>(skill) / 100;
    return engine::Math::RoundToInt(a);
}

// Splits the base over the burst, so a target hit by the whole burst takes about the damage of one
// normal shot. A base of 60 over 3 projectiles is 20 each, and an upgrade value of 10 makes that
// 22 before the skill percentage is applied.
int WeaponManager::LoadBurstDamage() const {
    int count = weapondata.burstSettings.burstProjectileCount;
    if (count <= 0) {
        engine::Log::Warning("WeaponManager: \"" + weapondata.weaponName +
                             "\" bursts with no projectile count; one projectile per burst is used");
        count = 1;
    }
    float a = DamageBase() / static_cast<float>(count);
    if (const BMData* bm = BlackMarket()) {
        const float value = bm->bmUpgradeData.damage.CurrentValue();
        if (value > 0) a *= 1 + value / 100;
    }
    a = QuestManager::WithSkillPercent(a, Skill::damageBoost);
    return engine::Math::RoundToInt(a);
}

int WeaponManager::BurstCount() const {
    // Uses the same minimum of one as the damage split, so projectile count and damage per
    // projectile stay matched.
    return burst ? std::max(weapondata.burstSettings.burstProjectileCount, 1) : 1;
}

float WeaponManager::FireRate() const {
    const float rate = weapondata.fireRate.CurrentValue();
    // Night vision's multiplier replaces the arena's power-up, never stacks with it.
    if (const NightModeManager* night = NightModeManager::Instance(); night && night->nightVisionActive)
        return rate * night->fireRateMult;
    const ArenaManager* arena = ArenaManager::Instance();
    return arena && arena->isArena ? rate * arena->powerUpFireRate : rate;
}

void WeaponManager::Update() {
    if (!canAttack || !isShooting) return;
    const float now = engine::Time::time();
    // The charge delay is added to every interval, not just the first: at 4 volleys a second and a
    // delay of 0.5, volleys are 0.25 + 0.5 = 0.75 s apart.
    if (now < nextFireTime + weapondata.chargeDelay) return;
    const float rate = FireRate();
    // Written as a negation so that NaN is turned away along with zero and negative rates, ahead
    // of the division.
    if (!(rate > 0)) return;  // a weapon that cannot fire; content validation rejects it
    // Counted from the current time and not from the moment the shot fell due, so a long frame
    // delays later volleys and never causes a run of catch-up shots.
    nextFireTime = now + 1 / rate;
    Fire();
}

void WeaponManager::Fire() {
    if (engine::AudioSource* source = audioS.Get(); source && shotSound) source->PlayOneShot(shotSound.Get());
    if (CameraController* camera = CameraController::Instance()) camera->Shake(shakeDuration, shakeStrength);
    if (engine::ParticleSystem* flash = muszzle.Get()) flash->Play();
    const RobotController* robot = RobotController::Instance();
    if (!robot || !robot->enemyTargetedTransforms) return;
    // Read once for the whole volley. ShootProjectile checks the index again, as the list is
    // shared and may have become shorter.
    const size_t targets = robot->enemyTargetedTransforms->size();
    // An accuracy of 5 aims exactly at the target; an accuracy of 3 moves the aim point by up to 2
    // units.
    const float spread = 5 - weapondata.accuracy.CurrentValue();
    engine::Random& random = runtime().random();
    for (int b = 0, n = BurstCount(); b < n; ++b) {
        for (size_t i = 0; i < targets; ++i) {
            // The offset lies in the world's x and y and is added to the target's position, so the
            // same spread means a smaller angle for a distant target.
            const engine::Vector2 disc = random.InsideUnitCircle();
            ShootProjectile(engine::Vector3(disc.x, disc.y, 0) * spread, i);
        }
    }
}

void WeaponManager::ShootProjectile(const engine::Vector3& offset, size_t targetIndex) {
    HapticManager::Haptic(HapticTypes::LightImpact);
    const engine::Transform* muzzle = spawnPosition.Get();
    const engine::Vector3 origin = muzzle ? muzzle->position() : transform()->position();
    engine::Random& random = runtime().random();
    // Only the starting point is scattered. The direction below is still measured from the
    // unscattered origin, so shots with the same aim offset fly parallel and do not converge on
    // one point.
    const engine::Vector3 from = burst ? origin + random.InsideUnitSphere() * burstSpread : origin;

    const RobotController* robot = RobotController::Instance();
    const engine::Transform* target = nullptr;
    if (robot && robot->enemyTargetedTransforms && targetIndex < robot->enemyTargetedTransforms->size())
        target = (*robot->enemyTargetedTransforms)[targetIndex].Get();
    if (!target) return;  // the target is gone: no shot along the world's forward axis
    const engine::Vector3 direction = engine::Math::Normalized(target->position() + offset - origin);
    Projectile* shot = Projectile::Launch(projectilePool, from, direction, weapondata.speed);
    // No projectile was launched, so the shot is not counted in the combat statistics.
    if (!shot) return;
    CombatStats::Current().AddShots(1);
    // From here on the factors multiply: a damage of 20 with an ad factor of 2 and an arena factor
    // of 1.5 becomes 60.
    shot->damage *= AdsManager::powerUpDamage;

    if (const ArenaManager* arena = ArenaManager::Instance(); arena && arena->isArena) shot->damage *= arena->powerUpDamage;
    // The push follows the line of flight, and its strength is read from the upgrade at each shot.
    if (weapondata.canUpgradePush) shot->pushForce = direction * weapondata.push.CurrentValue();
    const BMData* bm = BlackMarket();
    const float rate = bm ? bm->bmUpgradeData.criticDamageRate.CurrentValue() : 0.0f;
    const int skillRate = QuestManager::SkillCount(Skill::criticDamRateBoost);
    if (rate > 0 || skillRate > 0) {
        // Both parts are percentage points and add up: 10 from the upgrade and 5 from the skill
        // make 15. The roll runs to 100.5, so that succeeds about 14.9 percent of the time, and
        // even 100 can miss.
        const float chance = rate + static_cast<float>(skillRate);
        if (chance >= random.Range(0.0f, criticalRoll)) {
            engine::Log::Info("Action executed with " + FloatText(chance) + "% chance.");
            shot->isCritical = true;
            // Each skill count adds a tenth to the factor: a critical damage of 1.5 with a count
            // of 3 gives 1.8, which turns 20 into 36.
            shot->damage *= (bm ? bm->bmUpgradeData.criticDamage.CurrentValue() : 0.0f) +
                            static_cast<float>(QuestManager::SkillCount(Skill::criticDamBoost)) / 10;
        }
    }
}
