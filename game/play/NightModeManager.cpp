/*
 * Runs the booster as a cycle of reloading, ready and boosting. Update counts timeLeft down during
 * a boost and nightModeTimeReloaded during a reload, then sets canActivate and fires OnReloaded.
 * StartNightVision replaces the robot's speed and the enemies' materials, and StopNightvision puts
 * them back. The remaining reload is saved in Prefs on pause and quit and read again on start and
 * resume.
 */
#include "game/play/NightModeManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/play/MovementController.h"
#include "game/play/RatAi.h"
#include "game/play/RatsManager.h"
#include "game/state/DisplayQuality.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/QuestManager.h"

void NightModeManager::Start() {
    // Loaded before subscribing, because RemoveTime subtracts from this field. With nothing saved
    // it is 0, and the first Update makes the booster ready.
    nightModeTimeReloaded = Prefs().GetFloat(reloadKey, 0);
    if (CoinsRewardInternet* clock = CoinsRewardInternet::Instance())
        clock->OnCalculationFinshed.Subscribe(*this, [this] { RemoveTime(); });
}

void NightModeManager::StartNightVision() {
    // A second start during a boost would record the glow as the enemies' original material, and
    // they would keep it afterwards.
    if (nightVisionActive) return;
    TolvaneAnalytics::CustomEvent("Night Vision", 0);
    PlayNightClip();
    if (MovementController* movement = MovementController::Instance()) movement->maxSpeed = boostSpeed;
    if (engine::GameObject* ui = nighVisonUI.Get()) ui->SetActive(true);
    if (engine::GameObject* effect = CameraNightVision.Get()) effect->SetActive(true);
    nightVisionActive = true;
    timeLeft = nightModeTimer;
    if (PostPcontroller* post = PostPcontroller::Instance()) post->SetNightVision(nightModeTimer);
    if (const RatsManager* registry = RatsManager::Instance())
        for (const auto& rat : registry->rats)
            if (const engine::GameObject* go = rat.Get())
                if (const RatAi* ai = go->GetComponent<RatAi>()) Highlight(ai->ratMesh.Get());
    // Filled now although it counts down only after the boost, so a pause or quit in the middle of
    // one already saves the full reload.
    nightModeTimeReloaded = nightModeTimeToReload;
}

void NightModeManager::AddRatToList(engine::GameObject* ratMesh) {
    if (nightVisionActive) Highlight(ratMesh);
}

void NightModeManager::Highlight(engine::GameObject* ratMesh) {
    engine::Material* glow = ratNightMat.Get();
    if (!ratMesh || !glow) return;
    for (engine::MeshRenderer* renderer : ratMesh->GetComponentsInChildren<engine::MeshRenderer>()) {
        RatMeshList.emplace_back(renderer);
        // The original materials must be stored before the glow replaces them, and both lists must
        // grow together because StopNightvision pairs them by index.
        RatOriMat.push_back(renderer->sharedMaterials);
        renderer->SetSharedMaterial(glow);
    }
}

void NightModeManager::Update() {
    const float dt = engine::Time::deltaTime();
    if (nightVisionActive) {
        timeLeft -= dt;
        if (engine::Text* label = timerText.Get()) label->SetText(FormatNumber(timeLeft, "f2"));
        if (timeLeft <= 0) {
            timeLeft = 0;
            StopNightvision();
            PlayNightClip();
        }
    } else if (!canActivate) {
        nightModeTimeReloaded -= dt;
        if (nightModeTimeReloaded <= 0) {
            canActivate = true;
            // A ready booster has nothing left to reload: a restart or time away finds it ready still.
            nightModeTimeReloaded = 0;
            OnReloaded.Invoke();
        }
    }
}

void NightModeManager::StopNightvision() {
    // With this off and the boost over, Update starts counting the reload.
    canActivate = false;
    OnNightModeFinish.Invoke();
    if (MovementController* movement = MovementController::Instance()) movement->LoadSpeedData();
    nightVisionActive = false;
    if (engine::GameObject* effect = CameraNightVision.Get()) effect->SetActive(false);
    if (engine::GameObject* ui = nighVisonUI.Get()) ui->SetActive(false);
    // Renderers destroyed during the boost are skipped; their entries stay in the lists until the
    // clear, so the indices of the others still match.
    for (size_t i = 0; i < RatMeshList.size(); ++i)
        if (engine::MeshRenderer* renderer = RatMeshList[i].Get()) renderer->sharedMaterials = RatOriMat[i];
    RatMeshList.clear();
    RatOriMat.clear();
    if (MissionManager* missions = MissionManager::Instance()) missions->MissionStep(MissionIds::booster, 1);
    if (QuestManager* quests = QuestManager::Instance())
        quests->UpdateQuestProgress(Quest::QuestType::UseBooster, eRat::Base_Normal, 1);
}

// The result may be negative: 50 s left and 80 s away give -30, which the next Update of a reload
// takes as finished and sets to 0.
void NightModeManager::RemoveTime() {
    nightModeTimeReloaded -= Prefs().GetFloat("TimeSincePaused", 0);
}

void NightModeManager::PlayNightClip() {
    if (engine::AudioSource* source = audioS.Get(); source && nightClip) source->PlayOneShot(nightClip.Get());
}

void NightModeManager::SaveReload() { Prefs().SetFloat(reloadKey, nightModeTimeReloaded); }

void NightModeManager::OnApplicationPause(bool paused) {
    if (paused) SaveReload();
    else nightModeTimeReloaded = Prefs().GetFloat(reloadKey, 0);
}

void NightModeManager::OnApplicationQuit() { SaveReload(); }
