#pragma once
#include <functional>
#include <string>
#include <vector>

#include "library/core/MonoSingleton.h"

enum class HapticTypes { Selection = 0, Success = 1, Warning = 2, Failure = 3, LightImpact = 4, MediumImpact = 5, HeavyImpact = 6 };

// A vibration: durations in ms alternating pause and pulse (starting with a pause), strengths 0..255.
struct HapticPattern {
    std::vector<int> durations;
    std::vector<int> strengths;
    friend bool operator==(const HapticPattern&, const HapticPattern&) = default;
};

// The haptic entry point of every menu and game event. Acts only while "_HapticsOn" is 1.
class HapticManager : public TolvaneLibrary::Core::MonoSingleton<HapticManager> {
public:
    static void Haptic(HapticTypes type);
    static HapticPattern PatternOf(HapticTypes type);

    // Where a pattern goes besides the record; by default the gamepad's rumble, when there is one.
    using Output = std::function<void(HapticTypes, const HapticPattern&)>;
    static void SetOutput(Output output);
    static void UseGamepadRumble();
    // Plays a pattern on the gamepad's rumble motor when there is one.
    static void Rumble(const HapticPattern& pattern);
    struct Played {
        HapticTypes type;
        HapticPattern pattern;
    };
    static const std::vector<Played>& Recorded();
    static void ClearRecorded();

private:
    engine::Routine PlayPattern(HapticPattern pattern);
};
