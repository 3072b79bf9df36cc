#include "game/state/services/HapticManager.h"

#include "game/state/DataManager.h"
#include "game/state/Prefs.h"

namespace {

HapticManager::Output& CurrentOutput() {
    static HapticManager::Output output;
    return output;
}

std::vector<HapticManager::Played>& Log() {
    static std::vector<HapticManager::Played> played;
    return played;
}

constexpr std::size_t kKeptRecords = 64;

bool HapticsOn() {
    // The storage manager owns the switch; before it exists the stored value still decides.
    if (const StorageManager* storage = StorageManager::Instance()) return storage->HapticsOn();
    return Prefs().GetInt("_HapticsOn", 1) == 1;
}

}  // namespace

HapticPattern HapticManager::PatternOf(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
        case HapticTypes::LightImpact: return {{0, 20}, {0, 40}};
        case HapticTypes::MediumImpact: return {{0, 40}, {0, 120}};
        case HapticTypes::HeavyImpact: return {{0, 80}, {0, 255}};
        case HapticTypes::Success: return {{0, 20, 20, 80}, {0, 40, 0, 255}};
        case HapticTypes::Warning: return {{0, 80, 20, 40}, {0, 255, 0, 120}};
        case HapticTypes::Failure: return {{0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}};
    }
    return {};
}

void HapticManager::Haptic(HapticTypes type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value > 6 || !HapticsOn()) return;
    const HapticPattern pattern = PatternOf(type);
    auto& played = Log();
    if (played.size() >= kKeptRecords) played.erase(played.begin());
    played.push_back({type, pattern});
    if (CurrentOutput()) CurrentOutput()(type, pattern);
}

void HapticManager::SetOutput(Output output) { CurrentOutput() = std::move(output); }
const std::vector<HapticManager::Played>& HapticManager::Recorded() { return Log(); }
void HapticManager::ClearRecorded() { Log().clear(); }
