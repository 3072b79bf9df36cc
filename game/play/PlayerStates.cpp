/*
 * Runs the player's health and shield from loading through damage, death and respawn.
 * LoadStatesData sets the maxima and fills both values; TakeDamage drains one of them and calls
 * Death when health runs out; Death hands over to the boss zone, the arena or a delayed Respawn,
 * which refills both and schedules the actions after a death. The dead flag blocks damage from
 * Death until Respawn. Keys in Prefs record which first-time dialogues and offers are done, so the
 * same event takes another path later.
 */
#include "game/play/PlayerStates.h"

#include <algorithm>
#include <array>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/ChainIK.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/AttackRange.h"
#include "game/play/MovementController.h"
#include "game/play/RobotController.h"
#include "game/play/RobotsManager.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/RemoteConfigManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/SceneInstance.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/IAPManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ArenaManager.h"
#include "game/world/BossManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/QuestManager.h"
#include "library/core/BehaviourExtensions.h"
#include "library/core/RoutineHost.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::BehaviourExtensions;
using TolvaneLibrary::Core::RoutineHost;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

// A flash takes 0.2 s to the hit colour and 0.2 s back, then the bubble stays for 1 s: about 1.4 s
// in all for a single hit.
constexpr float kShieldFlashSeconds = 0.2f;
constexpr float kShieldShownSeconds = 1.0f;

Robot* EquippedRobot() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->LoadEquipedRobot() : nullptr;
}

// Player upgrade value plus item stat, plus the black-market boost when it is above 0, then the skill
// percentage, rounded half to even.
float ComposeStat(float upgradeValue, float itemValue, float blackMarketValue, QuestManager::eSkillsReward skill) {
    // With 100 from the upgrade, 25 from the item and a boost of 10, the skill percentage applies
    // to the whole 135 and not to one part.
    float a = upgradeValue + itemValue;
    if (blackMarketValue > 0) a += blackMarketValue;
    return static_cast<float>(engine::Math::RoundToInt(QuestManager::WithSkillPercent(a, skill)));
}

bool Has(const std::string& key) { return Prefs().HasKey(key); }

bool InBossZone() {
    const BossManager* bosses = BossManager::Instance();
    return bosses && bosses->isInBoss;
}

engine::Transform* ClosestSafeZone() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetClosestSafeZone() : nullptr;
}

}  // namespace

void PlayerStates::Awake() {
    if (!ClaimInstance(instance, this)) {
        engine::Log::Warning("PlayerStates: a second instance on \"" + name() + "\" removes itself");
        return;
    }
    // Death schedules the respawn by this string, so the two must match.
    ExposeMethod("Respawn", [this] { Respawn(); });
    ExposeMethod("PlaySmoke", [this] { PlaySmoke(); });
}

// Deactivation ends the damage-over-time routine (a respawn does it): the flag goes with it.
void PlayerStates::OnDisable() { isApplyingPassiveDamage = false; }

GameData* PlayerStates::gameData() const {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetGameData() : nullptr;
}

void PlayerStates::Start() {
    if (instance.Get() != this) return;  // a duplicate waiting for its removal
    packTimer = packTimerMaxValue;  // the first unforced offer may show at once
    if (const GameManager* hub = GameManager::Instance()) {
        const engine::Vector3 spawn = hub->GetRespawnPosition();
        engine::Log::Warning("Spawn Pos:(" + FloatText(spawn.x) + ", " + FloatText(spawn.y) + ", " +
                             FloatText(spawn.z) + ")");
    }
    MoveToRespawnPoint(false);
    LoadStatesData();
}

void PlayerStates::Update() { packTimer += engine::Time::deltaTime(); }

float PlayerStates::LoadHealth() const {
    const GameManager* hub = GameManager::Instance();
    // Without a hub the present maximum is returned, so LoadStatesData leaves it as it was.
    if (!hub) return maxHealth;
    const PlayerData* player = hub->GetPlayerData();
    const Robot* robot = hub->LoadEquipedRobot();
    const BMData* bm = hub->GetBMData();
    return ComposeStat(player ? player->playerData.maxHealth.currentValue() : 0,
                       robot ? robot->robotData.health.property.CurrentValue() : 0,
                       bm ? bm->bmUpgradeData.health.CurrentValue() : 0, QuestManager::eSkillsReward::healthBonus);
}

float PlayerStates::LoadShield() const {
    const GameManager* hub = GameManager::Instance();
    if (!hub) return maxShield;
    const PlayerData* player = hub->GetPlayerData();
    const Robot* robot = hub->LoadEquipedRobot();
    const BMData* bm = hub->GetBMData();
    return ComposeStat(player ? player->playerData.shield.currentValue() : 0,
                       robot ? robot->robotData.shield.property.CurrentValue() : 0,
                       bm ? bm->bmUpgradeData.shield.CurrentValue() : 0, QuestManager::eSkillsReward::shieldBonus);
}

// Decides whether the shield counts at all. For a robot without the upgrade the bar is hidden and
// hits go straight to health, even though currentShield is still filled.
bool PlayerStates::UseShield() const {
    const Robot* robot = EquippedRobot();
    return robot && robot->robotData.canUpgradeShield;
}

// A call also refills health and shield to the new maxima, whatever damage was taken before.
void PlayerStates::LoadStatesData() {
    maxHealth = LoadHealth();
    maxShield = LoadShield();
    currentHealth = maxHealth;
    currentShield = maxShield;
    if (engine::Slider* bar = shieldSlider.Get()) bar->gameObject()->SetActive(UseShield());
    RefreshHealthBar();
    RefreshShieldBar();
}

void PlayerStates::RefreshHealthBar() {
    if (engine::Slider* bar = healthSlider.Get()) {
        // The maximum goes in before the value, so that a value above the old maximum already fits
        // the bar's range.
        bar->maxValue = maxHealth;
        bar->SetValueWithoutNotify(currentHealth);
    }
    if (engine::Text* label = currentHealthText.Get()) {
        // Fractions are cut off and not rounded: 49.6 of 120 reads 49/120.
        label->SetText(std::to_string(engine::Math::TruncToInt(currentHealth)) + "/" +
                       std::to_string(engine::Math::TruncToInt(maxHealth)));
    }
}

void PlayerStates::RefreshShieldBar() {
    if (engine::Slider* bar = shieldSlider.Get()) {
        bar->maxValue = maxShield;
        bar->SetValueWithoutNotify(currentShield);
    }
}

void PlayerStates::TakeDamage(float damage) {
    // The test on dead also keeps Death from running a second time before the respawn.
    if (dead || !canTakeDamage) {
        RefreshHealthBar();
        return;
    }
    if (engine::Animator* vignette = damageVignetteAnim.Get()) vignette->Play("Hit", -1, 0);
    // Damage counts in whole points: 0.4 takes nothing away and 2.6 takes 3.
    const float d = static_cast<float>(engine::Math::RoundToInt(damage));
    // One hit drains either the shield or health, never both. With 5 shield left, a hit of 20
    // leaves the shield at -15 and health untouched, and the next hit goes to health.
    if (UseShield() && currentShield > 0) {
        currentShield -= d;  // may go below 0: nothing passes on to health
        RefreshShieldBar();
        FlashShield();
    } else {
        currentHealth -= d;
        if (engine::Animator* bar = healthBarAnim.Get()) bar->Play("Hit", -1, 0);
        if (engine::Animator* vignette = damageVignetteAnim.Get()) vignette->Play("Hit", -1, 0);
    }
    // With a maximum of 120 the dialogue needs health below 60. The key is written when its second
    // part finishes, not when the first opens.
    if (!Has("TutoHP") && !InBossZone() && currentHealth < 0.5f * maxHealth) LowHealthDialogue();
    if (currentHealth <= 0) {
        // The flag and the clamp come before Death, so whatever it calls sees a dead player with 0
        // health, and the bar drawn afterwards shows no negative number.
        dead = true;
        currentHealth = 0;
        Death();
    }
    RefreshHealthBar();
}

void PlayerStates::FlashShield() {
    engine::GameObject* bubble = shield.Get();
    if (!bubble) return;
    bubble->SetActive(true);
    engine::MeshRenderer* renderer = bubble->GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    // The colour to come back to is the bubble's own, taken once: a hit during a flash would
    // otherwise return to the half-tinted colour and keep it.
    if (!shieldRestColor) shieldRestColor = renderer->DrawColor();
    // Two tweens at once would both write the colour. The return tween is stored in the same
    // variable, so a new hit can stop either half of the flash.
    RoutineHost::StopOne(shieldFlash);
    const engine::Color rest = *shieldRestColor;
    const engine::Handle<engine::GameObject> target(bubble);
    const engine::Handle<engine::MeshRenderer> flashed(renderer);
    shieldFlash = TolvaneTools::ColorMaterial(renderer, shieldHitColor, kShieldFlashSeconds, 0, {}, [this, rest, target,
                                                                                                flashed] {
        // The renderer may be destroyed while the first tween runs, so it is looked up again
        // through its handle.
        if (!flashed.Get()) return;
        shieldFlash = TolvaneTools::ColorMaterial(flashed.Get(), rest, kShieldFlashSeconds, 0, {}, [this, target] {
            BehaviourExtensions::Invoke(
                this, [target] {
                    if (engine::GameObject* g = target.Get()) g->SetActive(false);
                },
                kShieldShownSeconds);
        });
    });
}

void PlayerStates::LowHealthDialogue() {
    // On the robot, then on the closest safe zone.
    NarrativeManager::Dialogue(transform(), "DIALOGBOX_2", [] {
        // Opened from the first dialogue's callback, so the safe zone is the closest one at that
        // moment and not at the time of the hit.
        NarrativeManager::Dialogue(ClosestSafeZone(), "DIALOGBOX_3", [] {
            Prefs().SetInt("TutoHP", 1);
            NarrativeManager::EndDialogue();
        });
    });
}

void PlayerStates::ApplyPassiveDamage(float duration, float interval, int amount) {
    // A new application replaces the running one: effects do not stack, and the duration starts
    // again.
    if (passiveDamage.IsRunning()) StopCoroutine(passiveDamage);
    isApplyingPassiveDamage = true;
    passiveDamage = StartCoroutine(PassiveDamage(duration, interval, amount));
}

engine::Routine PlayerStates::PassiveDamage(float duration, float interval, int amount) {
    float timer = 0;
    while (true) {
        // The timer adds up intervals and not measured time. A duration of 3 with an interval of 1
        // hits at 0, 1 and 2 seconds and ends at 3. A duration of 0 does no damage. The interval
        // must be above 0 for the timer to reach a positive duration.
        if (timer >= duration) {
            isApplyingPassiveDamage = false;
            co_return;
        }
        timer += interval;
        TakeDamage(static_cast<float>(amount));
        co_await engine::WaitForSeconds(interval);
    }
}

void PlayerStates::Heal(float amount) {
    if (engine::Animator* bar = healthBarAnim.Get()) bar->Play("Heal", -1, 0);
    // Healing stops at the maximum and leaves the dead flag as it is; Respawn clears that.
    currentHealth = std::min(currentHealth + amount, maxHealth);
    RefreshHealthBar();
}

void PlayerStates::HeaShield(float amount) {
    engine::Log::Info("HelShield " + FloatText(currentShield));
    // The shield may start below 0 after a heavy hit: from -15, a gain of 20 gives 5.
    currentShield = std::min(currentShield + amount, maxShield);
    RefreshShieldBar();
}

void PlayerStates::PlaySmoke() {
    if (engine::ParticleSystem* smoke = damageSmoke.Get()) smoke->Play();
}

void PlayerStates::Death() {
    ++deathCount;
    HapticManager::Haptic(HapticTypes::Failure);
    if (ResourcesManager* wallet = ResourcesManager::Instance()) {
        wallet->ResetMeat();
        if (!wallet->stock.empty()) wallet->Die(transform());  // the carried money is lost
    }
    if (MovementController* movement = MovementController::Instance()) movement->canMove = false;
    if (!deathEffect.empty()) engine::Instantiate(deathEffect, transform()->position(), engine::Math::Identity());
    if (RobotController* controller = RobotController::Instance()) controller->initHeight = 0;  // the body sinks
    if (engine::ChainIKConstraint* tail = tailIk.Get()) tail->weight = 0;
    // The boss zone wins when both hold.
    if (InBossZone()) {
        // InBossZone is true only when the instance exists, so it needs no check here.
        BossManager::Instance()->Death();
    } else if (ArenaManager* arena = ArenaManager::Instance(); arena && arena->isArena) {
        arena->Death();
    } else if (Has("TutoDeath")) {
        // The boss and arena branches schedule no respawn here; this branch and the first-death
        // one do.
        Invoke("Respawn", respawnDelay);
    } else {
        // The first ordinary death: on the robot, then on the closest safe zone.
        NarrativeManager::Dialogue(transform(), "DIALOGBOX_6", [this] {
            // Scheduled before the second dialogue opens, so the respawn does not wait for that
            // one to finish.
            Invoke("Respawn", respawnDelay);
            NarrativeManager::Dialogue(ClosestSafeZone(), "DIALOGBOX_7", [] {
                Prefs().SetInt("TutoDeath", 1);
                NarrativeManager::EndDialogue();
            });
        });
    }
    // Respawn walks the same list to switch these objects back on.
    for (const auto& object : objectToDisableonDeath)
        if (engine::GameObject* o = object.Get()) o->SetActive(false);
    if (RobotsManager* robots = RobotsManager::Instance()) robots->ActivateLeg(false);
}

void PlayerStates::MoveToRespawnPoint(bool reactivate) {
    const GameManager* hub = GameManager::Instance();
    if (!hub) return;
    engine::GameObject* robot = gameObject();
    if (!reactivate) {
        transform()->SetPosition(hub->GetRespawnPosition());
        return;
    }
    // Switching off around the move ends a running damage-over-time routine, so it does not follow
    // the player to the respawn point.
    robot->SetActive(false);
    transform()->SetPosition(hub->GetRespawnPosition());
    robot->SetActive(true);
}

void PlayerStates::Respawn() {
    if (MovementController* movement = MovementController::Instance()) movement->canMove = true;
    dead = false;
    // Read once, so that the move and the choice of what follows rest on the same answer.
    const bool inBoss = InBossZone();
    // In the boss zone or the arena the player comes back where it fell, without the off-and-on
    // cycle.
    if (!inBoss && !ArenaManager::InArena()) MoveToRespawnPoint(true);
    if (engine::ChainIKConstraint* tail = tailIk.Get()) tail->weight = 1;
    currentHealth = maxHealth;
    currentShield = maxShield;
    RefreshHealthBar();
    RefreshShieldBar();
    if (RobotController* controller = RobotController::Instance()) controller->initHeight = 1;
    if (WeaponManager* weapon = WeaponManager::Instance()) weapon->canAttack = true;
    if (AttackRange* range = AttackRange::Instance()) range->OnPlayerDie();
    for (const auto& object : objectToDisableonDeath)
        if (engine::GameObject* o = object.Get()) o->SetActive(true);
    if (RobotsManager* robots = RobotsManager::Instance()) robots->ActivateLeg(true);
    // The first respawn in the boss zone plays a dialogue, which then schedules AfterDeathActions
    // itself; all other respawns go there directly.
    if (!inBoss || Has("firstBossDie")) {
        BehaviourExtensions::Invoke(this, [this] { AfterDeathActions(); }, afterDeathDelay);
        return;
    }
    BehaviourExtensions::Invoke(this, [this] { BossDeathDialogue(); }, afterDeathDelay);
}

void PlayerStates::BossDeathDialogue() {
    // On the robot, then on the portal to try again from.
    NarrativeManager::Dialogue(transform(), "DIALOGBOX_4", [this] {
        NarrativeManager::Dialogue(nullptr, "DIALOGBOX_5", [this] {
            // The zone flag is cleared only after both dialogues, since the respawn has left it
            // set.
            if (BossManager* bosses = BossManager::Instance()) bosses->isInBoss = false;
            Prefs().SetInt("firstBossDie", 1);
            NarrativeManager::EndDialogue();
            BehaviourExtensions::Invoke(this, [this] { AfterDeathActions(); }, afterDeathDelay);
        });
    });
}

void PlayerStates::AfterDeathActions() {
    // The first pass sets the counter to 1 and either shows the gift and stops, or calls this
    // method again after a delay. That second call finds the key and goes on to the offer count
    // below.
    if (!Has("firstDeath")) {
        Prefs().SetInt("firstDeath", 1);
        Prefs().SetInt("deathNumber", 1);
        NarrativeManager* director = NarrativeManager::Instance();
        if (director && RemoteConfigManager::Values().popUpFreeGems) {
            director->ShowGift();
            return;
        }
        BehaviourExtensions::Invoke(this, [this] { AfterDeathActions(); }, afterDeathDelay);
        return;
    }
    const int n = Prefs().GetInt("deathNumber", 0);
    const GameData* data = gameData();
    // At level 3 the divisor is 4, so an offer is forced when the counter reads 4, 8 and so on;
    // without game data it is 2. The check below guards the remainder against a divisor of 0.
    const int divisor = (data ? data->CurrentLevel() : 1) + 1;
    if (divisor != 0 && n % divisor == 0) ShowIAPPack(true);
    Prefs().SetInt("deathNumber", n + 1);
}

void PlayerStates::ShowIAPPack(bool forceShow) {
    if (!forceShow && packTimer < packTimerMaxValue) return;
    // Forced offers skip the wait but restart it too, so an unforced one cannot follow straight
    // after.
    packTimer = 0;
    // Choosing can mark packs as shown in Prefs, so it must come after the timer test: a refused
    // call would otherwise use up a pack's first showing.
    const std::optional<std::string> pack = ChoosePackOffer();
    if (!pack) return;
    const std::optional<IAPManager::IAP_Type> type = IAPManager::TypeOf(*pack);
    if (!type) return;
    if (IAPManager* shop = IAPManager::Instance()) shop->SetupPackOffer(*type, Prefs().GetFloat(*pack + "TimeLeft", 0));
    if (UIManager* hub = UIManager::Instance()) hub->ShowPopUpIAP_Pack(*type, [] {});
}

std::optional<std::string> PlayerStates::ChoosePackOffer() {
    // Each pack gets one turn in list order before chance decides. With packs A, B and C and B
    // already bought, the calls give A, then C, marking B on the way, and after that a random pick
    // of A or C.
    for (std::string_view pack : packNames) {
        const std::string shown = PrefKey("Pack_Show", pack);
        if (Has(shown)) continue;
        Prefs().SetInt(shown, 1);
        if (Has(PrefKey("IAP_BOUGHT", pack))) continue;  // marked now, so the next one is picked
        return std::string(pack);
    }
    std::vector<std::string_view> open;
    for (std::string_view pack : packNames)
        if (!Has(PrefKey("IAP_BOUGHT", pack))) open.push_back(pack);
    // Once everything is bought there is no index to draw, so this exit must come before the
    // random pick.
    if (open.empty()) return std::nullopt;
    return std::string(open[static_cast<size_t>(runtime().random().Range(0, static_cast<int>(open.size())))]);
}
