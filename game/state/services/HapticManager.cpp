/*
 * Turns a haptic type into a pause-and-pulse pattern, records it and passes it to one replaceable
 * output. Haptic is the gate: it checks the range and the player's switch before anything is
 * recorded or played. The default output leads to Rumble, which runs PlayPattern as a coroutine on
 * the scene's manager, or sends a single pulse when no active manager exists.
 */
#include "game/state/services/HapticManager.h"

#include <algorithm>
#include <array>

#include "game/state/DataManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/GamepadRumble.h"

namespace {

HapticManager::Output& CurrentOutput() {
    static HapticManager::Output output = [](HapticTypes, const HapticPattern& pattern) {
        HapticManager::Rumble(pattern);
    };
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
        // Reads as pairs: no pause, 20 ms at strength 40, then a 20 ms pause and 80 ms at 255.
        case HapticTypes::Success: return {{0, 20, 20, 80}, {0, 40, 0, 255}};
        case HapticTypes::Warning: return {{0, 80, 20, 40}, {0, 255, 0, 120}};
        case HapticTypes::Failure: return {{0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}};
    }
    return {};
}

void HapticManager::Haptic(HapticTypes type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value > 6 || !HapticsOn()) return;
    // Built once: a pulse per shot must not allocate.
    static const std::array<HapticPattern, 7> patterns = [] {
        std::array<HapticPattern, 7> all;
        // The index is the enum's value, so a new type needs the array size, this loop and the
        // range check above widened together.
        for (int i = 0; i < 7; ++i) all[static_cast<size_t>(i)] = PatternOf(static_cast<HapticTypes>(i));
        return all;
    }();
    const HapticPattern& pattern = patterns[static_cast<size_t>(value)];
    auto& played = Log();
    // With 64 records kept, the 65th event drops the first and lands at the back, so the order
    // stays oldest to newest.
    if (played.size() >= kKeptRecords) {
        // The oldest record's slot is reused, its buffers with it.
        std::rotate(played.begin(), played.begin() + 1, played.end());
        played.back().type = type;
        played.back().pattern = pattern;
    } else {
        played.push_back({type, pattern});
    }
    // An empty output leaves the event recorded but not played.
    if (CurrentOutput()) CurrentOutput()(type, pattern);
}

void HapticManager::SetOutput(Output output) { CurrentOutput() = std::move(output); }

void HapticManager::UseGamepadRumble() {
    SetOutput([](HapticTypes, const HapticPattern& pattern) { Rumble(pattern); });
}

void HapticManager::Rumble(const HapticPattern& pattern) {
    if (!GamepadRumble::Available()) return;
    // The pauses need a clock: the manager in the scene plays the whole pattern, else the first pulse.
    if (HapticManager* manager = Instance(); manager && manager->isActiveAndEnabled()) {
        manager->StartCoroutine(manager->PlayPattern(pattern));
        return;
    }
    // Index 0 is the leading pause, so the first pulse sits at index 1.
    if (pattern.durations.size() >= 2) GamepadRumble::Pulse(pattern.strengths[1], pattern.durations[1]);
}

// The pattern is taken by value because the coroutine outlives the caller's reference between
// waits.
engine::Routine HapticManager::PlayPattern(HapticPattern pattern) {
    for (std::size_t i = 0; i + 1 < pattern.durations.size(); i += 2) {
        if (pattern.durations[i] > 0) co_await engine::WaitForSecondsRealtime(pattern.durations[i] / 1000.0f);
        GamepadRumble::Pulse(pattern.strengths[i + 1], pattern.durations[i + 1]);
        // Pulse returns at once, so the pulse's own length is waited out before the next pair
        // begins.
        co_await engine::WaitForSecondsRealtime(pattern.durations[i + 1] / 1000.0f);
    }
}
const std::vector<HapticManager::Played>& HapticManager::Recorded() { return Log(); }
void HapticManager::ClearRecorded() { Log().clear(); }
