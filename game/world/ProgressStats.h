#pragma once
#include <cstdint>

// What this run's progression did, for the run report: pickups the robot took, money banked from its
// stack and pay points it completed. Not saved.
class ProgressStats {
public:
    static ProgressStats& Current();

    void AddPickup() { ++pickups; }
    void AddBanked(int64_t money) {
        if (money > 0) banked += money;
    }
    void AddPayPoint() { ++payPoints; }
    void Reset() { *this = ProgressStats{}; }

    int64_t pickupsCollected() const { return pickups; }
    int64_t moneyBanked() const { return banked; }
    int payPointsCompleted() const { return payPoints; }

private:
    int64_t pickups = 0;
    int64_t banked = 0;
    int payPoints = 0;
};
