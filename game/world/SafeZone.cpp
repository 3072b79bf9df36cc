/*
 * Turns trigger contacts into the zone's effects, telling the robot ("Player") and a mini bot
 * ("Range") apart by collider tag. Entering stops the weapon and sets the flags other systems
 * read, staying heals and banks, and leaving allows firing again and re-arms the drop latches.
 * Update only advances two timers, which Heal spends while the robot stays inside. The open state
 * is a cached copy of a Prefs key that the pay point writes, so it is read at Start and again
 * after an opening.
 */
#include "game/world/SafeZone.h"
#include "game/ui/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/play/MiniBot.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/play/RobotController.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/world/ArrowSafeZone.h"
#include "game/world/TutorialManager.h"
#include "library/core/BehaviourExtensions.h"

using TolvaneLibrary::Core::BehaviourExtensions;

void SafeZone::Start() {
    playerst = PlayerStates::Instance();
    ReadUnlocked();
}

// A zone with pay point index 3 is open when the key "SafeZoneUnlocked3" exists; the stored value
// itself is not looked at.
void SafeZone::ReadUnlocked() {
    // Without a pay point in front of it a zone is open and has no number.
    const SafeZoneUnlock* payPoint = safeZoneUnlock.Get();
    safeZoneIndex = payPoint ? payPoint->safezoneIndex : 0;
    safeZoneUnlocked = !payPoint || Prefs().HasKey(SafeZoneUnlock::UnlockedKey(safeZoneIndex));
}

// The timers also run while the robot is outside, so the first contact after a long absence can
// heal at once.
void SafeZone::Update() {
    const float dt = engine::Time::deltaTime();
    timer += dt;
    timerShield += dt;
}

void SafeZone::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    // Walking into a zone that is still marked locked opens it through its pay point. That call
    // leaves the key in Prefs, so the cached flag has to be read again afterwards.
    if (!safeZoneUnlocked)
        if (SafeZoneUnlock* payPoint = safeZoneUnlock.Get()) {
            payPoint->OnunlockEventDelayed();
            ReadUnlocked();
        }
    if (GameManager* hub = GameManager::Instance()) hub->OnSafeZoneEnter.Invoke();
    if (RobotController* robot = RobotController::Instance()) robot->ResetLegs();
    if (WeaponManager* weapon = WeaponManager::Instance()) {
        weapon->canAttack = false;
        weapon->StopShooting();
    }
    if (PlayerStates* vitals = playerst.Get()) vitals->isInSafeZone = true;
    if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->DropMeatToCollect();
    if (respawnPos)
        if (GameManager* hub = GameManager::Instance()) hub->SetRespawnPos(respawnPos.Get());
    // Covers arriving while the tutorial already waits for this step; a robot that is inside when
    // the step begins is handled by Checkstep itself, through isInSafeZone.
    if (TutorialManager* tuto = TutorialManager::Instance(); tuto && tuto->currTutoStep == TutorialManager::safeZoneStep)
        tuto->Checkstep();
    if (safeZoneIndex > 0)
        if (ArrowSafeZone* arrow = ArrowSafeZone::Instance()) {
            arrow->isActive = true;
            arrow->canActive = true;
        }
    Save();
}

void SafeZone::OnTriggerStay(engine::Collider& other) {
    if (other.CompareTag("Range")) {
        if (minibotDropped) return;
        MiniBot* bot = other.gameObject()->GetComponent<MiniBot>();
        if (!bot || !bot->HasStock()) return;
        // Latched only once a bot with stock is found, so an empty one is checked again on later
        // contacts. A "Range" exit re-arms it.
        minibotDropped = true;
        bot->DropToCollectInstant(bot->transform(), true);
        return;
    }
    if (!other.CompareTag("Player")) return;
    Heal();
    ResourcesManager* wallet = ResourcesManager::Instance();
    // One drop per visit: a stack picked up after it waits until the robot has left and come back,
    // while entering with nothing carried leaves the drop available.
    if (wallet && wallet->currentTargetIndex > 0 && !dropped) {
        dropped = true;
        wallet->DropToCollectInstant(other.transform(), true);
    }
}

void SafeZone::Heal() {
    PlayerStates* vitals = playerst.Get();
    const GameManager* hub = GameManager::Instance();
    const Robot* robot = hub ? hub->LoadEquipedRobot() : nullptr;
    const PlayerData* player = hub ? hub->GetPlayerData() : nullptr;
    if (!vitals || !robot || !player) return;
    const RobotData& stats = robot->robotData;
    // A heal resets the timer to zero and drops the surplus: with a rate of 2 and a timer at 7,
    // one heal happens now and the next 2 seconds later. At full health the timer keeps growing,
    // so later damage is answered at once.
    if (timer >= stats.health.rate && !vitals->IsMaxHealth()) {
        vitals->Heal(player->playerData.healthRegeneration.currentValue() + stats.health.valuePerRate);
        timer = 0;
    }
    if (timerShield >= stats.shield.rate && !vitals->IsMaxShield()) {
        vitals->HeaShield(player->playerData.shieldRegeneration.currentValue() + stats.shield.valuePerRate);
        timerShield = 0;
    }
}

void SafeZone::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Range")) {
        minibotDropped = false;
        return;
    }
    if (!other.CompareTag("Player")) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowGift();
    if (WeaponManager* weapon = WeaponManager::Instance()) weapon->canAttack = true;
    dropped = false;
    engine::Log::Info("Triggeractive");
    BehaviourExtensions::Invoke(this, [] { engine::Log::Info("Triggeractive-true"); }, triggerActiveDelay);
    if (PlayerStates* vitals = playerst.Get()) vitals->isInSafeZone = false;
    Save();
}

void SafeZone::Save() {
    if (DataManager* save = DataManager::Instance()) save->SaveData();
}
