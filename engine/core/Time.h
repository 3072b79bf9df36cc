#pragma once
#include <cstdint>

namespace engine {

// Frame timing as the game reads it. Values belong to the running Runtime.
class Time {
public:
    static float deltaTime();          // scaled, capped at maximumDeltaTime; fixedDeltaTime inside fixed steps
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();               // scaled time at the start of this frame (fixed time in fixed steps)
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    static bool inFixedTimeStep();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static double realtimeAsDouble();

    static constexpr float maximumDeltaTime = 1.0f / 3.0f;
};

struct TimeState {
    double time = 0;            // scaled
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtime = 0;        // advanced by the real clock in window mode, by dt headless
    double fixedAccumulator = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    int frameCount = 0;
    bool inFixedStep = false;

    // Game time as the running callback sees it: the fixed-step time inside fixed steps.
    double Now() const { return inFixedStep ? fixedTime : time; }
};

}  // namespace engine
