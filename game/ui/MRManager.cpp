/*
 * Fetches the market record from the game manager on start, then draws the progress bar from the
 * MRData::Levels counters rather than from that record.
 */
#include "game/ui/MRManager.h"

#include "game/state/GameManager.h"
#include "game/ui/BMManager.h"

void MRManager::Start() {
    if (const GameManager* hub = GameManager::Instance()) mrData = hub->GetMRData();
    SetUpData();
}

void MRManager::SetUpData() {
    ShowMarketProgress(progressText.Get(), progressFillText.Get(), progressFill.Get(), MRData::Levels::SubLevel(),
                       MRData::Levels::SubLevelRequiered());
}
