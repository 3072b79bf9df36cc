/*
 * Runs the mission giver's menu and passes progress reports on to one HUD line per chain. A report
 * fans out through MissionStep(); each line keeps its own count in Prefs and calls back through
 * ShowMissionCompleted() and SetArrow() when its mission is done. EnterSafeZone() picks the chain
 * the menu works on and opens the new or the completed menu, and ClaimReward() pays, stores the
 * next index and reopens the menu for it. The menu state is shared through
 * onGoingMissionSystemIndex and claimable, so a claim pays nothing unless the completed menu was
 * opened first.
 */
#include "game/world/MissionManager.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiAnimation.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/AdsManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ArrowManager.h"
#include "game/world/NarrativeManager.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

namespace {

void Show(const engine::Handle<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.Get()) g->SetActive(shown);
}
template <class W>
void ShowWidget(const engine::Handle<W>& widget, bool shown) {
    if (W* w = widget.Get()) w->gameObject()->SetActive(shown);
}
void SetText(const engine::Handle<engine::Text>& text, std::string_view value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}
void MenuFeedback() {
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->menuSound);
}

const engine::Color green{0, 1, 0, 1};
const engine::Color white{1, 1, 1, 1};

}  // namespace

void MissionManager::Init() {
    ExposeMethod("ClaimReward", [this] { ClaimReward(); });
    ExposeMethod("CloseMissionMenu", [this] { CloseMissionMenu(); });
    ExposeMethod("SkipMission", [this] { SkipMission(); });
}

// A chain counts as unlocked when its key exists, whatever value it holds. The button is hidden
// first and comes back with the first unlocked chain. The arrow is coloured last, once the lines
// have restored their completed flags from Prefs.
void MissionManager::Start() {
    Show(MissionButton, false);
    if (engine::Button* skip = SkipMissionButton.Get()) {
        skip->onClick.RemoveAllListeners();
        skip->onClick.AddListener(this, &MissionManager::SkipMission);
    }
    // The menu's claim and next buttons are bound here, so the menu's prefab stands without the world's.
    for (auto [object, action] : {std::pair{MissionClaim.Get(), &MissionManager::ClaimReward},
                                  std::pair{MissionNext.Get(), &MissionManager::CloseMissionMenu}})
        if (engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener(this, action);
        }
    for (int i = 0; i < ChainCount(); ++i) {
        if (!Prefs().HasKey(MissionObject::UnlockKey(i))) continue;
        Show(MissionButton, true);
        SetUpMission(i);
    }
    RefreshHudArrow();
}

int MissionManager::ChainCount() const { return Missions ? static_cast<int>(Missions->Missions.size()) : 0; }

// The pointer leads into the Missions data, not a copy. Null means no data or an index out of
// range, and callers must check for it.
const MissionIndex* MissionManager::Chain(int chain) const {
    if (!Missions || chain < 0 || chain >= ChainCount()) return nullptr;
    return &Missions->Missions[static_cast<size_t>(chain)];
}

::MissionObject* MissionManager::ObjectOf(int chain) const {
    if (chain < 0 || chain >= static_cast<int>(MissionObject.size())) return nullptr;
    return MissionObject[static_cast<size_t>(chain)].Get();
}

// Sent to locked and finished chains too: each line decides for itself whether the report counts,
// by its unlock key, its mission's id and its completed key.
void MissionManager::MissionStep(std::string_view missionID, int amount) {
    // By index: a report can set up a chain's line, which may report again.
    for (size_t i = 0; i < MissionObject.size(); ++i)
        if (::MissionObject* line = MissionObject[i].Get()) line->MissionStep(missionID, amount);
}

// The chain is stored first because the claim and the skip carry no chain of their own and read it
// from here. The choice of menu rests on the line's missionCompleted flag, which the line's
// SetUpMission() restores from Prefs.
void MissionManager::EnterSafeZone(int chain) {
    onGoingMissionSystemIndex = chain;
    const ::MissionObject* line = ObjectOf(chain);
    if (line && line->missionCompleted)
        OpenMissionCompletedMenu(chain);
    else
        OpenNewMissionMenu(chain);
}

void MissionManager::SetUpMission(int chain) {
    ::MissionObject* line = ObjectOf(chain);
    if (!line) {
        engine::Log::Warning("MissionManager: no HUD line for chain " + std::to_string(chain));
        return;
    }
    Show(MissionButton, true);
    line->gameObject()->SetActive(true);
    line->SetUpMission();
}

bool MissionManager::CheckIfMissionComplet() const {
    for (const auto& handle : MissionObject)
        if (const ::MissionObject* line = handle.Get(); line && line->missionCompleted) return true;
    return false;
}

void MissionManager::RefreshHudArrow() {
    if (engine::Image* arrow = HudArrow.Get()) arrow->color = CheckIfMissionComplet() ? green : white;
}

// Falls back to the first entry when no world matches, so null means MissionTrigger is empty. The
// pointer leads into MissionTrigger and is invalid once that vector is changed.
const std::vector<engine::Handle<engine::Transform>>* MissionManager::GetMissionTriggerByWorld(int worldType) const {
    for (const MissionTriggerObjects& entry : MissionTrigger)
        if (entry.worldType == worldType) return &entry.MissionTrigger;
    return MissionTrigger.empty() ? nullptr : &MissionTrigger.front().MissionTrigger;
}

void MissionManager::SetArrow(int chain) {
    onGoingArrowIndex = chain;
    ArrowManager* arrow = ArrowManager::Instance();
    if (!arrow) return;
    arrow->isTuto = false;
    constexpr int earth = 0;
    const auto* givers = GetMissionTriggerByWorld(earth);
    const bool listed = givers && chain >= 0 && chain < static_cast<int>(givers->size());
    // A chain without a giver in the list gets an empty target, so the arrow doesn't keep pointing
    // at the previous chain's giver.
    arrow->target = listed ? (*givers)[static_cast<size_t>(chain)] : engine::Handle<engine::Transform>();
}

// The line must have set missionCompleted before this call, since RefreshHudArrow() reads the
// flags to choose green.
void MissionManager::ShowMissionCompleted() {
    if (engine::GameObject* done = MissionCompleted.Get()) {
        UIManager::CheckCanvas(done, true);
        done->SetActive(true);
    }
    SetText(missionCompletedText, " " + Localization::GetText("MISSION_DISCOVER_1"));
    RefreshHudArrow();
}

void MissionManager::UpdateUI(int chain) {
    const ::MissionObject* line = ObjectOf(chain);
    const Mission* mission = line ? line->Current() : nullptr;
    if (!mission) return;
    SetText(missionText, Localization::GetText(mission->key));
    SetText(missionNumberText, "Mission ");
    // Capped for display, as the stored sum can pass the goal: 55 collected of 50 shows "50/50".
    SetText(missionGoal, std::to_string(std::min(line->currentGoal, mission->amountMissionRequired)) + "/" +
                             std::to_string(mission->amountMissionRequired));
    SetText(rewardText, std::to_string(mission->amountReward));
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const SpriteRef icon = wallet && wallet->data ? wallet->data->GetIcon(mission->rewardType) : SpriteRef();
    if (engine::Image* image = rewardImage.Get()) image->sprite = icon;
    if (engine::Image* image = missionCompletedRewardImage.Get()) image->sprite = icon;
    if (engine::Image* image = goalImage.Get()) image->sprite = mission->goalSprite;
}

void MissionManager::ShowMenuBox() {
    if (engine::GameObject* box = BoxMissionCompleted.Get()) {
        UIManager::CheckCanvas(box, true);
        // Pauses only on the way in: a claim shows the next mission in the open box.
        if (!box->activeSelf()) {
            if (NarrativeManager* narrative = NarrativeManager::Instance()) narrative->PauseTheGame(false);
            box->SetActive(true);
        }
    }
}

// Also reached from a claim, with the box already open. The line is set up before UpdateUI() reads
// its mission and count. If that setup finds the new mission already met, this menu still shows it
// as new and claimable stays false; the next EnterSafeZone() then opens the completed menu.
void MissionManager::OpenNewMissionMenu(int chain) {
    claimable = false;
    if (Prefs().HasKey(MissionObject::UnlockKey(chain))) SetUpMission(chain);
    ShowWidget(SkipMissionButton, true);
    UpdateUI(chain);
    MenuFeedback();
    ShowMenuBox();
    const ::MissionObject* line = ObjectOf(chain);
    const Mission* mission = line ? line->Current() : nullptr;
    SetText(missionCompletedBoxText, Localization::GetText("MISSION_DISCOVER_4") + " " +
                                         (mission ? Localization::GetText(mission->key) : std::string()) + ".");
    Show(MissionCompletedReward, false);
    Show(MissionClaim, false);
    Show(MissionFinish, false);
    ShowWidget(missionGoal, true);
    ShowWidget(goalImage, true);
    Show(MissionNext, true);
    if (engine::RectTransform* canvas = MissionCanvas.Get())
        TolvaneTools::PositionUI(canvas, newMissionCanvasPos, canvasMoveTime);
    RefreshHudArrow();
}

// Serves a met goal and an earned skip alike. Nothing here checks the count, so setting claimable
// is what lets a skipped mission be paid, and a skip writes no completed key to Prefs.
void MissionManager::OpenMissionCompletedMenu(int chain) {
    claimable = true;
    ShowWidget(SkipMissionButton, false);
    MenuFeedback();
    if (NarrativeManager* narrative = NarrativeManager::Instance()) narrative->PauseTheGame(false);
    UpdateUI(chain);
    if (engine::GameObject* box = BoxMissionCompleted.Get()) {
        UIManager::CheckCanvas(box, true);
        box->SetActive(true);
    }
    const ::MissionObject* line = ObjectOf(chain);
    const Mission* mission = line ? line->Current() : nullptr;
    SetText(missionCompletedBoxText, Localization::GetText("MISSION_UI_OBJETC_DONE_1") + " " +
                                         (mission ? mission->missionText : std::string()) +
                                         Localization::GetText("MISSION_UI_OBJETC_DONE_2"));
    Show(MissionClaim, true);
    Show(MissionNext, false);
    Show(MissionCompletedReward, true);
    SetText(missionCompletedRewardText, "+" + std::to_string(mission ? mission->amountReward : 0));
    ShowWidget(goalImage, false);
    ShowWidget(missionGoal, false);
    Show(MissionFinish, true);
    if (engine::GameObject* finish = MissionFinish.Get())
        if (auto* anim = finish->GetComponent<engine::UiAnimation>()) anim->Play(anim->defaultClip, 0);
    if (engine::RectTransform* canvas = MissionCanvas.Get())
        TolvaneTools::PositionUI(canvas, completedCanvasPos, canvasMoveTime);
}

void MissionManager::ClaimReward() {
    const int chain = onGoingMissionSystemIndex;
    ::MissionObject* line = ObjectOf(chain);
    const Mission* mission = line ? line->Current() : nullptr;
    // Only from the completed menu, once: a second press during the switch to the next mission pays nothing.
    if (!mission || !claimable) return;
    claimable = false;
    // Counts skipped missions too, as they are paid through here.
    ++claims;
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    // The latch goes with the claim, in the same save as the reward and the next index.
    Prefs().DeleteKey(MissionObject::CompletedKey(chain));
    if (ResourcesManager* wallet = ResourcesManager::Instance())
        wallet->AddRessources(mission->rewardType, static_cast<float>(mission->amountReward));
    // Both values must be stored before SetUpMission(), which reloads the line from Prefs. The
    // index may run one past the end: in a chain of 20, claiming number 19 stores 20, and the
    // line's setup turns that into 0.
    Prefs().SetInt(MissionObject::CurrentMissionKey(chain), line->missionNumber + 1);
    Prefs().SetInt(MissionObject::CurrGoalKey(chain), 0);
    SetUpMission(chain);
    OpenNewMissionMenu(chain);
    if (engine::GameObject* done = MissionCompleted.Get(); done && done->transform()->childCount() > 1)
        done->transform()->GetChild(1)->gameObject()->SetActive(true);
    StartCoroutine(ClaimSounds());
}

// Spreads 15 sounds 0.05 s apart, about 0.75 s in all, without blocking the claim. The audio
// manager is fetched on each pass, since it may be gone after a wait.
engine::Routine MissionManager::ClaimSounds() {
    for (int i = 0; i < claimSounds; ++i) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->gemSound);
        co_await engine::WaitForSeconds(claimSoundInterval);
    }
}

// Dropping claimable means a later press of the claim pays nothing until the completed menu opens
// again. A completed mission that wasn't claimed keeps its key in Prefs, so its reward still
// waits.
void MissionManager::CloseMissionMenu() {
    if (engine::GameObject* box = BoxMissionCompleted.Get()) UIManager::CheckCanvas(box, false);
    MenuFeedback();
    if (NarrativeManager* narrative = NarrativeManager::Instance()) narrative->UnPauseTheGame(true);
    claimable = false;
    Show(BoxMissionCompleted, false);
    if (engine::GameObject* done = MissionCompleted.Get()) {
        if (done->transform()->childCount() > 1) done->transform()->GetChild(1)->gameObject()->SetActive(false);
        done->SetActive(false);
    }
    if (CameraController* rig = cam.Get()) rig->player = Player;
}

void MissionManager::SkipMission() {
    UIManager* hub = UIManager::Instance();
    if (!hub) return;
    // A handle, not this: the answer may come after the manager is destroyed, and then Get() gives
    // null and the answer is dropped.
    const engine::Handle<MissionManager> self(this);
    hub->ShowPopUpAds(AdsManager::AdsType::skipMission, [self](bool success) {
        if (MissionManager* missions = self.Get()) missions->OnSkipMission(success);
    });
}

// Uses the chain current when the answer arrives. On failure the menu stays as it was.
void MissionManager::OnSkipMission(bool success) {
    if (success) OpenMissionCompletedMenu(onGoingMissionSystemIndex);
}
