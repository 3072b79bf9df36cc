/*
 * Shows the black market's sub-level progress on its object in the world. SetUpData draws from the
 * static level counters, so it can be called again at any time, as the market menu does through
 * its Refresh.
 */
#include "game/ui/BMManager.h"

#include <string>

#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"

void ShowMarketProgress(engine::Text* progressText, engine::Text* progressFillText, engine::Image* progressFill,
                        int done, int required) {
    // A requirement of 0 reads as complete rather than dividing by it.
    const float ratio = required > 0 ? static_cast<float>(done) / static_cast<float>(required) : 1.0f;
    // With 3 of 4 done the ratio is 0.75 and the text reads 75%.
    if (progressFill) progressFill->fillAmount = ratio;
    if (progressText) progressText->SetText(std::to_string(done) + "/" + std::to_string(required));
    if (progressFillText) progressFillText->SetText(FormatNumber(ratio * 100.0f, "F0") + "%");
}

void BMManager::Start() {
    if (const GameManager* hub = GameManager::Instance()) bmData = hub->GetBMData();
    SetUpData();
}

void BMManager::SetUpData() {
    ShowMarketProgress(progressText.Get(), progressFillText.Get(), progressFill.Get(), BMData::Levels::SubLevel(),
                       BMData::Levels::SubLevelRequiered());
}
