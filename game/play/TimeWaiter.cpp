/*
 * Alternates between a round of enemies and a countdown. Start restores both from the preferences,
 * CheckRound spawns what the round still lacks or opens the countdown, and AddCondition opens it
 * on the last kill. When Update has run the time down, EndRound resets and saves the state and
 * calls CheckRound for the next round.
 */
#include "game/play/TimeWaiter.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "game/play/RatSpawner.h"
#include "game/state/Prefs.h"
#include "game/state/services/CoinsRewardInternet.h"

void TimeWaiter::Start() {
    if (Prefs().HasKey(keyToSave)) {
        timeLeft = Prefs().GetFloat(keyToSave);
    } else {
        timeLeft = timeToWait;
        Prefs().SetFloat(keyToSave, timeToWait);
    }
    condition = Prefs().GetInt(ConditionKey(), 0);
    if (CoinsRewardInternet* clock = CoinsRewardInternet::Instance())
        clock->OnCalculationFinshed.Subscribe(*this, [this] { RemoveTime(); });
    CheckRound();
}

void TimeWaiter::CheckRound() {
    // Saved kills count towards the round: with nbrToKill at 5 and 3 kills stored, only 2 enemies
    // spawn.
    const int missing = nbrToKill - condition;
    if (missing > 0) {
        ShowDisplay(false);
        RatSpawner* spawner = GetComponent<RatSpawner>();
        for (int i = 0; spawner && i < missing; ++i) spawner->SpawnOne(0);
    } else {
        timeActive = true;
        ShowDisplay(true);
    }
}

void TimeWaiter::AddCondition() {
    ++condition;
    if (nbrToKill - condition <= 0) {
        timeActive = true;
        ShowDisplay(true);
    }
    Prefs().SetInt(ConditionKey(), condition);
}

void TimeWaiter::Update() {
    if (!timeActive) return;
    timeLeft -= engine::Time::deltaTime();
    if (timeLeft <= 0) EndRound();
    if (!timeText) return;
    timeText->SetText(FormatTime(timeLeft));
}

void TimeWaiter::EndRound() {
    timeActive = false;
    condition = 0;
    timeLeft = timeToWait;
    ShowDisplay(false);
    Prefs().SetFloat(keyToSave, timeLeft);
    Prefs().SetInt(ConditionKey(), 0);
    // Needs the kill count already at 0, or the finished round would count as complete again.
    CheckRound();
}

void TimeWaiter::RemoveTime() {
    // Time away shortens only a running countdown. If it takes timeLeft below zero, the next
    // Update ends the countdown.
    if (timeActive) timeLeft -= Prefs().GetFloat("TimeSincePaused");
}

void TimeWaiter::OnApplicationPause(bool paused) {
    if (paused) Prefs().SetFloat(keyToSave, timeLeft);
}

void TimeWaiter::OnApplicationQuit() { Prefs().SetFloat(keyToSave, timeLeft); }

void TimeWaiter::ShowDisplay(bool show) {
    if (TimeObject) TimeObject->SetActive(show);
}

std::string TimeWaiter::FormatTime(float seconds) {
    // Whole milliseconds first, as a time span does, then its components.
    const long long ms = std::llround(static_cast<double>(seconds) * 1000.0);
    // Rounding came first, so 59.9996 s reads 00:01:00. Whole days drop out below: 90000 s is 25
    // hours and reads 01:00:00.
    const long long totalSeconds = ms / 1000;
    const long long hours = (totalSeconds / 3600) % 24, minutes = (totalSeconds / 60) % 60, secs = totalSeconds % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, secs);
    return text;
}
