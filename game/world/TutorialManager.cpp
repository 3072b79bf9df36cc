#include "game/world/TutorialManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameData.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/RemoteConfigManager.h"
#include "game/state/services/DesignEvents.h"
#include "game/world/AreaUnlock.h"
#include "game/world/ArrowManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/TutoCollectable.h"
#include "library/core/BehaviourExtensions.h"

using TolvaneLibrary::Core::BehaviourExtensions;

namespace {

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void StoryRun() {
    if (NarrativeManager* director = NarrativeManager::Instance()) director->CheckStep();
}

// The first level-up opens area 2's boss portal; each later one an area or a portal.
bool LevelUpOpenedAnArea() {
    const GameManager* hub = GameManager::Instance();
    const GameData* data = hub ? hub->gameData.Get() : nullptr;
    return data && data->CurrentLevel() >= 1;
}

bool MainAreaOpen(int index) {
    const GameManager* hub = GameManager::Instance();
    const GameData* data = hub ? hub->gameData.Get() : nullptr;
    return data && index >= 0 && static_cast<size_t>(index) < data->areas.size() &&
           !data->areas[static_cast<size_t>(index)].locked;
}

Weapon* BasicGun() {
    const WeaponManager* weapons = WeaponManager::Instance();
    return weapons ? weapons->Gun.Get() : nullptr;
}

constexpr int firstLevelUpArea = 1;
constexpr int collectStep = 4;  // the first goal is set here
constexpr int shopStep = 7;
constexpr int zoneGoalsStep = 10;

}  // namespace

void TutorialManager::Init() {
    // The weapon shop's buttons and scene events reach these by name.
    ExposeMethod("Checkstep", [this] { Checkstep(); });
    ExposeMethod("OnUpgradeShop", [this] { OnUpgradeShop(); });
    ExposeMethod("OnCloseMenu", [this] { OnCloseMenu(); });
}

void TutorialManager::Start() {
    // The goals live on the HUD, apart from the world: they learn here whom to tell and which pad to read.
    AreaUnlock* pay = unlockArea ? unlockArea->GetComponent<AreaUnlock>() : nullptr;
    for (TutoCollectable* goal : {tutoCollectable.Get(), tutoCollectable2.Get()})
        if (goal) {
            if (!goal->tuto) goal->tuto = this;
            if (!goal->area1Unlock && pay) goal->area1Unlock = pay;
        }
    currTutoStep = SavedStep();
    // The first sub-area's pay point waits for its steps: shown at step 10, payable from step 11.
    if (currTutoStep <= zoneGoalsStep) SetActive(unlockArea, false);
    if (currTutoStep <= twoGoalsStep && unlockArea)
        for (engine::Collider* c : unlockArea->GetComponents<engine::Collider>()) c->SetEnabled(false);
    if (currTutoStep == 0) {
        Checkstep();
        BehaviourExtensions::Invoke(this, [this] { DesactivateElemenets(); }, hideDelay);
        return;
    }
    Resume();
}

void TutorialManager::Update() {
    // What starts step 2: the first level-up has opened area 1 (its cut-scene usually runs it first).
    // Step 13 waits for a level-up's opening; one that came before the first sub-area was paid counts.
    // The weapon shop's steps also follow what happens there, so no press is missed: the shop open
    // (the robot may stop on the pad short of the arrow's reach), the gun's damage bought, the shop left.
    while ((currTutoStep == 2 || currTutoStep == shopStep || currTutoStep == upgradeStep ||
            currTutoStep == closeStep || currTutoStep == openingStep) &&
           TriggerHolds())
        Checkstep();
}

int TutorialManager::SavedStep() { return Prefs().GetInt(stepKey, 0); }

void TutorialManager::Checkstep() {
    if (ArrowManager* a = arrow.Get()) a->isTuto = true;
    const int s = currTutoStep;
    if (s >= 0 && s <= lastTrackedStep) DesignEvents::Send("Tutorial:" + std::to_string(s), 0);
    RunStep(s);
    engine::Log::Info("TutoStep" + std::to_string(s));
    currTutoStep = s + 1;
    Prefs().SetInt(stepKey, currTutoStep);
    if (currTutoStep == safeZoneStep)
        if (const PlayerStates* vitals = PlayerStates::Instance(); vitals && vitals->isInSafeZone) Checkstep();
}

void TutorialManager::RunStep(int s) {
    switch (s) {
        case 0: SetArrow(AreaFTUETransform.Get()); break;
        case 1: SetArrow(nullptr); break;
        case 2: SetArrow(SafeZone0EntryTransform.Get()); break;
        case 3:
            SetArrow(Area0Transform.Get());
            StoryRun();
            break;
        case collectStep:
            SetUpFirstGoal();
            SetArrow(nullptr);
            break;
        case 5: SetArrow(safeZone.Get()); break;
        case safeZoneStep: SetArrow(WeaponsShop.Get()); break;
        case shopStep:
            SetArrow(nullptr);
            if (TutoCollectable* goal = tutoCollectable.Get()) goal->gameObject()->SetActive(false);
            SetShopLocked(true);
            break;
        case upgradeStep: SetShopLocked(false); break;
        case closeStep:
            SetActive(HandClose, false);
            SetArrow(Area0Transform.Get());
            Prefs().SetInt("CanShowUIElements", 1);
            if (NarrativeManager* director = NarrativeManager::Instance()) director->HideElements(false);
            break;
        case zoneGoalsStep:
            StoryRun();
            SetUpZoneGoals();
            SetArrow(nullptr);
            break;
        case twoGoalsStep:
            ShowPayPoint(true);
            SetArrow(UnlockAreaTransform.Get());
            for (TutoCollectable* goal : {tutoCollectable.Get(), tutoCollectable2.Get()})
                if (goal) goal->gameObject()->SetActive(false);
            break;
        case 12:
            SetArrow(nullptr);
            for (size_t i = 1; i < elementsToHide.size(); ++i) SetActive(elementsToHide[i], false);
            break;
        case openingStep: SetArrow(BossPortalZone2 ? BossPortalZone2->transform() : nullptr); break;
        case 14: SetArrow(nullptr); break;
        case handOverStep: SetArrow(Gate1.Get()); break;
        case zoneTwoStep:
            SetArrow(nullptr);
            Prefs().SetInt(NarrativeManager::stepKey, zoneTwoStep);
            if (NarrativeManager* director = NarrativeManager::Instance()) {
                director->step = zoneTwoStep;
                director->CheckStep();
            }
            break;
        default: break;
    }
}

void TutorialManager::OnArrwoReachTarget() { Checkstep(); }

void TutorialManager::OnUpgradeShop() {
    if (currTutoStep == upgradeStep) Checkstep();
}

void TutorialManager::OnCloseMenu() {
    if (currTutoStep == closeStep) Checkstep();
}

void TutorialManager::OnCollectableCompleted() {
    engine::Log::Info("Tuto1");
    if (currTutoStep != twoGoalsStep) {
        engine::Log::Info("Tuto4");
        StoryRun();
        Checkstep();
        return;
    }
    engine::Log::Info("Tuto2");
    const TutoCollectable* first = tutoCollectable.Get();
    const TutoCollectable* second = tutoCollectable2.Get();
    if ((first && first->amountCompleted) && (second && second->amountCompleted)) {
        Checkstep();
        engine::Log::Info("Tuto3");
    }
}

void TutorialManager::DesactivateElemenets() {
    for (const auto& element : elementsToHide) SetActive(element, false);
}

void TutorialManager::HandOver() {
    if (currTutoStep <= 14) {
        currTutoStep = handOverStep;
        Prefs().SetInt(stepKey, handOverStep);
        Checkstep();
    } else if (currTutoStep == handOverStep) {
        Checkstep();
    }
}

void TutorialManager::CheckOnMainOpening() {
    if (SavedStep() == openingStep) CheckstepIfAny();
}

void TutorialManager::CheckOnCameraZone(int indexZone) {
    if (indexZone == 2 && SavedStep() == zoneTwoStep) CheckstepIfAny();
}

void TutorialManager::CheckstepIfAny() {
    if (TutorialManager* tuto = Instance()) tuto->Checkstep();
}

// --- step effects ---

void TutorialManager::SetArrow(engine::Transform* target) {
    if (ArrowManager* a = arrow.Get()) a->target = target;
}

void TutorialManager::SetShopLocked(bool locked) {
    SetActive(HandUpgrade, locked);
    SetActive(HandClose, !locked);
    if (engine::ScrollRect* scroll = weaponScroll.Get()) scroll->SetEnabled(!locked);
    SetActive(closeWeaponButton, !locked);
    if (engine::Button* shotgun = ShotGunButton.Get()) shotgun->interactable = !locked;
}

void TutorialManager::ShowCollectGoal(TutoCollectable* goal, int resource, float amount) {
    if (!goal) return;
    goal->ressourceToCollect = static_cast<ResourceType>(resource);
    goal->amountToCollect = amount;
    goal->currentAmount = 0;
    goal->amountCompleted = false;
    goal->gameObject()->SetActive(true);
    goal->SetUpData();
}

void TutorialManager::SetUpFirstGoal() {
    const int gems = RemoteConfigManager::Values().gemsTuto;
    ShowCollectGoal(tutoCollectable.Get(), static_cast<int>(ResourceType::gems), static_cast<float>(gems));
    // The gun's first damage upgrade costs exactly what the goal gathers.
    if (Weapon* gun = BasicGun()) gun->weaponData.damage.initialCost = static_cast<float>(gems);
}

void TutorialManager::SetUpZoneGoals() {
    SetActive(unlockArea, true);
    AreaUnlock* pay = unlockArea ? unlockArea->GetComponent<AreaUnlock>() : nullptr;
    const RemoteConfigValues& values = RemoteConfigManager::Values();
    const auto goal = [&](TutoCollectable* g, ResourceType type, int amount, size_t line) {
        ShowCollectGoal(g, static_cast<int>(type), static_cast<float>(amount));
        if (!pay || line >= pay->requiredResources.size()) return;
        pay->requiredResources[line].requiredAmout = amount;
        pay->RefreshData();
    };
    goal(tutoCollectable.Get(), ResourceType::money, values.tutoZoneUnlockAmountMoney, 0);
    goal(tutoCollectable2.Get(), ResourceType::screws, values.tutoZoneUnlockAmountScrew, 1);
}

void TutorialManager::ShowPayPoint(bool collider) {
    SetActive(unlockArea, true);
    if (collider && unlockArea)
        for (engine::Collider* c : unlockArea->GetComponents<engine::Collider>()) c->SetEnabled(true);
    if (UnlockAreaTransform) UnlockAreaTransform->gameObject()->SetActive(true);
}

bool TutorialManager::WeaponShopOpen() const {
    const engine::GameObject* close = closeWeaponButton.Get();
    return close && close->activeInHierarchy();
}

// --- a restart in the middle ---

engine::Transform* TutorialManager::ArrowTargetBefore(int step) const {
    // The last target an earlier step set; step 8 leaves the arrow as it was.
    for (int s = step - 1; s >= 0; --s) switch (s) {
            case 0: return AreaFTUETransform.Get();
            case 2: return SafeZone0EntryTransform.Get();
            case 3: case closeStep: return Area0Transform.Get();
            case 5: return safeZone.Get();
            case safeZoneStep: return WeaponsShop.Get();
            case twoGoalsStep: return UnlockAreaTransform.Get();
            case openingStep: return BossPortalZone2 ? BossPortalZone2->transform() : nullptr;
            case handOverStep: return Gate1.Get();
            case upgradeStep: continue;
            default: return nullptr;
        }
    return nullptr;
}

void TutorialManager::Resume() {
    // Only the step is saved: put back what the steps already run left on screen, so every step
    // still has its way forward (arrow, goals, the shop's hands, the pay point).
    if (ArrowManager* a = arrow.Get()) {
        a->isTuto = true;
        a->target = ArrowTargetBefore(currTutoStep);
    }
    if (currTutoStep > collectStep)
        if (Weapon* gun = BasicGun()) gun->weaponData.damage.initialCost = static_cast<float>(RemoteConfigManager::Values().gemsTuto);
    // What lies at the goal's spot (its gems) is for the first launch's goal only, not for every restart.
    if (currTutoStep > 5 && Area0Transform)
        for (engine::Transform* child : Area0Transform->Children()) child->gameObject()->SetActive(false);
    if (currTutoStep > collectStep && currTutoStep <= shopStep) {
        ShowCollectGoal(tutoCollectable.Get(), static_cast<int>(ResourceType::gems),
                        static_cast<float>(RemoteConfigManager::Values().gemsTuto));
        if (currTutoStep > 5)
            if (TutoCollectable* goal = tutoCollectable.Get()) goal->MarkMet();
    }
    if (currTutoStep == upgradeStep) SetShopLocked(true);
    if (currTutoStep == twoGoalsStep) SetUpZoneGoals();
    if (currTutoStep > zoneGoalsStep) ShowPayPoint(currTutoStep > twoGoalsStep);
    // A step whose trigger already happened before the restart runs now; the goals and the arrow
    // see theirs on their next frame.
    while (TriggerHolds()) Checkstep();
}

bool TutorialManager::TriggerHolds() const {
    switch (currTutoStep) {
        case 2: return MainAreaOpen(firstLevelUpArea);
        case safeZoneStep: {
            const PlayerStates* vitals = PlayerStates::Instance();
            return vitals && vitals->isInSafeZone;
        }
        case upgradeStep: {
            const Weapon* gun = BasicGun();
            return gun && gun->weaponData.damage.CurrentLevel() > 1;
        }
        case shopStep: return WeaponShopOpen();
        case closeStep: return !WeaponShopOpen();
        case openingStep: return LevelUpOpenedAnArea();
        default: return false;
    }
}
