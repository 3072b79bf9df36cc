/*
 * Runs mines, barrels and grenades through one cycle: a trigger or a start lights a fuse, the fuse
 * calls Explode by name, and Explode spawns the damage volume. The destroyed flag is the shared
 * guard: while it is set, triggers, fuses and explosions are ignored. Mines and barrels clear it
 * in a delayed Respawn, while a grenade goes back to the pool and gets the flag from the template
 * in ResetFromTemplate before it is thrown again.
 */
#include "game/play/Explosive.h"

#include "engine/content/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/DamageArea.h"
#include "game/state/Prefs.h"
#include "game/state/services/HapticManager.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/QuestManager.h"

namespace {

// The mine's blinking light, on its second child.
engine::Animator* MineLight(const engine::Transform& mine) {
    if (mine.childCount() < 2) return nullptr;
    return mine.GetChild(1)->gameObject()->GetComponent<engine::Animator>();
}

}  // namespace

// Invoke, IsInvoking and CancelInvoke use these strings, so a renamed entry must be changed there
// too.
void Explosive::Awake() {
    ExposeMethod("Explode", [this] { Explode(); });
    ExposeMethod("Respawn", [this] { Respawn(); });
    ExposeMethod("Launch", [this] { Launch(); });
    ExposeMethod("Reactivate", [this] { Reactivate(); });
}

void Explosive::Start() {
    if (isGrenade) ScheduleExplode();
    if (isBarrel) {
        engine::Transform* self = transform();
        if (self->childCount() > 0)
            navMeshObstacle = self->GetChild(0)->gameObject()->GetComponent<engine::NavMeshObstacle>();
        SetObstacle(true);
    }
}

// The first enable is left to Start. Only a copy marked by ResetFromTemplate lights its fuse here,
// and clearing the mark keeps a later plain enable from lighting another.
void Explosive::OnEnable() {
    if (!reused) return;
    reused = false;
    if (isGrenade) ScheduleExplode();
}

void Explosive::ResetFromTemplate(const engine::Component& templateComponent) {
    const auto& t = static_cast<const Explosive&>(templateComponent);
    damage = t.damage;
    pushForce = t.pushForce;
    damageArea = t.damageArea;
    delay = t.delay;
    // Explode leaves this set on a returned grenade, and ScheduleExplode would refuse the fuse if
    // it stayed so.
    destroyed = t.destroyed;
    reused = true;
}

void Explosive::SetObstacle(bool on) const {
    if (engine::NavMeshObstacle* obstacle = navMeshObstacle.Get()) obstacle->SetEnabled(on);
}

void Explosive::ScheduleExplode() {
    // With a delay of 0.5, a second bullet 0.2 seconds after the first changes nothing; the
    // explosion still comes at 0.5.
    if (destroyed || IsInvoking("Explode")) return;
    Invoke("Explode", delay);
}

void Explosive::OnTriggerEnter(engine::Collider& other) {
    if (destroyed) return;  // nothing stands here until it respawns
    if (isLandMine) {
        if (other.CompareTag("Player")) StepOnMine();
        return;
    }
    if ((isBarrel || isGrenade) && other.CompareTag("Bullet")) ScheduleExplode();
}

void Explosive::StepOnMine() {
    Launch();
    // Until the key is stored, the mine explains itself first: its fuse waits for the dialogue's
    // callback, which stores the key. Later mines light theirs at once.
    if (Prefs().HasKey(tutorialKey)) {
        ScheduleExplode();
        return;
    }
    engine::Animator* light = MineLight(*transform());
    if (light) light->SetEnabled(false);
    engine::Handle<engine::Animator> lightHandle(light);
    const engine::Handle<Explosive> self(this);  // Next may come long after this frame
    NarrativeManager::Dialogue(transform(), "DIALOGBOX_1", [self, lightHandle] {
        Prefs().SetInt(tutorialKey, 1);
        NarrativeManager::EndDialogue();
        if (engine::Animator* a = lightHandle.Get()) a->SetEnabled(true);
        if (Explosive* mine = self.Get()) mine->ScheduleExplode();
    });
}

void Explosive::Explode() {
    if (destroyed) return;
    CancelInvoke("Explode");  // a fuse still burning would go off again after the respawn
    HapticManager::Haptic(HapticTypes::Warning);
    OnExplode.Invoke();
    const engine::Vector3 at = transform()->position();
    if (engine::GameObject* volume = damageArea.empty() ? nullptr : Pool::Current().Spawn(damageArea, at, engine::Math::Identity())) {
        if (DamageArea* area = volume->GetComponent<DamageArea>()) {
            area->damage = damage;
            area->pushForce = pushForce;
        } else {
            engine::Log::Error("Explosive \"" + name() + "\": the template \"" + damageArea + "\" has no DamageArea");
        }
    }
    destroyed = true;
    // A grenade leaves before the respawn timer and the quest and mission counts, which are for
    // the kinds that stay in place.
    if (isGrenade) {
        Pool::Return(gameObject());
        return;
    }
    Invoke("Respawn", respawnDelay);
    if (QuestManager* quests = QuestManager::Instance())
        quests->UpdateQuestProgress(isBarrel ? Quest::QuestType::ExplodeBarels : Quest::QuestType::ExplodeMines,
                                    eRat::Base_Normal, 1);
    if (MissionManager* missions = MissionManager::Instance()) {
        if (isLandMine) missions->MissionStep(MissionIds::mines15, 1);
        if (isBarrel) missions->MissionStep(MissionIds::barrils20, 1);
    }
    if (isBarrel) SetObstacle(false);
}

void Explosive::Respawn() {
    OnRespawn.Invoke();
    destroyed = false;
    if (isBarrel) SetObstacle(true);
}

void Explosive::Launch() { OnLaunch.Invoke(); }
