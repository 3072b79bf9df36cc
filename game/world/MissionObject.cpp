/*
 * Tracks one chain's current mission: the count, the saved position and the HUD line that shows
 * them. Prefs is the source of truth, and SetUpMission() and MissionStep() both reload from it
 * before they act. A matching report adds to the count, and on reaching the goal MissionFinished()
 * latches the completion and ShowFinished() displays it through the manager. CheckOnGoingMission()
 * catches up on goals met earlier by sending reports back through the manager. The claim, made by
 * the manager, clears the latch and moves the index on.
 */
#include "game/world/MissionObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UiAnimation.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/QuestManager.h"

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

// The first chain's goals that the player may have met before the chain reached them.
constexpr int skipWhenSubAreaOpen = 2;
constexpr int subAreaOfSkip = 2;

// A missing index or an empty handle counts as not owned, so a short list sends no report. The
// branch is chosen at compile time because the two item types keep their lock in differently named
// members.
template <class Item>
bool Owned(const std::vector<engine::Handle<Item>>& items, size_t index) {
    if (index >= items.size() || !items[index]) return false;
    if constexpr (std::is_same_v<Item, Weapon>) return !items[index]->weaponData.IsLocked();
    else return !items[index]->robotData.IsLocked();
}

}  // namespace

// One key of each kind per chain, such as "MissionUnlock0". The unlock and completed keys matter
// by existing, the other two by their number; changing the text loses saved progress.
std::string MissionObject::UnlockKey(int chain) { return "MissionUnlock" + std::to_string(chain); }
std::string MissionObject::CurrentMissionKey(int chain) { return "CurrentMission" + std::to_string(chain); }
std::string MissionObject::CurrGoalKey(int chain) { return "MissionCurrGoal" + std::to_string(chain); }
std::string MissionObject::CompletedKey(int chain) { return "MissionCompleted" + std::to_string(chain); }

void MissionObject::Start() {
    Invoke("CheckOnGoingMission", catchUpDelay, [this] { CheckOnGoingMission(); });
}

const Mission* MissionObject::Current() const {
    const MissionManager* manager = MissionManager::Instance();
    const MissionIndex* chain = manager ? manager->Chain(missionIndex) : nullptr;
    if (!chain || missionNumber < 0 || missionNumber >= static_cast<int>(chain->missions.size())) return nullptr;
    return &chain->missions[static_cast<size_t>(missionNumber)];
}

void MissionObject::SetUpMission() {
    Show(MissionNotDone, true);
    Show(MissionDone, false);
    currentGoal = Prefs().GetInt(CurrGoalKey(missionIndex), 0);
    missionNumber = Prefs().GetInt(CurrentMissionKey(missionIndex), 0);
    const MissionManager* manager = MissionManager::Instance();
    const MissionIndex* chain = manager ? manager->Chain(missionIndex) : nullptr;
    const int length = chain ? static_cast<int>(chain->missions.size()) : 0;
    // Past the last mission the chain starts over (a negative number is no mission either).
    if (missionNumber >= length || missionNumber < 0) {
        missionNumber = 0;
        Prefs().SetInt(CurrentMissionKey(missionIndex), 0);
    }
    // Runs before the mission is fetched, because it can move the chain past a goal or finish the
    // mission through a report. If it finishes it, the key is then present and the end of this
    // method shows the completion without reporting it again.
    CheckOnGoingMission();
    const Mission* mission = Current();
    if (!mission) {
        engine::Log::Warning("MissionObject: chain " + std::to_string(missionIndex) + " has no missions");
        return;
    }
    goalMissionRequired = mission->amountMissionRequired;
    missionCompleted = false;
    Show(MissionFinish, false);
    ShowWidget(missionGoal, true);
    ShowWidget(goalImage, true);
    SetText(missionText, Localization::GetText(mission->key));
    SetText(missionNumberText, Localization::GetText("MISSION_FINISH_TEXT_1") + " ");
    SetText(missionGoal, std::to_string(std::min(currentGoal, goalMissionRequired)) + "/" +
                             std::to_string(goalMissionRequired));
    SetText(rewardText, std::to_string(mission->amountReward));
    const ResourcesManager* wallet = ResourcesManager::Instance();
    if (engine::Image* image = rewardImage.Get(); image && wallet && wallet->data)
        image->sprite = wallet->data->GetIcon(mission->rewardType);
    if (engine::Image* image = goalImage.Get()) image->sprite = mission->goalSprite;
    if (currentGoal < goalMissionRequired) return;
    // Reported once: a completion already latched only shows again.
    if (Prefs().HasKey(CompletedKey(missionIndex)))
        ShowFinished();
    else
        MissionFinished();
}

// Stored at once, since MissionStep() reloads both values from Prefs and would otherwise go back
// to the skipped mission.
void MissionObject::MoveOn(int number) {
    missionNumber = number;
    Prefs().SetInt(CurrentMissionKey(missionIndex), number);
    // The skipped goal's progress belongs to it, not to the next goal.
    currentGoal = 0;
    Prefs().SetInt(CurrGoalKey(missionIndex), 0);
}

// Goes through the manager, so another chain waiting for the same id counts it too. The amount is
// 1, so a mission that needs more stays open, and a repeated check adds 1 again.
void MissionObject::SendOwnIdWhen(bool owned) {
    const Mission* mission = Current();
    MissionManager* manager = MissionManager::Instance();
    if (owned && mission && manager) manager->MissionStep(mission->id, 1);
}

void MissionObject::CheckOnGoingMission() {
    MissionManager* manager = MissionManager::Instance();
    if (!manager) return;
    if (missionIndex == 0) {
        const GameManager* hub = GameManager::Instance();
        const GameData* data = hub ? hub->GetGameData() : nullptr;
        // At mission 2 with sub-area 2 unlocked, the chain moves to 3 without a reward. The size
        // test must come before the index.
        if (missionNumber == skipWhenSubAreaOpen && data && subAreaOfSkip < static_cast<int>(data->subareas.size()) &&
            !data->subareas[subAreaOfSkip].locked)
            MoveOn(skipWhenSubAreaOpen + 1);
        const MiniRobot* mini = manager->firstAttackMiniRobot.Get();
        // The numbers are positions in the first chain's list, so reordering its missions means
        // changing these cases. Each sends the current mission's own id, whatever that is.
        switch (missionNumber) {
            case 5: SendOwnIdWhen(Owned(manager->weapons, 1)); break;
            case 6: SendOwnIdWhen(Owned(manager->robots, 1)); break;
            case 10: SendOwnIdWhen(mini && !mini->miniRobotData.IsLocked()); break;
            case 13: SendOwnIdWhen(Owned(manager->weapons, 2)); break;
            case 14: SendOwnIdWhen(Owned(manager->robots, 2)); break;
            case 17: SendOwnIdWhen(Owned(manager->weapons, 3)); break;
            case 18: SendOwnIdWhen(Owned(manager->robots, 3)); break;
            default: break;
        }
    } else if (missionIndex == 1) {
        const GameManager* hub = GameManager::Instance();
        const GameData* data = hub ? hub->GetGameData() : nullptr;
        const int level = data ? data->CurrentLevel() : 0;
        // The tests sit one below the level id sent: a CurrentLevel() of 2 reports "level3". The
        // report counts for this chain only if the mission at that position waits for that id.
        if (missionNumber == 4 && level > 1) manager->MissionStep(MissionIds::Level(3), 1);
        if (missionNumber == 10 && level > 2) manager->MissionStep(MissionIds::Level(4), 1);
        if (missionNumber == 17 && level > 3) manager->MissionStep(MissionIds::Level(5), 1);
    }
}

// Reports to a locked chain are dropped, not saved up. For a goal of 50 with 45 stored, a report
// of 10 stores 55, caps currentGoal at 50 and finishes the mission.
void MissionObject::MissionStep(std::string_view missionID, int amount) {
    if (!Prefs().HasKey(UnlockKey(missionIndex))) return;
    currentGoal = Prefs().GetInt(CurrGoalKey(missionIndex), 0);
    // A report can come before this line was set up (another chain's catch-up at start).
    missionNumber = Prefs().GetInt(CurrentMissionKey(missionIndex), 0);
    const std::string line = "Mission Step :" + std::string(missionID) + "-" + std::to_string(amount) + "-" +
                             std::to_string(missionIndex) + "-" + std::to_string(missionNumber);
    engine::Log::Info(line);
    const Mission* mission = Current();
    if (!mission || missionID != mission->id) return;
    engine::Log::Info(line);
    // A completion waits for its claim; later reports of the same id change nothing.
    if (Prefs().HasKey(CompletedKey(missionIndex))) return;
    currentGoal += amount;
    Prefs().SetInt(CurrGoalKey(missionIndex), currentGoal);
    goalMissionRequired = mission->amountMissionRequired;
    if (currentGoal < goalMissionRequired) {
        ShowProgress();
        if (engine::Text* goal = missionGoal.Get())
            if (auto* anim = goal->gameObject()->GetComponent<engine::UiAnimation>()) anim->Play(anim->defaultClip, 0);
        return;
    }
    currentGoal = goalMissionRequired;  // shown capped; the store keeps the sum
    // Sent only for completions reached by a report; one that SetUpMission() finds in the stored
    // count skips these events.
    TolvaneAnalytics::CustomEvent("MissionFinished:" + mission->id, 0);
    const std::string byIndex = "MissionFinishedByIndex - Index " + std::to_string(missionIndex);
    TolvaneAnalytics::CustomEvent(byIndex, static_cast<float>(missionNumber));
    TolvaneAnalytics::CustomEvent(byIndex + " - Mission" + std::to_string(missionNumber), 0);
    MissionFinished();
}

void MissionObject::ShowProgress() {
    SetText(missionGoal, std::to_string(std::min(currentGoal, goalMissionRequired)) + "/" +
                             std::to_string(goalMissionRequired));
}

// Both callers check the completed key first, and writing it here keeps the haptic and the quest
// progress from repeating when the mission is shown again after a restart.
void MissionObject::MissionFinished() {
    HapticManager::Haptic(HapticTypes::Success);
    Prefs().SetInt(CompletedKey(missionIndex), 1);
    ShowFinished();
    if (QuestManager* quests = QuestManager::Instance())
        quests->UpdateQuestProgress(Quest::QuestType::CompleteRobotQuest, eRat::Base_Normal, 1);
}

// The flag must be set before the manager is called, as its arrow colour is read from it. Also
// used alone to restore a latched completion.
void MissionObject::ShowFinished() {
    missionCompleted = true;
    ShowProgress();
    ShowWidget(missionGoal, false);
    ShowWidget(goalImage, false);
    Show(MissionFinish, true);
    if (MissionManager* manager = MissionManager::Instance()) {
        manager->ShowMissionCompleted();
        manager->SetArrow(missionIndex);
    }
    Show(MissionDone, true);
    Show(MissionNotDone, false);
}
