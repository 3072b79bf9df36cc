#pragma once

// What this run did in the arena and at the rats chest, for the run report. Not saved.
class ArenaStats {
public:
    static ArenaStats& Current() {
        static ArenaStats stats;
        return stats;
    }

    void AddRun() { ++runs; }
    void AddWaveWon() { ++waves; }
    void AddChestClaim() { ++claims; }
    void Reset() { *this = ArenaStats{}; }

    int arenaRuns() const { return runs; }
    int wavesWon() const { return waves; }
    int ratsChestClaims() const { return claims; }

private:
    int runs = 0;
    int waves = 0;
    int claims = 0;
};
