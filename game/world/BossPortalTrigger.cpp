/*
 * Runs a boss trip from the gauge to the verdict: standing in the trigger leads to the teleport,
 * then to the arrival callback and the end of the transition. The entry portal hands its return
 * point, spawner and itself to the return portal, which later reports a kill back to it through
 * `portalBack`. Kill count, cooldown and fight result therefore live on the entry portal, and the
 * return portal skips that logic. Count and remaining time are stored in Prefs under keys built
 * from `keyToSave`, which must differ between entry portals.
 */
#include "game/world/BossPortalTrigger.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/play/CameraController.h"
#include "game/play/MovementController.h"
#include "game/play/RatSpawner.h"
#include "game/state/GameData.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/DesignEvents.h"
#include "game/world/BossManager.h"
#include "game/world/NarrativeManager.h"

namespace {

void Progression(hoplark::LevelStatus status, const std::string& key) {
    DesignEvents::Progression(status, "Boss" + key, -1);
}

void CameraViewZero() {
    if (CameraController* camera = CameraController::Instance()) camera->SetCamView(0);
}

const char* PortalTypeName(PortalType type) { return type == PortalType::PortalTo ? "PortalTo" : "PortalBack"; }

}  // namespace

void BossPortalTrigger::Start() {
    if (!IsPortalTo()) return;
    if (Prefs().HasKey(keyToSave)) {
        timeLeft = Prefs().GetFloat(keyToSave);
    } else {
        timeLeft = timeToWait;
        Prefs().SetFloat(keyToSave, timeToWait);
    }
    // The stored count has to be loaded before CheckStatus, which decides from it whether the
    // portal opens or resumes its cooldown.
    condition = Prefs().GetInt(ConditionKey(), 0);
    if (CoinsRewardInternet* clock = CoinsRewardInternet::Instance())
        clock->OnCalculationFinshed.Subscribe(*this, [this] { RemoveOfflineTime(); });
    CheckStatus();
}

void BossPortalTrigger::CheckStatus() {
    if (!IsPortalTo()) return;
    const bool logged = portalIndex == 2;
    if (logged) engine::Log::Info("PORTAL 1");
    const GameManager* hub = GameManager::Instance();
    const GameData* data = hub ? hub->GetGameData() : nullptr;
    const int level = data ? data->CurrentLevel() : 0;
    // The level gate comes first and starts no timer: portal 3 stays closed at level 1 (2 < 3) and
    // passes at level 2. Without game data the level counts as 0, so portals up to index 1 still
    // pass.
    if (level + 1 < portalIndex) {
        if (logged) engine::Log::Info("PORTAL 2");
        ActivePortal(false, false);
    } else if (nbrToKill - condition > 0) {
        if (logged) engine::Log::Info("PORTAL 4");
        ActivePortal(true, true);
    } else {
        if (logged) engine::Log::Info("PORTAL 3");
        timeActive = true;
        ActivePortal(false, true);
    }
}

// `timeRelated` matters only when closing: it starts the countdown and shows the timer, while a
// portal closed by level shows none. Opening hides the timer but leaves `timeActive` alone, so the
// caller has to clear it.
void BossPortalTrigger::ActivePortal(bool active, bool timeRelated) {
    engine::Collider* trigger = GetComponent<engine::Collider>();
    if (active) {
        if (TimeObject) TimeObject->SetActive(false);
        if (Portal) Portal->SetActive(true);
        if (trigger) trigger->SetEnabled(true);
        return;
    }
    if (timeRelated && IsPortalTo()) {
        timeActive = true;
        if (TimeObject) TimeObject->SetActive(true);
    }
    if (Portal) Portal->SetActive(false);
    if (trigger) trigger->SetEnabled(false);
}

void BossPortalTrigger::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag("Player") || triggerActivated) return;
    currTime += engine::Time::deltaTime();
    if (currTime >= timeToActivate) {
        // Blocks a second teleport while the robot still stands here; leaving the trigger or the
        // end of the transition lifts it.
        triggerActivated = true;
        ShowGauge(false, 1);
        Teleport();
        return;
    }
    ShowGauge(true, timeToActivate > 0 ? currTime / timeToActivate : 1);
}

void BossPortalTrigger::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    ShowGauge(false, 0);
    triggerActivated = false;
    currTime = 0;
}

void BossPortalTrigger::ShowGauge(bool show, float fill) {
    if (engine::Image* gauge = ProgressFill.Get()) gauge->fillAmount = fill;
    if (ProgressImage) ProgressImage->SetActive(show);
}

void BossPortalTrigger::Teleport() {
    BossManager* bosses = BossManager::Instance();
    // Clearing comes before SpawnOne below, so it cannot touch the rat spawned for this fight.
    if (bosses) bosses->ResetsSpawners();
    DesignEvents::Send("TeleportToBoss:" + keyToSave + ":" + PortalTypeName(portalType), 0);
    const bool goingIn = IsPortalTo();
    if (goingIn) {
        // A kill of an earlier fight (then a death inside, or a round of several kills) must not count
        // as this fight's.
        bossDefeated = false;
        if (bosses) bosses->GoToBoss();
        if (RatSpawner* spawner = _ratSpawner.Get()) spawner->SpawnOne(0);
        // The return portal is set up anew on each trip in, so one return portal can serve several
        // entry portals and still lead back to the right one.
        if (BossPortalTrigger* back = portalBack.Get()) {
            back->teleportationPos = returnPos;
            back->_ratSpawner = _ratSpawner;
            back->portalBack = engine::Handle<BossPortalTrigger>(this);
        }
        Progression(hoplark::LevelStatus::Start, keyToSave);
    } else {
        if (bosses) bosses->GoBack();
        // The kill is counted and saved before the teleport starts; the result is reported at the
        // end of the transition, by CheckIsBossDead.
        if (BossPortalTrigger* sender = portalBack.Get(); sender && sender->bossDefeated) sender->AddCondition();
    }
    GameManager* hub = GameManager::Instance();
    if (!hub) {
        engine::Log::Warning("BossPortalTrigger '" + keyToSave + "': no game manager for the teleport");
        return;
    }
    hub->TeleportTo(
        teleportationPos.Get(), [this, goingIn] { OnArrival(goingIn); }, [this] { OnTransitionEnd(); });
}

void BossPortalTrigger::OnArrival(bool goingIn) {
    GameManager* hub = GameManager::Instance();
    const engine::Transform* destination = teleportationPos.Get();
    if (MovementController* movement = MovementController::Instance(); movement && destination && hub) {
        const engine::GameObject* robot = hub->Player.Get();
        movement->SetTarget(destination->position(),
                            robot ? robot->transform()->rotation() : engine::Math::Identity());
    }
    CameraViewZero();
    if (hub) hub->ActivateBossZone(goingIn);
}

// Rearms the portal, then splits by direction: a return portal has its sender settle the fight,
// while an entry portal moves the story on if it waits at the arrival step.
void BossPortalTrigger::OnTransitionEnd() {
    engine::Log::Info("animFinished");
    CameraViewZero();
    triggerActivated = false;
    currTime = 0;
    if (!IsPortalTo()) {
        if (BossPortalTrigger* sender = portalBack.Get()) sender->CheckIsBossDead();
        return;
    }
    if (NarrativeManager* director = NarrativeManager::Instance(); director && director->step == narrativeStepOnArrival)
        director->CheckStep();
}

// Counts one won fight of the round. With `nbrToKill` 2, the first leaves 1 and the portal stays
// open; the second leaves 0, closes it and starts the cooldown. The count is saved in both cases,
// so a round survives a restart.
void BossPortalTrigger::AddCondition() {
    if (!IsPortalTo()) return;
    ++condition;
    if (nbrToKill - condition <= 0) {
        timeActive = true;
        bossDefeated = true;
        ActivePortal(false, true);
    }
    Prefs().SetInt(ConditionKey(), condition);
}

// Judges the single fight, not the round: a kill reports Complete and counts as a win even if more
// kills are needed before the cooldown.
void BossPortalTrigger::CheckIsBossDead() {
    DesignEvents::Send("BossDefeated:" + keyToSave + ":" + (bossDefeated ? "True" : "False"), 0);
    if (!bossDefeated) {
        Progression(hoplark::LevelStatus::Fail, keyToSave);
        return;
    }
    Progression(hoplark::LevelStatus::Complete, keyToSave);
    Prefs().SetInt("firstBossDie", 1);
    if (BossManager* bosses = BossManager::Instance()) bosses->CountWin();
    const GameManager* hub = GameManager::Instance();
    const GameData* data = hub ? hub->GetGameData() : nullptr;
    // An index outside the area list counts as locked, which also keeps the list access in bounds.
    // Missing data counts as locked too, but the next check then unlocks nothing.
    const bool locked = !data || portalIndex < 0 || static_cast<size_t>(portalIndex) >= data->areas.size() ||
                        data->areas[static_cast<size_t>(portalIndex)].locked;
    if (data && locked)
        if (NarrativeManager* director = NarrativeManager::Instance()) director->UnlockArea(portalIndex);
}

void BossPortalTrigger::Update() {
    if (!IsPortalTo() || !timeActive) return;
    timeLeft -= engine::Time::deltaTime();
    if (timeLeft <= 0) {
        EndCooldown();
        return;
    }
    if (engine::Text* text = timeText.Get()) text->SetText(FormatTime(timeLeft));
}

// The count has to be back at 0 before CheckStatus runs, or it would start the cooldown again.
// CheckStatus comes last because its level gate may close the portal just opened.
void BossPortalTrigger::EndCooldown() {
    timeActive = false;
    condition = 0;
    timeLeft = timeToWait;
    bossDefeated = false;
    ActivePortal(true, true);
    Prefs().SetFloat(keyToSave, timeLeft);
    Prefs().SetInt(ConditionKey(), 0);
    CheckStatus();
}

void BossPortalTrigger::RemoveOfflineTime() {
    // A clock that went back (or a stamp newer than the server's answer) reads as negative time away:
    // it must not lengthen the cooldown.
    const float away = Prefs().GetFloat("TimeSincePaused");
    // The result may drop below zero: 300 s left and 500 s away give -200, and the next Update
    // ends the cooldown. A portal that is not cooling down keeps its full wait.
    if (IsPortalTo() && timeActive && away > 0) timeLeft -= away;
}

void BossPortalTrigger::OnApplicationPause(bool paused) {
    // The running countdown is written only on pause and on quit, not each frame.
    if (paused && IsPortalTo()) Prefs().SetFloat(keyToSave, timeLeft);
}

void BossPortalTrigger::OnApplicationQuit() {
    if (IsPortalTo()) Prefs().SetFloat(keyToSave, timeLeft);
}

std::string BossPortalTrigger::FormatTime(float seconds) {
    // Rounds to milliseconds first, then cuts to whole seconds, so 59.9996 reads as 01:00 but
    // 59.999 as 00:59. The minutes wrap at the hour: 3725 s is 62 min 5 s and shows 02:05.
    const long long totalSeconds = std::llround(static_cast<double>(seconds) * 1000.0) / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (totalSeconds / 60) % 60, totalSeconds % 60);
    return text;
}
