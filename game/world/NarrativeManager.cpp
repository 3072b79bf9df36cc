/*
 * Pauses and resumes play, and drives the scripted scenes that share one dialogue box, one Next
 * button and the camera rig. CheckStep performs the story step held in the saved counter and moves
 * the counter on; the following call comes from Next, from a timer when the remote config turns
 * the box off, or from other code after a release. UnlockArea and UnlockPortal enter through
 * StartCutScene, which runs a scene in three stages and queues others until EndCutScene. Init
 * loads the counter and has to run before the first CheckStep.
 */
#include "game/world/NarrativeManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "game/play/CameraController.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameData.h"
#include "game/state/Prefs.h"
#include "game/state/RemoteConfigManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"
#include "game/world/AreaManager.h"
#include "game/world/TutorialManager.h"
#include "library/core/BehaviourExtensions.h"

using TolvaneLibrary::Core::BehaviourExtensions;

namespace {

constexpr float pausedStickiness = 5;
constexpr float playStickiness = 10;
constexpr float textStepDelay = 2;    // box off: a text stays this long before the next step
constexpr float firstStepDelay = 0.5f;
constexpr float areaTitleDelay = 1;   // box off: the cut-scene's first and second stages
constexpr float areaOpenDelay = 2;
constexpr float packOfferDelay = 0.4f;

std::string Text(const char* key) { return Localization::GetText(key); }

}  // namespace

namespace {

bool UseNarrativeBox() { return RemoteConfigManager::Values().useNarrativeBox; }
bool OnboardingShops() { return RemoteConfigManager::Values().onboardingShops; }

}  // namespace

void NarrativeManager::Init() {
    step = Prefs().GetInt(stepKey, 0);
    // The gift box's button and scene events reach these by name.
    ExposeMethod("CheckStep", [this] { CheckStep(); });
    ExposeMethod("CloseGift", [this] { CloseGift(); });
    ExposeMethod("CloseDialogBox", [this] { CloseDialogBox(); });
    ExposeMethod("PlaySound", [this] { PlaySound(); });
}

void NarrativeManager::Start() {
    playerName = Prefs().GetString("PlayerName", "");
    // The gift box is built with the interface, apart from the director: its one button closes it.
    if (const engine::GameObject* gift = NarrativeGiftBox.Get())
        if (engine::Button* claim = gift->GetComponentInChildren<engine::Button>(true))
            claim->onClick.AddListener(*this, [this] { CloseGift(); });
}

// --- the pause ---

void NarrativeManager::PauseTheGame(bool hide) {
    SetCameraObject(true);
    // Set before the event goes out, so a PauseGame listener that reads the flag already sees the
    // pause.
    gameIsPaused = true;
    SetStickiness(pausedStickiness);
    PauseGame.Invoke();
    PauseTheRobot();
    if (hide) {
        SetToHide(false);
        CheckUnlockableUI(true);
    }
}

// Unlike PauseTheGame, this writes the ToHide list in both cases: false resumes play with those
// objects switched off, as story steps 3 and 8 do while the onboarding shops flag is off.
void NarrativeManager::UnPauseTheGame(bool showHideElements) {
    SetCameraObject(false);
    gameIsPaused = false;
    SetStickiness(playStickiness);
    UnPauseGame.Invoke();
    UnPauseTheRobot();
    SetToHide(showHideElements);
    if (showHideElements) CheckUnlockableUI(false);
}

// Stops the player without touching the pause flag, the events or the HUD, so step 0 and
// FocusOnObject can use it alone. Each singleton is tested separately: a scene that lacks one
// still stops the others.
void NarrativeManager::PauseTheRobot() {
    SetCameraObject(true);
    if (MovementController* movement = MovementController::Instance()) movement->canMove = false;
    if (WeaponManager* weapon = WeaponManager::Instance()) {
        weapon->canAttack = false;
        weapon->StopShooting();
    }
    if (PlayerStates* vitals = PlayerStates::Instance()) vitals->canTakeDamage = false;
}

void NarrativeManager::UnPauseTheRobot() {
    SetCameraObject(false);
    if (MovementController* movement = MovementController::Instance()) movement->canMove = true;
    PlayerStates* vitals = PlayerStates::Instance();
    // Attacking comes back only outside a safe zone; a missing PlayerStates counts as outside.
    if (WeaponManager* weapon = WeaponManager::Instance()) weapon->canAttack = !(vitals && vitals->isInSafeZone);
    if (vitals) vitals->canTakeDamage = true;
}

// The two helpers take opposite senses, hence the one negation: SetToHide(true) shows its objects,
// CheckUnlockableUI(true) hides them.
void NarrativeManager::HideElements(bool hide) {
    SetToHide(!hide);
    CheckUnlockableUI(hide);
}

// --- the story ---

void NarrativeManager::CheckStep() {
    const bool box = UseNarrativeBox();
    if (step != 0 && box) {
        HapticManager::Haptic(HapticTypes::HeavyImpact);
        PlaySound();
    }
    if (box) ShowBoxCanvas(true);
    // Cut-scenes and dialogues replace or clear the listener on Next, so the story claims the
    // button again on each step.
    SetNext([this] { CheckStep(); });
    playerName = Prefs().GetString("PlayerName", "");
    if (step <= lastTrackedStep) DesignEvents::Send("NarrativeTutorial:" + std::to_string(step), 0);

    // The ending matters only when the box is off. Example: step 1 ends as Text, stores 2 and
    // calls again after 2 seconds; step 2 ends as PlayerText, stores 3 and goes on with delay 0;
    // step 3 ends as Release, stores 4 and schedules nothing, so the story rests until CheckStep
    // is called again.
    switch (RunStep(box)) {
        case Ending::Text:
            if (!box) {
                ShowBox(false);
                SkipStep(textStepDelay, true);
            }
            break;
        case Ending::PlayerText:
            if (!box) {
                ShowBox(false);
                SkipStep(0, true);
            }
            break;
        case Ending::Release:
            if (!box) {
                ShowBox(false);
                SkipStep(0, false);
            }
            break;
        case Ending::None:
            break;
    }
    // With the box off, a step that advances has already done so through SkipStep; reaching the
    // increment below would jump over a step.
    if (!box) {
        ShowBox(false);
        return;
    }
    // With the box on, the counter moves as soon as the text is up, not when Next is pressed:
    // while step 7 is on screen the stored value is 8, and a restart goes on from there.
    ++step;
    SaveStep();
}

// Plays one step and returns how it ended. Steps come in runs: step 16 pauses and shows a text, 17
// to 19 move the camera from target to target, and 20 releases the player. The steps inside a run
// rely on the pause made by the one that opened it, so a new step has to keep that order.
NarrativeManager::Ending NarrativeManager::RunStep(bool box) {
    const auto text = [this](engine::Transform* target, const char* key, Ending ending) {
        // A PlayerText step ignores its target and frames the player, which is why those cases
        // pass nullptr.
        SetCamera(ending == Ending::PlayerText ? Player.Get() : target);
        ShowText(Text(key));
        return ending;
    };
    const auto release = [this](bool hud) {
        UnPauseTheGame(hud);
        HideBoxAndCanvas();
        SetCamera(Player.Get());
        return Ending::Release;
    };
    const auto pauseAndShow = [this] {
        PauseTheGame(true);
        ShowBox(true);
    };
    switch (step) {
        case 0:
            ShowBox(true);
            SetToHide(false);
            CheckUnlockableUI(true);
            if (engine::GameObject* hand = TutoHand.Get()) hand->SetActive(false);
            SetStickiness(pausedStickiness);
            PauseTheRobot();
            SetCamera(Player.Get());
            if (!box) {
                // Step 0 has no text, so it does its own skip and returns None; any other ending
                // would make CheckStep advance a second time.
                ShowBox(false);
                SkipStep(firstStepDelay, true);
            }
            return Ending::None;
        case 1: return text(Area0View.Get(), "NARRATIVEMANAGER_1", Ending::Text);
        case 2:
            SetStickiness(pausedStickiness);
            return text(nullptr, "NARRATIVEMANAGER_2", Ending::PlayerText);
        case 3:
            SetStickiness(playStickiness);
            HideBoxAndCanvas();
            if (engine::GameObject* hand = TutoHand.Get()) hand->SetActive(true);
            // The HUD returns this early only with the onboarding shops flag on. Otherwise the
            // ToHide objects stay off until a later release, such as step 11, passes true.
            UnPauseTheGame(OnboardingShops());
            UnPauseTheRobot();
            return Ending::Release;
        case 4:
            if (box) {
                HideElements(true);
                ShowBox(true);
                SetStickiness(pausedStickiness);
                SetCamera(Area1View.Get());
                ShowText(Text("NARRATIVEMANAGER_3"));
            } else {
                ShowBox(false);
                SkipStep(0, true);
            }
            return Ending::None;
        case 5:
            SetStickiness(playStickiness);
            HideBoxAndCanvas();
            if (engine::GameObject* hand = TutoHand.Get()) hand->SetActive(true);
            SetCamera(Player.Get());
            return Ending::Release;
        case 6: pauseAndShow(); return text(nullptr, "NARRATIVEMANAGER_4", Ending::PlayerText);
        case 7:
            SetStickiness(pausedStickiness);
            return text(WeaponShop.Get(), "NARRATIVEMANAGER_5", Ending::Text);
        case 8:
            UnPauseTheGame(OnboardingShops());
            HideBoxAndCanvas();
            SetCamera(Player.Get());
            return Ending::Release;
        case 9: pauseAndShow(); return text(nullptr, "NARRATIVEMANAGER_6", Ending::PlayerText);
        case 10: return text(Area1Unlock.Get(), "NARRATIVEMANAGER_7", Ending::Text);
        case 11:
        case 13:
        case 15:
        case 20: return release(true);
        case 12: pauseAndShow(); return text(Gate1.Get(), "NARRATIVEMANAGER_8", Ending::Text);
        case 14: pauseAndShow(); return text(BossPos.Get(), "NARRATIVEMANAGER_9", Ending::Text);
        case 16: pauseAndShow(); return text(nullptr, "NARRATIVEMANAGER_10", Ending::PlayerText);
        case 17: return text(Mission.Get(), "NARRATIVEMANAGER_11", Ending::Text);
        case 18: return text(SafeZoneLock2.Get(), "NARRATIVEMANAGER_12", Ending::Text);
        case 19: return text(Portal.Get(), "NARRATIVEMANAGER_13", Ending::Text);
        default: return Ending::None;
    }
}

// The counter is saved before the wait, so a restart during the delay continues with the following
// step instead of repeating this one. With nextStep false only the counter moves.
void NarrativeManager::SkipStep(float time, bool nextStep) {
    ++step;
    SaveStep();
    if (nextStep) BehaviourExtensions::Invoke(this, [this] { CheckStep(); }, time);
}

void NarrativeManager::SaveStep() { Prefs().SetInt(stepKey, step); }

// --- cut-scenes ---

void NarrativeManager::UnlockArea(int index) { StartCutScene({index, false}); }

void NarrativeManager::UnlockPortal(int index) { StartCutScene({index, true}); }

void NarrativeManager::StartCutScene(CutScene scene) {
    // A kill can cross two thresholds and open two things at once: the second waits for the first
    // to end, instead of taking over its stages and opening the wrong area. A repeat is dropped.
    if (runningCutScene) {
        // Example: while area 2 runs, UnlockPortal(2) differs in the portal flag and is queued,
        // but a second UnlockArea(2) equals the running scene and is dropped.
        if (*runningCutScene != scene &&
            std::find(waitingCutScenes.begin(), waitingCutScenes.end(), scene) == waitingCutScenes.end())
            waitingCutScenes.push_back(scene);
        return;
    }
    // Set before the first stage runs, so an unlock requested from within that stage is queued
    // rather than started on top of it.
    runningCutScene = scene;
    areaIndexUnlock = scene.index;
    portalStep = 0;
    if (scene.portal) {
        PortalStep();
        engine::Log::Info("Narrative Manager : Portal area");
    } else {
        // A finished scene leaves its counter at 3, where CutSceneStage does nothing, so a new
        // scene must start again from 0.
        areaStep = 0;
        AreaStep();
        engine::Log::Info("Narrative Manager : Unlock area");
    }
}

void NarrativeManager::EndCutScene() {
    // Cleared first: otherwise StartCutScene would see a scene still running and put the next one
    // back in the queue.
    runningCutScene.reset();
    if (waitingCutScenes.empty()) return;
    const CutScene next = waitingCutScenes.front();
    waitingCutScenes.pop_front();
    StartCutScene(next);
}

void NarrativeManager::AreaStep() {
    SetNext([this] { AreaStep(); });
    if (UseNarrativeBox()) ShowBoxCanvas(true);
    CutSceneStage(areaStep, false);
}

void NarrativeManager::PortalStep() {
    SetNext([this] { PortalStep(); });
    ShowBoxCanvas(true);
    CutSceneStage(portalStep, true);
}

// Runs the stage that is due: 0 announces, 1 opens the area or portal, 2 gives control back.
// `stage` refers to areaStep or portalStep, so the value written here decides what the next call
// does. With the box on, Next brings that call. With it off a timer does: stage 1 comes 1 second
// after stage 0, and stage 2 comes 2 seconds later, 3 seconds in all.
void NarrativeManager::CutSceneStage(int& stage, bool portal) {
    const bool box = UseNarrativeBox();
    playerName = Prefs().GetString("PlayerName", "");
    const int index = areaIndexUnlock;
    engine::Transform* target = portal ? CutSceneTarget(BossPortals, index, "BossPortals")
                                       : CutSceneTarget(Gates, index, "Gates");
    const Action again = [this, portal] { portal ? PortalStep() : AreaStep(); };
    switch (stage) {
        case 0:
            engine::Log::Info("Narrative Manager 1: Unlock area");
            PauseTheGame(true);
            ShowBox(true);
            SetCamera(target);
            ShowText(playerName + Text(portal ? "NARRATIVEMANAGER_16" : "NARRATIVEMANAGER_14"));
            stage = 1;
            if (!box) {
                ShowBox(false);
                BehaviourExtensions::Invoke(this, again, areaTitleDelay);
            }
            return;
        case 1:
            engine::Log::Info("Narrative Manager 2: Unlock area");
            SetCamera(target);
            ShowText(Text(portal ? "NARRATIVEMANAGER_17" : "NARRATIVEMANAGER_15"));
            if (AreaManager* areas = AreaManager::Instance()) {
                if (portal)
                    areas->UnlockPortal(index, UnlockType::MainArea);
                else
                    areas->UnlockArea(index, UnlockType::MainArea);
            }
            if (!portal)
                if (CameraController* rig = cam.Get()) rig->Shake(0.5f, 0.5f);
            if (index == 1) TutorialManager::CheckstepIfAny();
            stage = 2;
            if (!box) {
                ShowBox(false);
                BehaviourExtensions::Invoke(this, again, areaOpenDelay);
            }
            return;
        case 2: {
            engine::Log::Info("Narrative Manager 3: Unlock area");
            SetCamera(Player.Get());
            // A portal always brings the HUD back. An area does so only once the CanShowUIElements
            // key exists or the onboarding shops flag is on.
            UnPauseTheGame(portal || Prefs().HasKey("CanShowUIElements") || OnboardingShops());
            HideBoxAndCanvas();
            stage = 3;
            if (!portal && index == 2)
                if (TutorialManager* tuto = TutorialManager::Instance()) tuto->HandOver();
            // The pack offer follows any portal, and areas from index 2 up: area 1 offers nothing,
            // area 2 calls ShowIAPPack(true), portal 1 calls ShowIAPPack(false). PlayerStates is
            // looked up when the delay is over, not now.
            if (portal || index >= 2) {
                const bool forced = !portal;
                BehaviourExtensions::Invoke(
                    this,
                    [forced] {
                        if (PlayerStates* vitals = PlayerStates::Instance()) vitals->ShowIAPPack(forced);
                    },
                    packOfferDelay);
            }
            // Must stay last: a waiting scene starts inside this call, pauses the game again and
            // may reset the very counter `stage` refers to. Unpausing or writing `stage`
            // afterwards would undo the new scene's first stage.
            EndCutScene();
            return;
        }
        default: return;
    }
}

// Treats an index outside the list and an empty handle alike. The index is the position in the
// list, so area 2 uses the third entry.
engine::Transform* NarrativeManager::CutSceneTarget(const std::vector<engine::Handle<engine::Transform>>& list,
                                                    int index, const char* what) const {
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        if (engine::Transform* t = list[static_cast<size_t>(index)].Get()) return t;
    // The cut-scene still runs and opens the area; the camera stays on the robot.
    engine::Log::Warning("NarrativeManager: no " + std::string(what) + " entry for area " + std::to_string(index) +
                         "; the camera stays on the robot");
    return Player.Get();
}

// --- dialogue box, focus and gift ---

void NarrativeManager::OpenDialogBox(engine::Transform* target, const std::string& dialog, Action action) {
    ShowBoxCanvas(true);
    PauseTheGame(true);
    SetCamera(target);
    ShowBox(true);
    // Next only runs the action. The box and the pause stay until something closes them, normally
    // CloseDialogBox or EndDialogue, so an action can open a further dialogue straight away.
    SetNext(std::move(action));
    ShowText(dialog);
}

void NarrativeManager::CloseDialogBox() {
    ShowBoxCanvas(false);
    UnPauseTheGame(true);
    SetCamera(Player.Get());
    ShowBox(false);
    // Drops the action so that a later press cannot run it again; the story and the cut-scenes
    // register their own listener before they use the button.
    if (engine::Button* next = NextButton.Get()) next->onClick.RemoveAllListeners();
}

void NarrativeManager::Dialogue(engine::Transform* target, const std::string& key, Action next) {
    NarrativeManager* director = Instance();
    if (!director) {
        if (next) next();
        return;
    }
    director->OpenDialogBox(target, Text(key.c_str()), std::move(next));
}

void NarrativeManager::EndDialogue() {
    if (NarrativeManager* director = Instance()) director->CloseDialogBox();
}

void NarrativeManager::FocusOnObject(engine::Transform* target, float time, bool pauseTheGame, Action action) {
    if (pauseTheGame) PauseTheGame(false);
    // The robot is held even when the game is not paused, so the callback releases it in both
    // cases.
    PauseTheRobot();
    HubObjects(false);
    SetCamera(target);
    // Restore first, then act: an action that opens a menu pauses again and must stay paused.
    BehaviourExtensions::Invoke(
        this,
        [this, pauseTheGame, action = std::move(action)] {
            UnPauseTheRobot();
            HubObjects(true);
            if (pauseTheGame) UnPauseTheGame(true);
            SetCamera(Player.Get());
            if (action) action();
        },
        time);
}

void NarrativeManager::ShowGift() {
    PlaySound();
    PauseTheGame(true);
    if (engine::GameObject* gift = NarrativeGiftBox.Get()) {
        UIManager::CheckCanvas(gift, true);
        gift->SetActive(true);
    }
}

void NarrativeManager::CloseGift() {
    engine::GameObject* gift = NarrativeGiftBox.Get();
    const engine::GameObject* box = NarrativeBox.Get();
    // The gift shares the dialogue box's canvas: it stays while the box is up.
    if (gift && !(box && box->activeSelf())) UIManager::CheckCanvas(gift, false);
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    UnPauseTheGame(true);
    PlaySound();
    if (gift) gift->SetActive(false);
    if (ResourcesManager* wallet = ResourcesManager::Instance()) {
        wallet->AddRessources(ResourceType::gems, static_cast<float>(giftGems));
        if (engine::AudioSource* source = wallet->audioS.Get(); source && wallet->collectRessourcesClip)
            source->PlayOneShot(wallet->collectRessourcesClip.Get());
    }
}

void NarrativeManager::PlaySound() {
    if (engine::AudioSource* source = audioS.Get(); source && menuClip) source->PlayOneShot(menuClip.Get());
}

// --- small pieces ---

void NarrativeManager::SetNext(Action action) {
    engine::Button* next = NextButton.Get();
    if (!next) return;
    // Replaces the listener instead of adding one: otherwise a press would also run the action of
    // whatever used the button before. An empty action leaves the button without a listener.
    next->onClick.RemoveAllListeners();
    if (action) next->onClick.AddListener(*this, std::move(action));
}

void NarrativeManager::SetCamera(engine::Transform* target) {
    // A target that is not in the scene leaves the camera on the robot rather than on nothing.
    if (CameraController* rig = cam.Get()) rig->player = target ? target : Player.Get();
}

void NarrativeManager::SetStickiness(float value) {
    if (CameraController* rig = cam.Get()) rig->cameraStickiness = value;
}

void NarrativeManager::ShowBox(bool show) {
    if (engine::GameObject* box = NarrativeBox.Get()) box->SetActive(show);
}

// Switches the canvas around the box, while ShowBox switches the box itself; the text needs both
// to be seen.
void NarrativeManager::ShowBoxCanvas(bool show) {
    if (engine::GameObject* box = NarrativeBox.Get()) UIManager::CheckCanvas(box, show);
}

void NarrativeManager::CheckUnlockableUI(bool hide) {
    if (UIManager* hub = UIManager::Instance()) hub->CheckUnlockableUI(hide);
}

// True means shown, despite the callee's name: FocusOnObject passes false on its way in and true
// on its way out.
void NarrativeManager::HubObjects(bool shown) {
    if (UIManager* hub = UIManager::Instance()) hub->HideObjects(shown);
}

void NarrativeManager::HideBoxAndCanvas() {
    ShowBox(false);
    ShowBoxCanvas(false);
}

void NarrativeManager::ShowText(const std::string& text) {
    if (engine::Text* label = textBox.Get()) label->SetText(text);
}

void NarrativeManager::SetToHide(bool active) {
    for (const auto& object : ToHide)
        if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void NarrativeManager::SetCameraObject(bool shown) {
    if (engine::GameObject* c = camera.Get()) c->SetActive(shown);
}
