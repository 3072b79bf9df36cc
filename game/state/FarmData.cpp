/*
 * Computes what a farm's income and capacity are worth and cost, and moves their levels up. Reads
 * take two steps: Row picks the list for the farm level, then Entry picks the number for the
 * property level. Both pull an out-of-range level to the nearest end, and a missing list gives 0.
 */
#include "game/state/FarmData.h"

#include "engine/core/Log.h"
#include "game/state/NumberFormat.h"

namespace {

// Entry `index` of a design list; a snapshot carrying levels past the design lists reads the
// nearest entry instead of running off the table.
float Entry(const std::vector<float>& list, int index, const std::string& farm, const char* what) {
    if (list.empty()) {
        engine::Log::Error("Farm " + farm + ": empty " + what + " list");
        return 0.0f;
    }
    const int last = static_cast<int>(list.size()) - 1;
    // With three entries, index -1 reads the first and index 5 reads the third.
    return list[static_cast<size_t>(index < 0 ? 0 : (index > last ? last : index))];
}

// Farm levels count from 1, so level 2 is rows[1]. The result points into the vector, or is null
// when there are no rows.
template <class T>
const T* Row(const std::vector<T>& rows, int farmLevel) {
    if (rows.empty()) return nullptr;
    const int last = static_cast<int>(rows.size());
    const int level = farmLevel < 1 ? 1 : (farmLevel > last ? last : farmLevel);
    return &rows[static_cast<size_t>(level) - 1];
}

}  // namespace

// Pass one of this farm's own properties, as the sub-level counted here is this farm's. Neither
// counter is capped.
void FarmData::UpgradeProperty(FarmUpgradeProperty& property) {
    ++property.currentlvl;
    ++farmLevelData.currentSublvl;
}

float FarmData::ValueAt(const FarmUpgradeProperty& property, int level) const {
    const auto* row = Row(property.values, farmLevelData.currentlvl);
    return row ? Entry(row->Value, level, FarmName, "value") : 0.0f;
}

float FarmData::GetValue(const FarmUpgradeProperty& property) const { return ValueAt(property, property.currentlvl); }

float FarmData::GetCost(const FarmUpgradeProperty& property) const {
    const auto* row = Row(cost, farmLevelData.currentlvl);
    return row ? Entry(row->Cost, property.currentlvl, FarmName, "cost") : 0.0f;
}

// Past the end of the list this repeats the last value: with {10, 15, 20} and level 2, index 3 is
// pulled back to 2 and gives 20.
float FarmData::NextPropertyLevelFloat(const FarmUpgradeProperty& property) const {
    return ValueAt(property, property.currentlvl + 1);
}

std::string FarmData::NextPropertyLevel(const FarmUpgradeProperty& property) const {
    return FloatText(NextPropertyLevelFloat(property));
}

std::string FarmData::NextPropertyLevelNotRounded(const FarmUpgradeProperty& property) const {
    return FloatText(NextPropertyLevelFloat(property));
}

// The sub-level count is kept, so the requirement is a running total: 10 with an increase of 15
// becomes 25. The price is multiplied instead, 100 becoming 200 with a multiplier of 2.
void FarmData::IncreaseFarmLevel() {
    farmUpgradeData.income.currentlvl = 0;
    farmUpgradeData.capacity.currentlvl = 0;
    ++farmLevelData.currentlvl;
    farmLevelData.subLevelRequiered += farmLevelData.subLevelRequieredIncrease;
    farmLevelData.upgradeCost *= farmLevelData.costMultiplier;
}
