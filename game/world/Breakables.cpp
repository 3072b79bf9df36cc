/*
 * Breaks chests and boxes and brings them back: the object is not destroyed but hidden, with
 * renderer, collider and children switched off, while a shattered copy and pickups are spawned in
 * its place. A delayed call by name then restores it. `destroyed` is the shared gate that makes
 * trigger events pass without effect in between. A chest breaks only after a successful ad answer
 * and may then open a chain of reward pop-ups, whereas a box breaks on first contact and reports
 * to quests and missions.
 */
#include "game/world/Breakables.h"

#include <cmath>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/play/ObjectDistraction.h"
#include "game/play/OffScreenOptimizer.h"
#include "game/play/RatAi.h"
#include "game/play/Pool.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/IAPManager.h"
#include "game/ui/UIManager.h"
#include "game/world/Collectables.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/QuestManager.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

namespace {

constexpr engine::Vector3 popScale{1.05f, 1.05f, 1.05f};
constexpr float popIn = 0.2f, popBack = 0.1f;

// Scales relative to the current size, so objects of different scale pop in proportion: a scale of
// 2 hands 2.1 to the bounce.
void Pop(engine::Transform* t) {
    const engine::Vector3 s = t->localScale();
    TolvaneTools::BounceFrom0(t, {s.x * popScale.x, s.y * popScale.y, s.z * popScale.z}, popIn, popBack);
}

}  // namespace

void SpawnBreakablePickup(engine::Runtime& rt, const std::vector<PrefabRef>& templates, const engine::Vector3& position,
                          float scatter) {
    if (templates.empty()) {
        engine::Log::Warning("Breakable: no pickup template to drop");
        return;
    }
    // The draw relies on Range leaving out its upper end: three templates must give 0, 1 or 2,
    // since 3 would read past the list.
    const PrefabRef& pick = templates[static_cast<size_t>(rt.random().Range(0, static_cast<int>(templates.size())))];
    engine::GameObject* go = Pool::Current().Spawn(pick, position, engine::Math::Identity());
    Collectables* pickup = go ? go->GetComponent<Collectables>() : nullptr;
    if (!pickup) {
        engine::Log::Warning("Breakable: the pickup template \"" + pick + "\" has no Collectables");
        return;
    }
    // With a scatter of 0 the pickup keeps the spread set in its own template.
    if (scatter > 0) pickup->UnitSphere = scatter;
}

void ShatterCopy(const PrefabRef& prefab, engine::Transform& at, engine::Transform* hit, float force, float lateral) {
    // An empty prefab is accepted silently here, so a box may go without a shattered model; the
    // chest checks beforehand and logs its own warning.
    if (prefab.empty()) return;
    engine::GameObject* pieces = engine::Instantiate(prefab, at.position(), at.rotation());
    ObjectDistraction* shatter = pieces ? pieces->GetComponent<ObjectDistraction>() : nullptr;
    if (!shatter) {
        engine::Log::Warning("Breakable: the shattered model \"" + prefab + "\" has no pieces to throw");
        return;
    }
    shatter->Fract(hit, force, lateral);
}

// ---- chest

void Chest::Awake() {
    // GainChest schedules the return by this name, so the two strings must stay the same.
    ExposeMethod("Reactivate", [this] { Reactivate(); });
}

void Chest::Start() {
    mesh = gameObject()->GetComponentInChildren<engine::MeshRenderer>();
    objectCollider = GetComponent<engine::Collider>();
    ShowRing(false, 0);
}

void Chest::ShowRing(bool on, float fill) {
    if (engine::GameObject* ring = ProgressImage.Get()) ring->SetActive(on);
    if (engine::Image* image = ProgressFill.Get()) image->fillAmount = fill;
}

void Chest::OnTriggerEnter(engine::Collider& other) {
    if (destroyed || !other.CompareTag("Player")) return;
    m_Player = &other;
}

void Chest::OnTriggerStay(engine::Collider& other) {
    if (destroyed || !other.CompareTag("Player")) return;
    // The ad was already requested during this stay. After a refused or failed ad the robot has to
    // leave the trigger and come back, since the exit resets this flag and the time.
    if (triggerActivated) {
        if (engine::GameObject* ring = ProgressImage.Get()) ring->SetActive(false);
        return;
    }
    // Trigger stays count in physics steps, hence the fixed step time. With the default of 1 s,
    // half a second of standing fills half the ring.
    currTime += engine::Time::fixedDeltaTime();
    if (currTime < timeToActivate) {
        ShowRing(true, timeToActivate > 0 ? currTime / timeToActivate : 1);
        return;
    }
    triggerActivated = true;
    ShowRing(false, 1);
    m_Player = &other;
    // The ad's answer may come after this chest is gone, so the callback holds a handle and checks
    // it instead of using `this`.
    const engine::Handle<Chest> self(this);
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowPopUpAds(type, [self](bool success) {
            if (Chest* chest = self.Get()) chest->GainChest(success);
        });
}

void Chest::OnTriggerExit(engine::Collider& other) {
    if (destroyed || !other.CompareTag("Player")) return;
    ShowRing(false, 0);
    m_Player = {};
    triggerActivated = false;
    currTime = 0;
}

void Chest::GainChest(bool success) {
    if (!success) return;
    engine::Log::Info("Gain Chest :" + std::string(AdsManager::ToString(type)));
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    // Set before anything is spawned or hidden, so further trigger events on this chest are
    // ignored from here on.
    destroyed = true;
    engine::Collider* robot = m_Player.Get();
    if (destroyedPrefab.empty()) engine::Log::Warning("Chest: no shattered model");
    else ShatterCopy(destroyedPrefab, *transform(), robot ? robot->transform() : nullptr, force, lateralForce);
    if (dropResources)
        for (int i = 0; i < dropAmount; ++i)
            SpawnBreakablePickup(runtime(), ressourcesPrefab, transform()->position(), scatter);
    if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(false);
    if (engine::Collider* c = objectCollider.Get()) c->SetEnabled(false);
    if (auto* culling = GetComponent<OffScreenOptimizer>()) culling->SetEnabled(false);
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    // Scheduled before the manager check below, so the chest comes back even when no pop-up can be
    // shown.
    Invoke("Reactivate", respawnDelay);

    UIManager* hub = UIManager::Instance();
    const IAPManager* shop = IAPManager::Instance();
    if (!hub || !shop) {
        engine::Log::Warning("UIManager.Instance or IAPManager.Instance is null.");
        return;
    }
    if (type == AdsManager::AdsType::chestVarious) GiveReward(0);
    if (type == AdsManager::AdsType::chestMeat) {
        // The pop-up gets the exact fifth, while the wallet gets it rounded: 52 gives 10.4 in the
        // pop-up and 10 in the wallet. The meat is credited in the pop-up's callback, not here.
        const float meat = shop->meatGivenProgress / 5;
        hub->ShowPopUpReward(ResourceType::meat, meat, [meat] {
            if (ResourcesManager* wallet = ResourcesManager::Instance())
                wallet->AddRessources(ResourceType::meat, static_cast<float>(engine::Math::RoundToInt(meat)));
        }, true);
    }
}

// Shows the rewards one after another: each pop-up's callback pays its reward and then calls this
// again with the next index. The chain ends at the end of the list or at the first crystal entry,
// so in money, crystal, meat only the money is given.
void Chest::GiveReward(size_t index) {
    if (index >= chestRewards.size() || chestRewards[index].ressourceType == ResourceType::crystal) return;
    // Copied so that the callback can still pay this reward if the chest is gone by then; only the
    // rest of the chain is lost.
    const ChestReward reward = chestRewards[index];
    UIManager* hub = UIManager::Instance();
    if (!hub) return;
    const engine::Handle<Chest> self(this);
    hub->ShowPopUpReward(
        reward.ressourceType, static_cast<float>(reward.amount),
        [self, reward, index] {
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->gemSound);
            if (ResourcesManager* wallet = ResourcesManager::Instance())
                wallet->AddRessources(reward.ressourceType, static_cast<float>(reward.amount));
            if (Chest* chest = self.Get()) chest->GiveReward(index + 1);
        },
        true);
}

void Chest::Reactivate() {
    if (!gameObject()->activeInHierarchy()) return;
    Pop(transform());
    if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(true);
    if (engine::Collider* c = objectCollider.Get()) c->SetEnabled(true);
    // Mirrors GainChest, which hides just the first child; a box hides and shows all its children.
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    destroyed = false;
    if (auto* culling = GetComponent<OffScreenOptimizer>()) culling->SetEnabled(true);
}

// ---- box and fence

void Box::Awake() {
    // OnTriggerEnter schedules the return under this name.
    ExposeMethod("Reactivate", [this] { Reactivate(); });
}

void Box::Start() {
    // Every box drops one pickup and stands again after 30 s, whatever the scene says.
    dropAmount = 1;
    respawnDelay = 30;
    mesh = gameObject()->GetComponentInChildren<engine::MeshRenderer>();
    objectCollider = GetComponent<engine::Collider>();
    navMeshObstacle = GetComponent<engine::NavMeshObstacle>();
    if (engine::NavMeshObstacle* obstacle = navMeshObstacle.Get()) obstacle->SetEnabled(true);
}

void Box::OnTriggerEnter(engine::Collider& other) {
    const bool robot = other.CompareTag("Player");
    // Accepts the robot or a shot, and only once: a second hit before Reactivate finds `destroyed`
    // set and does nothing.
    if (destroyed || (!robot && !other.CompareTag("Bullet"))) return;
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    destroyed = true;
    if (dropResources)
        for (int i = 0; i < dropAmount; ++i) SpawnBreakablePickup(runtime(), ressourcesPrefab, transform()->position(), 0);
    ShatterCopy(destroyedPrefab, *transform(), other.transform(), force, lateralForce);
    // A broken box no longer blocks the way, so navigation may lead through its place until
    // Reactivate turns the obstacle on again.
    if (engine::NavMeshObstacle* obstacle = navMeshObstacle.Get()) obstacle->SetEnabled(false);
    if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(false);
    if (engine::Collider* c = objectCollider.Get()) c->SetEnabled(false);
    Invoke("Reactivate", respawnDelay);
    for (engine::Transform* child : transform()->Children()) child->gameObject()->SetActive(false);
    if (!robot) return;  // a shot breaks it but counts for nothing
    // `dropResources` also tells the two kinds apart: an object that drops pickups counts as a
    // box, one that drops none as a fence, for the quest as well as for the mission.
    if (QuestManager* quests = QuestManager::Instance())
        quests->UpdateQuestProgress(dropResources ? Quest::QuestType::DestroyBoxes : Quest::QuestType::DestroyFences,
                                    eRat::Base_Normal, 1);
    if (MissionManager* missions = MissionManager::Instance())
        missions->MissionStep(dropResources ? MissionIds::box15 : MissionIds::fences50, 1);
}

void Box::Reactivate() {
    Pop(transform());
    if (engine::NavMeshObstacle* obstacle = navMeshObstacle.Get()) obstacle->SetEnabled(true);
    if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(true);
    if (engine::Collider* c = objectCollider.Get()) c->SetEnabled(true);
    // Makes the box breakable again; without it OnTriggerEnter would turn away every later hit.
    destroyed = false;
    for (engine::Transform* child : transform()->Children()) child->gameObject()->SetActive(true);
}
