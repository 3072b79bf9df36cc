#pragma once
#include <array>
#include <cstdint>

enum class eRat : int32_t;

// What this run's fights did, for the run report: kills by species, the robot's shots and the damage
// enemies took while alive. Not saved.
class CombatStats {
public:
    static constexpr int speciesCount = 74;

    static CombatStats& Current();

    void AddKill(eRat rat);
    void AddShots(int count);
    void AddDamage(float amount);
    void Reset() { *this = CombatStats{}; }

    int kills(eRat rat) const;
    int totalKills() const;
    int64_t shotsFired() const { return shots; }
    double damageDealt() const { return damage; }

private:
    std::array<int, speciesCount> killsBySpecies{};
    int64_t shots = 0;
    double damage = 0;  // a long run's sum stays exact past float's 2^24
};
