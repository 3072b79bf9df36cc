/*
 * Keeps one tally of a run's fights for the whole process; the adders ignore invalid species,
 * counts below one and damage that is not finite and positive.
 */
#include "game/play/CombatStats.h"

#include <cmath>
#include <numeric>

#include "game/play/RatAi.h"

// The header only declares eRat, so its array size is checked here, where the real count is known.
static_assert(CombatStats::speciesCount == eRatCount);

CombatStats& CombatStats::Current() {
    static CombatStats stats;
    return stats;
}

void CombatStats::AddKill(eRat rat) {
    if (IsValid(rat)) ++killsBySpecies[static_cast<size_t>(rat)];
}

void CombatStats::AddShots(int count) {
    if (count > 0) shots += count;
}

void CombatStats::AddDamage(float amount) {
    if (std::isfinite(amount) && amount > 0) damage += amount;
}

int CombatStats::kills(eRat rat) const { return IsValid(rat) ? killsBySpecies[static_cast<size_t>(rat)] : 0; }

int CombatStats::totalKills() const { return std::accumulate(killsBySpecies.begin(), killsBySpecies.end(), 0); }
