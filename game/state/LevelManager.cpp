/*
 * Turns gained experience into levels and carries out what a level brings: opened areas, mission
 * progress, analytics and a save. Start loads level and experience from GameData into working
 * copies; IncreaseXP changes those copies, then writes them back and redraws the display. The
 * stored level is one below the number shown to the player. Thresholds come from the level table
 * at the index of the next level.
 */
#include "game/state/LevelManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/ui/UIManager.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/NarrativeManager.h"
#include "hoplark/HLAnalytics.h"

namespace {

using hoplark::HLAnalytics;
using hoplark::LevelStatus;

// Sends both forms of the level, so stored level 4 goes out as "4" and as "level5".
void ReportLevel(LevelStatus status, int level) {
    HLAnalytics::NewProgressionEvent(status, std::to_string(level), -1);
    HLAnalytics::NewProgressionEvent(status, "level" + std::to_string(level + 1), -1);
}

std::string Amount(int value) { return UIManager::ConvertValue(static_cast<float>(value), "F2", "F0"); }

}  // namespace

// The hub's GameData replaces the one set on this object, which remains the fallback. Loading must
// come before the display is drawn, as UpdateUI() shows the working copies.
void LevelManager::Start() {
    if (const GameManager* hub = GameManager::Instance()) {
        if (GameData* current = hub->GetGameData()) gameData = current;
    }
    FetchData();
    UpdateUI();
}

int LevelManager::LevelCount() const { return gameData ? static_cast<int>(gameData->levels.size()) : 0; }

// With five table entries, stored level 4 is the last because entry 5 does not exist. An empty
// table or a missing GameData also counts as last.
bool LevelManager::IsLastLevel() const { return currentLevel + 1 >= LevelCount(); }

// Returns -1 when there is no next level. The second test catches levels below -1, which would
// otherwise become a bad index.
int LevelManager::NextThreshold() const {
    if (IsLastLevel() || currentLevel + 1 < 0) return -1;
    return gameData->levels[static_cast<size_t>(currentLevel + 1)].xpRequired;
}

void LevelManager::FetchData() {
    if (!gameData) return;
    currentLevel = gameData->CurrentLevel();
    currentXP = gameData->CurrentXPAmount();
    ReportLevelMission();
}

void LevelManager::ReportLevelMission() const {
    if (MissionManager* missions = MissionManager::Instance()) missions->MissionStep(MissionIds::Level(currentLevel + 1), 1);
}

void LevelManager::IncreaseXP(int amount) {
    // Saturating: experience past the largest int stays there instead of wrapping negative.
    currentXP = static_cast<int>(std::clamp<int64_t>(int64_t{currentXP} + amount, INT32_MIN, INT32_MAX));
    // Area 1 has its own threshold in entry 0 and opens without a level-up. A positive
    // LevelCount() also proves that gameData is set, so it can be used here.
    NarrativeManager* director = NarrativeManager::Instance();
    if (director && LevelCount() > 0 && gameData->areas.size() > 1 && gameData->areas[1].locked &&
        currentXP >= gameData->levels[0].xpRequired)
        director->UnlockArea(1);
    // One grant can pass several levels. From level 1 with 260 experience and thresholds of 100
    // and 150, the loop leaves 160, then 10, and ends at level 3.
    for (int threshold = NextThreshold(); threshold >= 0 && currentXP >= threshold; threshold = NextThreshold()) {
        ReportLevel(LevelStatus::Complete, currentLevel);
        // Without the key each level uses up its threshold; with it, experience keeps adding up
        // and thresholds act as running totals.
        if (!Prefs().HasKey(keepXpKey)) currentXP -= threshold;
        ++currentLevel;
        // Must follow the increment, since the area index is taken from the new level: reaching
        // level 2 opens area 3.
        OpenNextArea();
        CloseShop();
        ReportLevelMission();
        const std::string shown = std::to_string(currentLevel + 1);
        TolvaneAnalytics::CustomEvent("Player Level", static_cast<float>(currentLevel + 1));
        TolvaneAnalytics::CustomEvent("Player Level " + shown, 0);
        ReportLevel(LevelStatus::Start, currentLevel);
        if (DataManager* save = DataManager::Instance()) save->SaveData();
    }
    UpdateGameData();
    UpdateUI();
}

// Only a shop that is open closes: closing ends the menu pause, which would cut short the area's
// cut-scene that the level-up has just started.
void LevelManager::CloseShop() {
    UIManager* hub = UIManager::Instance();
    const engine::GameObject* shop = hub ? hub->IAPMenu.Get() : nullptr;
    if (shop && shop->activeSelf()) hub->ActivateIAPMenu(false);
}

// Does nothing when the table has no area for the next level, so levels may outnumber areas.
void LevelManager::OpenNextArea() const {
    NarrativeManager* director = NarrativeManager::Instance();
    const int next = currentLevel + 1;
    if (!director || !gameData || next < 0 || static_cast<size_t>(next) >= gameData->areas.size()) return;
    if (gameData->areas[static_cast<size_t>(next)].hasBoss) director->UnlockPortal(next);
    else director->UnlockArea(next);
}

// Raises the level without spending experience or testing a threshold, and sends no level events.
void LevelManager::IncreaseLevel() {
    ++currentLevel;
    OpenNextArea();
    UpdateGameData();
    UpdateUI();
}

void LevelManager::UpdateGameData() {
    if (!gameData) return;
    gameData->SetCurrentXPAmount(currentXP);
    gameData->SetCurrentLevel(currentLevel);
}

void LevelManager::UpdateUI() {
    if (engine::Text* name = playerName.Get()) name->SetText(Prefs().GetString("PlayerName", ""));
    if (engine::Text* number = levelNumberText.Get()) number->SetText(std::to_string(currentLevel + 1));
    const int threshold = NextThreshold();
    if (threshold >= 0) {
        if (engine::Text* xp = currentXPText.Get()) xp->SetText(Amount(currentXP) + "/" + Amount(threshold));
        // A zero threshold is already passed: the bar reads full rather than dividing by zero.
        if (engine::Slider* bar = slider.Get())
            bar->SetValue(threshold > 0 ? static_cast<float>(currentXP) / static_cast<float>(threshold) : 1.0f);
    } else {
        if (engine::Text* xp = currentXPText.Get()) xp->SetText("Max Level");
        if (engine::Slider* bar = slider.Get()) bar->SetValue(1);
    }
}
