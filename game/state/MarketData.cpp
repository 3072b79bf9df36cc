/*
 * Works out the level, value and price of the boosts of two markets and moves each market up a
 * level. Boost levels, their maxima and the market counters live in preferences, so the assets
 * hold design data and a few mirrored fields. A purchase raises the boost's level and the market's
 * sub-level together; a market level-up stores the new level, restarts the boosts and then raises
 * the sub-level requirement by their maxima. Payment and limit checks are left to the caller.
 */
#include "game/state/MarketData.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"

// The title is part of the key: renaming a boost leaves its stored level behind, and two boosts of
// one market with the same title would share one.
template <class Keys>
std::string MarketUpgradeProperty<Keys>::LevelKey() const { return PrefKey(Keys::boostLevel, Title); }
template <class Keys>
std::string MarketUpgradeProperty<Keys>::MaxLevelKey() const { return PrefKey(Keys::boostMax, Title); }
// Joins the same prefix and title as LevelKey(), but in PrefIntAt's reused buffer; the two must
// keep building the same key.
template <class Keys>
int MarketUpgradeProperty<Keys>::CurrentLevel() const { return PrefIntAt(Keys::boostLevel, Title, {}, 0); }
template <class Keys>
void MarketUpgradeProperty<Keys>::SetCurrentLevel(int level) { Prefs().SetInt(LevelKey(), level); }
template <class Keys>
int MarketUpgradeProperty<Keys>::MaxLevel() const { return PrefIntAt(Keys::boostMax, Title, {}, 10); }
template <class Keys>
void MarketUpgradeProperty<Keys>::SetMaxLevel(int level) { Prefs().SetInt(MaxLevelKey(), level); }

// Levels below 1 read the first entry; black market level 3 gives 35. Resets use the asset's own
// maxLvl instead.
template <class Keys>
int MarketUpgradeProperty<Keys>::GetMaxLevelsByMarketlevel(int marketLevel) {
    // Market levels past the fixed list read its last entry (content keeps the steps within it).
    const int index = engine::Math::Clamp(marketLevel, 1, static_cast<int>(Keys::maxLevels.size())) - 1;
    return Keys::maxLevels[static_cast<size_t>(index)];
}

template <class Keys>
float MarketUpgradeProperty<Keys>::StepAt(int marketLevel) const {
    if (marketLevel < 1 || static_cast<size_t>(marketLevel) > valueMultiplier.size()) return 0.0f;
    return valueMultiplier[static_cast<size_t>(marketLevel) - 1];
}

// With currentValue 100 and steps 1, 2, 3, market level 3 gives 100 + (1 + 2) x 20 = 160, as tier
// 2 has a maximum of 20.
template <class Keys>
float MarketUpgradeProperty<Keys>::CalculateBaseValue(int marketLevel) const {
    float value = currentValue;
    if (marketLevel < 2) return value;
    // Every earlier step counts with the maximum of tier m - 1, not with its own tier's maximum.
    const float tierMax = static_cast<float>(GetMaxLevelsByMarketlevel(marketLevel - 1));
    for (int i = 1; i <= marketLevel - 1; ++i) value += StepAt(i) * tierMax;
    return value;
}

template <class Keys>
float MarketUpgradeProperty<Keys>::CalculateCurrentValue() const {
    const int m = MarketLevels<Keys>::MarketLevel();
    // A market level the step table does not reach reads as the level itself.
    if (m < 1 || static_cast<size_t>(m) > valueMultiplier.size()) return static_cast<float>(m);
    // Only the present tier counts with the boost's real level: in that example, boost level 4
    // gives 160 + 3 x 4 = 172.
    return CalculateBaseValue(m) + StepAt(m) * static_cast<float>(CurrentLevel());
}

// The member bodies are in this unit, so both key sets are instantiated here to back the header's
// extern declarations; a further market needs a line in both places.
template struct MarketUpgradeProperty<BlackMarketKeys>;
template struct MarketUpgradeProperty<MiniRobotMarketKeys>;

template <class Keys>
int MarketLevels<Keys>::MarketLevel() { return Prefs().GetInt(Keys::marketLevel, 1); }
template <class Keys>
void MarketLevels<Keys>::SetMarketLevel(int level) { Prefs().SetInt(Keys::marketLevel, level); }
template <class Keys>
int MarketLevels<Keys>::SubLevel() { return Prefs().GetInt(Keys::marketSubLevel, 0); }
template <class Keys>
void MarketLevels<Keys>::SetSubLevel(int level) { Prefs().SetInt(Keys::marketSubLevel, level); }
template <class Keys>
int MarketLevels<Keys>::SubLevelRequiered() { return Prefs().GetInt(Keys::marketSubLevelRequiered, 50); }
template <class Keys>
void MarketLevels<Keys>::SetSubLevelRequiered(int level) { Prefs().SetInt(Keys::marketSubLevelRequiered, level); }

template struct MarketLevels<BlackMarketKeys>;
template struct MarketLevels<MiniRobotMarketKeys>;

namespace {

// Shared rules of the two market assets.
template <class Data, class Boost>
void Upgrade(Boost& boost) {
    // Writes preferences only and looks at neither cost nor maximum; the boost's currentlvl field
    // stays as it is.
    boost.SetCurrentLevel(boost.CurrentLevel() + 1);
    Data::Levels::SetSubLevel(Data::Levels::SubLevel() + 1);
}

template <class Boost>
void ResetBoost(Boost& boost, const std::vector<int>& maxLvl, int marketLevel) {
    // The level drops to 0 even when the table has no entry for this market level; only the
    // maximum is then left alone.
    boost.SetCurrentLevel(0);
    if (marketLevel < 1 || static_cast<size_t>(marketLevel) > maxLvl.size()) {
        engine::Log::Error("Market level " + std::to_string(marketLevel) + " has no maximum level for " +
                           boost.Title + "; maximum kept");
        return;
    }
    // Both copies are set because the black market's sum reads the field while IsPropertyMaxLevel
    // reads the preference.
    boost.maxlvl = maxLvl[static_cast<size_t>(marketLevel) - 1];
    boost.SetMaxLevel(boost.maxlvl);
}

// Within a tier the value grows by one fixed step per level, so adding the step gives the value
// after the next upgrade. Past the step table the step is 0 and the current value is shown.
template <class Boost>
std::string NextValue(const Boost& boost, int marketLevel, std::string_view format) {
    return FormatNumber(boost.CurrentValue() + boost.StepAt(marketLevel), format);
}

template <class Boost>
std::string NextValueNotRounded(const Boost& boost, int marketLevel) {
    const float next = boost.CurrentValue() + boost.StepAt(marketLevel);
    return FormatNumber(next, std::trunc(next) == next ? "F0" : "F1");
}

}  // namespace

float MarketPriceFactor(int marketLevel) {
    constexpr std::array<float, 5> factors = {1, 2, 5, 15, 25};
    if (marketLevel < 1 || marketLevel > 5) return 50.0f;
    return factors[static_cast<size_t>(marketLevel) - 1];
}

// --- black market ---

float BMData::Price(int marketLevel, int boostLevel) {
    // The + 1 makes boost level 0 cost the plain factor. At market level 3, boost level 1 gives 5
    // x 2^0.8 = 8.71, rounded to 9.
    const float raw = MarketPriceFactor(marketLevel) * std::pow(static_cast<float>(boostLevel + 1), 0.8f);
    return static_cast<float>(engine::Math::RoundToInt(raw));
}

void BMData::UpgradeProperty(BMUpgradeProperty& boost) { Upgrade<BMData>(boost); }
void BMData::IncreaseSubLevel() { Levels::SetSubLevel(Levels::SubLevel() + 1); }
float BMData::GetCost(const BMUpgradeProperty& boost) const {
    return Price(Levels::MarketLevel(), boost.CurrentLevel());
}
void BMData::ResetUpgradeProperty(BMUpgradeProperty& boost) { ResetBoost(boost, maxLvl, Levels::MarketLevel()); }

int BMData::SumPropertyLevels(const BMUpgradeProperty& boost) const {
    return boost.marquetLvlRequiere <= Levels::MarketLevel() ? boost.maxlvl : 0;
}

int BMData::GetSublevel() const {
    int sum = 0;
    for (const auto* boost : bmUpgradeData.All()) sum += SumPropertyLevels(*boost);
    return sum;
}

// The new market level is stored first because the resets read it, and the resets come before
// GetSublevel(), which sums the new maxima. Going from 1 to 2 with the default tables and all ten
// boosts open, the requirement becomes 50 + 10 x 20 = 250.
void BMData::IncreaseBMLevel() {
    const int level = Levels::MarketLevel() + 1;
    Levels::SetMarketLevel(level);
    bmLevelData.currentlvl = level;
    for (auto* boost : bmUpgradeData.All()) ResetUpgradeProperty(*boost);
    // The sub-level count is not reset, so the requirement accumulates.
    const int required = Levels::SubLevelRequiered() + GetSublevel();
    Levels::SetSubLevelRequiered(required);
    bmLevelData.subLevelRequiered = required;
    bmLevelData.upgradeCost *= bmLevelData.costMultiplier;
}

// Prices one further level of each boost, locked and maxed ones included: at market level 1 with
// all boosts at 0 it is 10 x 1 = 10.
float BMData::GetTotalPropertyPrice() const {
    float total = 0.0f;
    for (const auto* boost : bmUpgradeData.All()) total += GetCost(*boost);
    return total;
}

bool BMData::IsPropertyMaxLevel(const BMUpgradeProperty& boost) const {
    return boost.CurrentLevel() >= boost.MaxLevel();
}

std::string BMData::NextPropertyLevel(const BMUpgradeProperty& boost, std::string_view format) const {
    return NextValue(boost, Levels::MarketLevel(), format);
}

std::string BMData::NextPropertyLevelNotRounded(const BMUpgradeProperty& boost, std::string_view) const {
    return NextValueNotRounded(boost, Levels::MarketLevel());
}

// --- mini-robot market ---

float MRData::Price(int marketLevel, int boostLevel) {
    // The single-precision 0.8 widens to slightly more than 0.8; a plain double 0.8 could shift a
    // product across a whole number and change the floored price.
    constexpr double exponent = static_cast<double>(0.8f);
    const double raw = static_cast<double>(MarketPriceFactor(marketLevel)) * 1000.0 *
                       std::pow(static_cast<double>(boostLevel + 1), exponent);
    return static_cast<float>(std::floor(raw));
}

void MRData::UpgradeProperty(MRUpgradeProperty& boost) { Upgrade<MRData>(boost); }
void MRData::IncreaseSubLevel() { Levels::SetSubLevel(Levels::SubLevel() + 1); }
float MRData::GetCost(const MRUpgradeProperty& boost) const {
    return Price(Levels::MarketLevel(), boost.CurrentLevel());
}
void MRData::ResetUpgradeProperty(MRUpgradeProperty& boost) { ResetBoost(boost, maxLvl, Levels::MarketLevel()); }

// Unlike the black market, this sum reads each boost's stored maximum.
int MRData::SumPropertyLevels(const MRUpgradeProperty& boost) const {
    return boost.marquetLvlRequiere <= Levels::MarketLevel() ? boost.MaxLevel() : 0;
}

int MRData::GetSublevel() const {
    int sum = 0;
    for (const auto* boost : mrUpgradeData.All()) sum += SumPropertyLevels(*boost);
    return sum;
}

// The resets must come before GetSublevel() here too, as it reads the maxima they store. From
// level 1 to 2 with default tables and all eight boosts open, the requirement becomes 50 + 8 x 20
// = 210.
void MRData::IncreaseMRLevel() {
    const int level = Levels::MarketLevel() + 1;
    Levels::SetMarketLevel(level);
    mrLevelData.currentlvl = level;
    auto& d = mrUpgradeData;
    // The same eight boosts as All(), in another order; a boost added to MRUpgradeData must be
    // listed here too, or it keeps its old level and maximum.
    for (auto* boost : {&d.speed, &d.damage, &d.speedboost, &d.damageboost, &d.firerate, &d.firerateboost, &d.push,
                        &d.capacity}) {
        ResetUpgradeProperty(*boost);
    }
    const int required = Levels::SubLevelRequiered() + GetSublevel();
    Levels::SetSubLevelRequiered(required);
    mrLevelData.subLevelRequiered = required;
    mrLevelData.upgradeCost *= mrLevelData.costMultiplier;
}

float MRData::GetTotalPropertyPrice() const {
    float total = 0.0f;
    for (const auto* boost : mrUpgradeData.All()) total += GetCost(*boost);
    return total;
}

bool MRData::IsPropertyMaxLevel(const MRUpgradeProperty& boost) const {
    return boost.CurrentLevel() >= boost.MaxLevel();
}

std::string MRData::NextPropertyLevel(const MRUpgradeProperty& boost, std::string_view format) const {
    return NextValue(boost, Levels::MarketLevel(), format);
}

std::string MRData::NextPropertyLevelNotRounded(const MRUpgradeProperty& boost, std::string_view) const {
    return NextValueNotRounded(boost, Levels::MarketLevel());
}
