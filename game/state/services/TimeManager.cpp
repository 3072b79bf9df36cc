#include "game/state/services/TimeManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/state/DataManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/DesignEvents.h"

namespace {
// No decimals, rounded to nearest, culture-invariant.
std::string Whole(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}
}  // namespace

void TimeManager::Awake() {
    Load();
    // Every save carries the counters, so a killed session keeps its play time up to that save.
    DataManager::Saving().Subscribe(this, &TimeManager::WriteKeys);
}

void TimeManager::Start() {
    if (!Prefs().HasKey(TotalTimeKey)) SendReport();
}

void TimeManager::Update() { Count(engine::Time::deltaTime()); }

void TimeManager::Count(float dt) {
    sessionTime += dt;
    eventTimer += dt;
    // Subtracting keeps the remainder, so reports stay on whole minutes; one report per frame at most.
    if (eventTimer >= reportInterval) {
        SendReport();
        eventTimer -= reportInterval;
    }
}

void TimeManager::SendReport() const {
    const std::string seconds = Whole(sessionTime);
    const std::string minutes = Whole(sessionTime / 60.0);
    DesignEvents::Send("Total play time in seconds:" + seconds, 0);
    DesignEvents::Send("Total play time in minutes:" + minutes, 0);
    engine::Log::Info("Sending time event. Total play time in seconds: " + seconds + " seconds.");
    engine::Log::Info("\xE2\x89\x88 Total play time in minutes: " + minutes + " minutes.");
}

void TimeManager::OnApplicationPause(bool paused) {
    if (paused)
        Store();
    else
        Load();
}

void TimeManager::OnApplicationQuit() { Store(); }
void TimeManager::OnDisable() { Store(); }

void TimeManager::WriteKeys() {
    Prefs().SetFloat(TotalTimeKey, static_cast<float>(sessionTime));
    Prefs().SetFloat(EventTimeKey, static_cast<float>(eventTimer));
}

void TimeManager::Store() {
    WriteKeys();
    Prefs().Save();
}

void TimeManager::Load() {
    sessionTime = Prefs().GetFloat(TotalTimeKey, 0);
    eventTimer = Prefs().GetFloat(EventTimeKey, 0);
}
