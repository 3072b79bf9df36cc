#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "library/core/MonoSingleton.h"

class ArrowManager;
class TutoCollectable;

// The numbered tutorial: each step points the guide arrow, sets collect goals, locks parts of the
// weapon shop or starts a run of the story. "TutoStep" holds the next step to run and only grows.
class TutorialManager : public TolvaneLibrary::Core::MonoSingleton<TutorialManager> {
public:
    engine::Handle<ArrowManager> arrow;
    std::vector<engine::Handle<engine::GameObject>> elementsToHide;
    engine::Handle<engine::Transform> Area0Transform, AreaFTUETransform, SafeZone0EntryTransform;
    engine::Handle<engine::GameObject> unlockArea;  // the first sub-area's pay point
    engine::Handle<engine::Transform> UnlockAreaTransform, WeaponsShop, safeZone;
    engine::Handle<TutoCollectable> tutoCollectable, tutoCollectable2;
    engine::Handle<engine::GameObject> HandUpgrade, HandClose;
    engine::Handle<engine::Transform> Gate1;
    engine::Handle<engine::ScrollRect> weaponScroll;
    engine::Handle<engine::GameObject> closeWeaponButton;
    engine::Handle<engine::Button> ShotGunButton;
    engine::Handle<engine::GameObject> TutoUpgradeButton, TutoUpgradeButtonMenu;
    engine::Handle<engine::GameObject> BossPortalZone2;
    int currTutoStep = 0;

    template <class V>
    void Reflect(V& v) {
        v("arrow", arrow);
        v("elementsToHide", elementsToHide);
        v("Area0Transform", Area0Transform);
        v("AreaFTUETransform", AreaFTUETransform);
        v("SafeZone0EntryTransform", SafeZone0EntryTransform);
        v("unlockArea", unlockArea);
        v("UnlockAreaTransform", UnlockAreaTransform);
        v("WeaponsShop", WeaponsShop);
        v("safeZone", safeZone);
        v("tutoCollectable", tutoCollectable);
        v("tutoCollectable2", tutoCollectable2);
        v("HandUpgrade", HandUpgrade);
        v("HandClose", HandClose);
        v("Gate1", Gate1);
        v("weaponScroll", weaponScroll);
        v("closeWeaponButton", closeWeaponButton);
        v("ShotGunButton", ShotGunButton);
        v("TutoUpgradeButton", TutoUpgradeButton);
        v("TutoUpgradeButtonMenu", TutoUpgradeButtonMenu);
        v("BossPortalZone2", BossPortalZone2);
        v("currTutoStep", currTutoStep);
    }

    static constexpr const char* stepKey = "TutoStep";
    static constexpr int lastTrackedStep = 16;  // later steps send no analytics and do nothing
    static constexpr int safeZoneStep = 6;
    static constexpr int upgradeStep = 8;
    static constexpr int closeStep = 9;
    static constexpr int twoGoalsStep = 11;
    static constexpr int openingStep = 13;
    static constexpr int handOverStep = 15;
    static constexpr int zoneTwoStep = 16;
    static constexpr float hideDelay = 0.2f;

    void Start() override;
    void Update() override;

    void Checkstep();
    void OnArrwoReachTarget();
    void OnUpgradeShop();
    void OnCloseMenu();
    void OnCollectableCompleted();
    void DesactivateElemenets();
    // The area cut-scene of area 2 takes the tutorial to the step after the boss.
    void HandOver();

    // Callers that only know the saved step: a main area or its boss portal opening, camera zone 2.
    static void CheckOnMainOpening();
    static void CheckOnCameraZone(int indexZone);
    // The running tutorial, or nothing.
    static void CheckstepIfAny();
    static int SavedStep();

protected:
    void Init() override;

private:
    void RunStep(int s);
    void SetArrow(engine::Transform* target);
    void SetShopLocked(bool locked);
    void ShowCollectGoal(TutoCollectable* goal, int resource, float amount);
    void SetUpFirstGoal();
    void SetUpZoneGoals();
    void ShowPayPoint(bool collider);
    void Resume();
    bool TriggerHolds() const;
    bool WeaponShopOpen() const;  // its close button shows while it is open and not locked
    engine::Transform* ArrowTargetBefore(int step) const;
};
