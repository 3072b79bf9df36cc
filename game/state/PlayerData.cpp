/*
 * Sums what upgradeCost() returns for each of the nine player properties.
 */
#include "game/state/PlayerData.h"

float PlayerData::GetTotalPropertyPrice() const {
    float total = 0.0f;
    playerData.ForEach([&total](const ::UpgradeProperty& p) { total += p.upgradeCost(); });
    return total;
}
