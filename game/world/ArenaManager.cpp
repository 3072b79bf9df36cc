/*
 * Runs the arena: tickets and their refill clock, waves of enemies, rewards, and the way in and
 * out. ActiveArena covers the screen and switches the run on or off beneath it. Each wave then
 * goes through the info panel, the power-up panel and StartGameplay, which fills a queue that
 * Update empties over several frames. OnRatDied counts kills until WaveFinished moves to the next
 * wave or ends the run. Death leads to the reward list, and claiming it pays out and leaves. The
 * wave number passes between these steps through Prefs, so it must be stored before the next wave
 * starts.
 */
#include "game/world/ArenaManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/physics/Collider.h"
#include "game/play/MiniRobotsManager.h"
#include "game/play/NightModeManager.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/play/WeaponManager.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/state/services/LocalizationService.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/ui/IAPManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ArenaStats.h"
#include "game/world/NarrativeManager.h"
#include "game/world/QuestManager.h"
#include "game/world/SafeZone.h"
#include "library/core/BehaviourExtensions.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::BehaviourExtensions;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

constexpr const char* waveKey = "CurrentWave";
constexpr const char* ticketsKey = "arenaTickets";

// A length below zero becomes 0, so callers can use the result directly as a delay.
float ClipLength(const engine::GameObject* go, const std::string& clip) {
    const engine::Animator* animator = go ? go->GetComponent<engine::Animator>() : nullptr;
    return std::max(0.0f, UIManager::GetAnimationClipLength(animator, clip));
}

void PlayClip(const engine::GameObject* go, const std::string& clip) {
    if (engine::Animator* animator = go ? go->GetComponent<engine::Animator>() : nullptr) animator->Play(clip);
}

// Gives an empty sprite when the icon data is not there, so a reward row can still be shown.
SpriteRef IconOf(ResourceType type) {
    const DataManager* data = DataManager::Instance();
    const RessourcesData* icons = data ? data->RessourcesDataCurrent.Get() : nullptr;
    return icons ? icons->GetIcon(type) : SpriteRef{};
}

// Takes a pointer to member so that the caller can name a clip without first checking that an
// AudioManager exists.
void Sound(engine::Handle<engine::AudioClip> AudioManager::*clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->*clip);
}

}  // namespace

void ArenaManager::Awake() {
    MonoSingleton::Awake();
    // Copies the waves out of the asset, because GenerateRewards later rewrites their rewards and
    // must not touch the shared design. Without an asset the component's own Waves are used.
    if (const ArenaWaves* design = wavesData.Get()) {
        Waves = design->Waves;
        waveGunReward = design->waveGunReward;
    }
}

// The clock resumes from the stored time, or from the full timeToWait on the first start. It only
// counts down once GetArenaTickets or SetArenaTickets finds no tickets left.
void ArenaManager::Start() {
    if (Prefs().HasKey(keyToSave)) {
        timeLeft = Prefs().GetFloat(keyToSave);
    } else {
        timeLeft = timeToWait;
        Prefs().SetFloat(keyToSave, timeToWait);
    }
    if (CoinsRewardInternet* clock = CoinsRewardInternet::Instance()) {
        offlineSubscription = clock->OnCalculationFinshed.Subscribe(*this, [this] { RemoveTime(); });
        offlineSubscribed = true;
    }
    GetArenaTickets();
    GenerateRewards(Waves);
}

void ArenaManager::Update() {
    if (timeActive) {
        timeLeft -= engine::Time::deltaTime();
        if (timeLeft <= 0) {
            // Switched off before the ticket is added, because SetArenaTickets may switch it on
            // again: a stored 0 becomes 1 and the clock rests, while -1 becomes 0 and it runs once
            // more. Time past zero is dropped, so a long absence earns one ticket, not several.
            timeActive = false;
            timeLeft = timeToWait;
            // Re-read from the store, not through GetArenaTickets: at 0 that would start the countdown again.
            SetArenaTickets(Prefs().GetInt(ticketsKey, defaultTickets) + 1);
            Prefs().SetFloat(keyToSave, timeLeft);
        }
    }
    // At least one enemy is spawned per frame, so a spawnsPerFrame of 0 or less cannot leave the
    // queue stuck.
    for (int i = 0; i < std::max(1, spawnsPerFrame) && !spawnQueue.empty(); ++i) SpawnNext();
}

void ArenaManager::OnApplicationPause(bool paused) {
    if (paused) Prefs().SetFloat(keyToSave, timeLeft);
}

void ArenaManager::OnApplicationQuit() { Prefs().SetFloat(keyToSave, timeLeft); }

// --- tickets ---

void ArenaManager::GetArenaTickets() {
    arenaTickets = Prefs().GetInt(ticketsKey, defaultTickets);
    if (arenaTickets <= 0) timeActive = true;
}

void ArenaManager::SetArenaTickets(int tickets) {
    arenaTickets = tickets;
    Prefs().SetInt(ticketsKey, tickets);
    Prefs().Save();
    // Only ever starts the clock. A ticket gained while it runs does not stop it, and the
    // countdown goes on to give one more.
    if (arenaTickets <= 0) timeActive = true;
}

// Cuts the fraction and clamps at zero: 3725.9 seconds reads "01:02:05", and a negative time reads
// "00:00:00".
std::string ArenaManager::GetTimeValue() const {
    const int total = std::max(0, static_cast<int>(timeLeft));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
    return text;
}

// Takes the time spent away off a running countdown. The result may fall below zero, and the next
// Update then grants the ticket.
void ArenaManager::RemoveTime() {
    if (timeActive) timeLeft -= Prefs().GetFloat("TimeSincePaused", 0);
}

// --- run ---

void ArenaManager::SetShown(const Object& o, bool shown) {
    if (engine::GameObject* go = o.Get()) go->SetActive(shown);
}

void ArenaManager::Event(const std::string& name, int wave) { TolvaneAnalytics::CustomEvent(name + std::to_string(wave), 0); }

void ArenaManager::ShowTransition(bool show) {
    engine::GameObject* overlay = Transition.Get();
    if (!overlay) return;
    UIManager::CheckCanvas(overlay, show);
    overlay->SetActive(show);
}

// Starts two independent delays: the switch after activeTime, and the lifting of the overlay when
// its clip ends. activeTime has to be shorter than the clip. Otherwise the overlay lifts before
// the switch and, on the way in, the wave panels start before LaunchArena has reset the run.
void ArenaManager::ActiveArena(bool active, float activeTime) {
    engine::Log::Info("ActiveArena");
    ShowTransition(true);
    PlayClip(Transition.Get(), "UITrans");
    const engine::Handle<ArenaManager> self(this);
    BehaviourExtensions::Invoke(
        this,
        [self, active] {
            if (ArenaManager* arena = self.Get()) active ? arena->LaunchArena() : arena->StopArena();
        },
        activeTime);
    BehaviourExtensions::Invoke(
        this,
        [self, active] {
            ArenaManager* arena = self.Get();
            if (!arena) return;
            if (engine::GameObject* overlay = arena->Transition.Get()) overlay->SetActive(false);
            // Passing false skips the info panel and goes straight on to the power-up choice of
            // the first wave.
            if (active) arena->LaunchWaveInfo(false);
            else UIManager::CheckCanvas(arena->Transition.Get(), false);
        },
        ClipLength(Transition.Get(), "UITrans"));
}

void ArenaManager::LaunchArena() {
    // A second launch during a run would wipe the rewards rolled so far, so it is ignored.
    if (isArena) return;
    isPlayerDead = false;
    weaponWaveDone = false;
    // Allows one payout for the new run; AddRessourcesToData closes it again.
    paidOut = false;
    currentRewardIndex.clear();
    isArena = true;
    ArenaStats::Current().AddRun();
    SetShown(Arena, true);
    if (engine::GameObject* robot = Player.Get(); robot && ArenaSpawnTranform) {
        robot->SetActive(false);
        robot->transform()->SetPosition(ArenaSpawnTranform->position());
        robot->SetActive(true);
        // The pad's volume never sees the robot leave: it was moved away inside it.
        if (engine::GameObject* pad = ArenaTrigger.Get())
            if (SafeZone* zone = pad->GetComponent<SafeZone>())
                for (engine::Collider* body : robot->GetComponents<engine::Collider>())
                    if (body->CompareTag("Player")) {
                        // The exit is reported by hand, and for the first collider tagged "Player"
                        // only, so a robot with several colliders leaves the zone once.
                        zone->OnTriggerExit(*body);
                        break;
                    }
        if (MiniRobotsManager* minis = MiniRobotsManager::Instance())
            minis->TeleportMiniBots(ArenaSpawnTranform->position());
    }
    // What is hidden here and in ObjectToHide below comes back in StopArena. An object hidden by
    // other means has to be restored separately.
    for (const Object& o : UIToHide) SetShown(o, false);
    if (IAPManager* shop = IAPManager::Instance())
        for (const IAPManager::IAP_INFO* pack : shop->IAP_Timer_Packs) SetShown(pack->PackOffer, false);
    for (const Object& o : ObjectToHide) SetShown(o, false);
    SetShown(ArrowTuto, false);
    SetShown(ArrowSafeZone, false);
}

void ArenaManager::StopArena() {
    if (!isArena) return;
    UIManager* hub = UIManager::Instance();
    if (hub) hub->ActiveWaveBG(false);
    // Cleared before the teleport, so enemies dying from here on no longer count towards the wave.
    isArena = false;
    for (const Object& o : UIToHide) SetShown(o, true);
    if (hub) hub->CheckUnlockableUI(false);
    for (const Object& o : ObjectToHide) SetShown(o, true);
    const engine::Handle<ArenaManager> self(this);
    // Puts the arena away once the player has arrived. It also runs at once when there is no
    // GameManager or return marker, so the panels are closed and the wave is reset even without a
    // teleport.
    const auto arrived = [self] {
        ArenaManager* arena = self.Get();
        if (!arena) return;
        SetShown(arena->Arena, false);
        SetShown(arena->ArenaUI, false);  // the run's HUD goes with the run
        UIManager::ActivateObject(arena->RewardPanel.Get(), false);
        SetShown(arena->ArrowTuto, true);
        SetShown(arena->ArrowSafeZone, true);
        // The next run starts from wave 1 again.
        Prefs().SetInt(waveKey, 1);
    };
    GameManager* game = GameManager::Instance();
    engine::Transform* back = ArenaReturnPos.Get();
    if (!game || !back) {
        arrived();
        return;
    }
    // The respawn point is a position: the return marker carries it for the teleport.
    back->SetPosition(game->GetRespawnPosition());
    game->TeleportTo(back, arrived);
}

// Called with true it opens the panel and waits. Called with false it closes the panel and moves
// on to the power-up choice, so closing it is what drives the flow.
void ArenaManager::LaunchWaveInfo(bool active) {
    if (UIManager* hub = UIManager::Instance()) hub->ActiveWaveInfoPanel(active);
    if (!active) LaunchWavePowerUp(true);
}

// The same pattern one step later: closing this panel starts the wave.
void ArenaManager::LaunchWavePowerUp(bool active) {
    if (UIManager* hub = UIManager::Instance()) hub->ActiveWavePowerUpPanel(active);
    if (!active) StartGameplay();
}

// Repeats the list once the waves run out: with 10 waves, 10 stays 10, 11 becomes 1 and 20 becomes
// 10. The remainder 0 stands for the last wave. Results count from 1, so callers subtract 1 to
// index Waves.
int ArenaManager::WrapWave(int wave, int count) {
    if (count <= 0 || wave <= count) return wave;
    const int w = wave % count;
    return w == 0 ? count : w;
}

// Negative amounts count as none, matching the spawn loop, which makes no enemies for them. A
// different total would leave the wave impossible to finish or finish it early.
int ArenaManager::EnemiesOf(const WavesDefinition& wave) {
    int n = 0;
    for (const RatType& group : wave.ratType) n += std::max(0, group.amount);
    return n;
}

void ArenaManager::StartGameplay() {
    NarrativeManager* director = NarrativeManager::Instance();
    if (director) director->PauseTheGame(true);
    // Read from Prefs because WaveFinished stored the next number there. The event and the label
    // use it before it is wrapped.
    currentWave = Prefs().GetInt(waveKey, 1);
    Event("ArenaWaveStart:", currentWave);
    SetShown(ArenaUI, true);
    if (engine::Text* line = WaveText.Get())
        line->SetText(Localization::GetText("ARENA__19", Localization::defaultTable) + " " + std::to_string(currentWave));
    if (Waves.empty()) {
        engine::Log::Error("ArenaManager: no waves; the run cannot start");
        return;
    }
    currentWave = WrapWave(currentWave, static_cast<int>(Waves.size()));
    SetShown(WaveUI, true);
    PlayClip(WaveUI.Get(), "WaveAnim");
    // The total is known before the first enemy appears, so the counter is right while the wave
    // title still plays.
    ratsToKill = EnemiesOf(Waves[static_cast<size_t>(currentWave - 1)]);
    RefreshCounters();
    const engine::Handle<ArenaManager> self(this);
    BehaviourExtensions::Invoke(
        this,
        [self] {
            ArenaManager* arena = self.Get();
            if (!arena) return;
            // The pause taken at the top lasts until the wave title has ended, and the enemies are
            // queued at the same moment.
            if (NarrativeManager* d = NarrativeManager::Instance()) d->UnPauseTheGame(false);
            if (PlayerStates* vitals = PlayerStates::Instance()) vitals->isInSafeZone = false;
            arena->spawnQueue.clear();
            for (const RatType& group : arena->Waves[static_cast<size_t>(arena->currentWave - 1)].ratType)
                for (int i = 0; i < group.amount; ++i) arena->spawnQueue.push_back(&group);
            std::reverse(arena->spawnQueue.begin(), arena->spawnQueue.end());  // taken from the back, in order
        },
        ClipLength(WaveUI.Get(), "WaveAnim"));
}

// Expects a queue that is not empty; Update checks that before each call.
void ArenaManager::SpawnNext() {
    const RatType* group = spawnQueue.back();
    spawnQueue.pop_back();
    if (SpawnPos.empty()) {
        engine::Log::Error("ArenaManager: no spawn points; the wave's enemies stay away");
        spawnQueue.clear();
        return;
    }
    // Brings an index left over from a longer list back into range. The next line but one then
    // cycles through the points: with three of them, 0, 1, 2, 0.
    if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= SpawnPos.size()) currentIndex = 0;
    const engine::Transform* point = SpawnPos[static_cast<size_t>(currentIndex)].Get();
    currentIndex = (currentIndex + 1) % static_cast<int>(SpawnPos.size());
    if (!point) return;
    engine::GameObject* go = engine::Instantiate(group->ratPrefab, point->position(), engine::Math::Identity());
    if (!go) return;
    RatAi* rat = go->GetComponent<RatAi>();
    if (!rat) {
        engine::Log::Error("ArenaManager: template \"" + group->ratPrefab + "\" has no RatAi");
        // The object is removed because an enemy without RatAi could never report its death.
        engine::Destroy(go);
        return;
    }
    // The death event is how a kill reaches the counter, so an enemy spawned elsewhere is not
    // counted unless it subscribes too.
    rat->OnRatDeath.Subscribe(this, &ArenaManager::OnRatDied);
    ApplyGroup(*rat, *group);
    if (NightModeManager* night = NightModeManager::Instance()) night->AddRatToList(rat->ratMesh.Get());
    ratsAlive.emplace_back(go);
}

// Changes only this spawned enemy. An xp, health, speed or range of 0 in the group means that the
// template's own value stays.
void ArenaManager::ApplyGroup(RatAi& rat, const RatType& group) {
    if (group.meatGiven != 0)
        for (Currency& line : rat.givenResources) {
            if (line.category == ResourceType::meat) line.amount = group.meatGiven;
            if (line.category == ResourceType::claws) line.amount = group.clawsGiven;
        }
    if (group.xpGiven != 0) rat.xpGiven = group.xpGiven;
    if (group.health != 0) rat.maxHealth = group.health;
    if (group.speed != 0)
        if (auto* agent = rat.GetComponent<engine::NavMeshAgent>()) agent->SetSpeed(group.speed);
    if (group.range != 0) rat.walkPointRange = group.range;
}

void ArenaManager::RefreshCounters() {
    if (engine::Text* kills = KillCountText.Get())
        kills->SetText(std::to_string(ratsKilled) + "/" + std::to_string(ratsToKill));
    // The bar shows what is left: 3 kills of 12 give 0.75. With nothing to kill it is full, which
    // also avoids dividing by zero.
    if (engine::Image* fill = waveFill.Get())
        fill->fillAmount = ratsToKill > 0 ? 1 - static_cast<float>(ratsKilled) / static_cast<float>(ratsToKill) : 1;
}

void ArenaManager::OnRatDied(RatAi* rat) {
    // Done before the checks below, so the list stays correct for enemies that die after the
    // player or after the run. Handles that have already gone empty are dropped as well.
    if (rat) std::erase_if(ratsAlive, [go = rat->gameObject()](const Object& o) { return !o || o.Get() == go; });
    // Without this, enemies removed while the player is dead could finish the wave.
    if (isPlayerDead || !isArena) return;
    ++ratsKilled;
    RefreshCounters();
    if (engine::Text* kills = KillCountText.Get()) {
        engine::Transform* t = kills->transform();
        TolvaneTools::Bounce(t, t->localScale() * 1.3f, bounceTime, bounceTime);
    }
    if (ratsKilled >= ratsToKill) WaveFinished();
}

void ArenaManager::WaveFinished() {
    if (QuestManager* quests = QuestManager::Instance())
        quests->UpdateQuestProgress(Quest::QuestType::WinArenaWave, eRat::Base_Normal, 1);
    Event("ArenaWaveFinished:", currentWave);
    StopPowerUps();
    SetShown(WaveUI, false);
    ratsKilled = 0;
    ratsToKill = 0;
    // Kept because currentWave moves on below. Winning wave 4 stores its rolled slot under key 3
    // and sets currentWave and the stored wave to 5.
    const int won = currentWave;
    ArenaStats::Current().AddWaveWon();
    currentRewardIndex[won - 1] = GetRdm();
    ++currentWave;
    // Has to come before LaunchWaveInfo, since StartGameplay takes the wave number from this key.
    Prefs().SetInt(waveKey, currentWave);
    if (won != waveGunReward) {
        LaunchWaveInfo(false);
        return;
    }
    // Tells Death that the run ended in a win, so no failed event is sent.
    weaponWaveDone = true;
    const std::string itemKey = ItemsManager::TypeName(ItemsManager::CollectableItemType::Weapon3) + "unlocked";
    // The weapon was already won in an earlier run, so the pop-up is skipped and the run ends
    // here.
    if (Prefs().HasKey(itemKey)) {
        Death();
        return;
    }
    Prefs().SetInt("WeaponUnlocked" + std::to_string(9), 1);
    const engine::Handle<ArenaManager> self(this);
    // Marks the item as shown and ends the run once the pop-up is done. Because the key is set
    // here and not earlier, a pop-up cut short appears again at a later win. Without a UIManager
    // it runs directly, so the run still ends.
    const auto end = [self, itemKey] {
        Prefs().SetInt(itemKey, 1);
        if (ArenaManager* arena = self.Get()) arena->Death();
    };
    if (UIManager* hub = UIManager::Instance()) hub->ShowPopUpItem(ItemsManager::CollectableItemType::Weapon3, end, false);
    else end();
}

// Turns a roll into a reward slot with falling odds: 0 to 44 gives slot 0, 45 to 79 slot 1, 80 to
// 94 slot 2 and anything above slot 3. The result is at most 3, which is why each wave needs four
// slots.
int ArenaManager::SlotOf(int r) {
    if (r < 45) return 0;
    if (r < 80) return 1;
    if (r <= 94) return 2;
    return 3;
}

int ArenaManager::GetRdm() { return SlotOf(runtime().random().Range(0, 101)); }

// Ends the fighting for a lost run and for one that won the weapon wave. The run itself stays
// open: the reward list follows after a delay, and the player leaves only when the claim is
// pressed.
void ArenaManager::Death() {
    if (WeaponManager* weapon = WeaponManager::Instance()) {
        // Nothing in this class sets it back to true, so attacking must be allowed again
        // elsewhere.
        weapon->canAttack = false;
        weapon->StopShooting();
    }
    isPlayerDead = true;
    spawnQueue.clear();
    // A run that won the weapon wave was not lost.
    if (!weaponWaveDone) Event("ArenaWaveFailed:", currentWave);
    SetShown(WaveUI, false);
    const engine::Handle<ArenaManager> self(this);
    BehaviourExtensions::Invoke(
        this,
        [self] {
            if (ArenaManager* arena = self.Get()) arena->ReceiveRessources(0);
        },
        rewardListDelay);
}

void ArenaManager::Revive() {
    // Lets OnRatDied count again. Death left ratsKilled as it was, so the kills made before it
    // still count.
    isPlayerDead = false;
    SetShown(WaveUI, true);
    if (PlayerStates* vitals = PlayerStates::Instance()) {
        vitals->LoadStatesData();
        vitals->Respawn();
    }
    if (engine::GameObject* robot = Player.Get(); robot && ArenaSpawnTranform) {
        robot->SetActive(false);
        robot->transform()->SetPosition(ArenaSpawnTranform->position());
        robot->SetActive(true);
    }
    Event("ArenaWaveFailedRevive:", currentWave);
}

void ArenaManager::DeathEndgame() {
    // Only schedules the exit, so isArena is still true while the enemies are removed below.
    // isPlayerDead, set by Death, keeps those removals out of the kill count.
    ActiveArena(false, leaveTime);
    StopPowerUps();
    SetShown(WaveUI, false);
    ratsKilled = 0;
    ratsToKill = 0;
    spawnQueue.clear();
    // Copied first: each removal reaches back into the list through the death event.
    const std::vector<Object> alive = std::move(ratsAlive);
    ratsAlive.clear();
    // The handles are tested one by one, as removing one enemy may already have destroyed another.
    for (const Object& o : alive)
        if (engine::GameObject* go = o.Get())
            if (RatAi* rat = go->GetComponent<RatAi>()) rat->RemoveRat();
    BehaviourExtensions::Invoke(
        this,
        [] {
            if (PlayerStates* vitals = PlayerStates::Instance()) vitals->Respawn();
        },
        respawnDelay);
    Event("ArenaWaveFailedQuit:", currentWave);
}

void ArenaManager::ActivePowerUpDamage() { powerUpDamage = 2; }
void ArenaManager::ActivePowerUpFireRate() { powerUpFireRate = 1.5f; }

void ArenaManager::ActivePowerUpLife() {
    if (PlayerStates* vitals = PlayerStates::Instance()) vitals->LoadStatesData();
}

// Runs after each won wave and on leaving, so a damage or fire rate boost lasts for one wave. A
// multiplier of 1 means no boost.
void ArenaManager::StopPowerUps() {
    if (engine::GameObject* icons = PowerUpIcons.Get())
        for (int i = 0; i < icons->transform()->childCount(); ++i)
            icons->transform()->GetChild(i)->gameObject()->SetActive(false);
    powerUpDamage = 1;
    powerUpFireRate = 1;
}

// Offers one reward with its amount multiplied, so 20 with a mult of 3 shows 60. The win panel
// closes before the checks, so it goes away even if no reward is found.
void ArenaManager::ClaimReward(float mult) {
    UIManager* hub = UIManager::Instance();
    if (hub) hub->ActivateWinArena(false, ResourceType::money, 0, {});
    const int wave = currentWave - 1;
    if (wave < 0 || static_cast<size_t>(wave) >= Waves.size()) return;
    // The slot rolled for the first won wave, of the current wave's list, as the panel was designed.
    const auto first = currentRewardIndex.find(0);
    // Falls back to slot 0 when no slot was rolled for that wave.
    const int slot = first == currentRewardIndex.end() ? 0 : first->second;
    const std::vector<WaveReward>& slots = Waves[static_cast<size_t>(wave)].waveRewards;
    if (static_cast<size_t>(slot) >= slots.size()) return;
    const WaveReward reward = slots[static_cast<size_t>(slot)];
    const engine::Handle<ArenaManager> self(this);
    const auto collected = [self] {
        const int next = Prefs().GetInt(waveKey, 1) + 1;
        Prefs().SetInt(waveKey, next);
        if (ArenaManager* arena = self.Get()) {
            arena->currentWave = next;
            arena->LaunchWaveInfo(true);
        }
    };
    if (hub) hub->ShowPopUpReward(reward.ressourceType, reward.amount * mult, collected, false);
}

void ArenaManager::RewardClaimedMult(bool success) {
    (void)success;
    ClaimReward(currMult);
}

// Moves the player and the mini robots at once, without the overlay and without ending the run,
// which is the work of StopArena.
void ArenaManager::TeleportPlayerToGame() {
    const GameManager* game = GameManager::Instance();
    engine::GameObject* robot = Player.Get();
    if (!game || !robot) return;
    const engine::Vector3 at = game->GetRespawnPosition();
    robot->SetActive(false);
    robot->transform()->SetPosition(at);
    robot->SetActive(true);
    if (MiniRobotsManager* minis = MiniRobotsManager::Instance()) minis->TeleportMiniBots(at);
}

// Turns the rolled slots into rewards, leaving out those that point outside the current lists. The
// panel and the payout both use it, so what is shown and what is paid come from the same rolls.
std::vector<ArenaManager::WaveReward> ArenaManager::WonRewards() const {
    std::vector<WaveReward> list;
    for (const auto& [wave, slot] : currentRewardIndex) {
        if (wave < 0 || static_cast<size_t>(wave) >= Waves.size()) continue;
        const std::vector<WaveReward>& slots = Waves[static_cast<size_t>(wave)].waveRewards;
        if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) continue;
        list.push_back(slots[static_cast<size_t>(slot)]);
    }
    return list;
}

// Adds one row per call and calls itself with the next index when that row's bounce ends. Index 0
// first clears and prepares the panel. The call past the last reward shows the claim button, so a
// run without rewards gets the button at once and can still be left.
void ArenaManager::ReceiveRessources(int index) {
    engine::Button* claim = CalimRewardButton.Get();
    if (index == 0) {
        UIManager::ActivateObject(RewardPanel.Get(), true);
        // Counts down so that the indexes still to visit stay valid even if a child leaves the
        // list at once.
        if (engine::Transform* holder = RewardPanelHolder.Get())
            for (int i = holder->childCount() - 1; i >= 0; --i) engine::Destroy(holder->GetChild(i)->gameObject());
        if (claim) {
            claim->gameObject()->SetActive(false);
            // Clears the listener of an earlier run, which would otherwise fire together with the
            // new one.
            claim->onClick.RemoveAllListeners();
            claim->onClick.AddListener(*this, [this] { AddRessourcesToData(); });
        }
    }
    const std::vector<WaveReward> won = WonRewards();
    if (index >= static_cast<int>(won.size())) {
        if (claim) claim->gameObject()->SetActive(true);
        return;
    }
    HapticManager::Haptic(HapticTypes::MediumImpact);
    Sound(&AudioManager::gemSound);
    const WaveReward& reward = won[static_cast<size_t>(index)];
    engine::GameObject* row = nullptr;
    if (engine::GameObject* model = RewardRow.Get())
        row = engine::Instantiate(model, RewardPanelHolder.Get());
    if (!row) {
        // A row that cannot be made is skipped instead of stopping the chain, since the claim
        // button only appears at its end.
        ReceiveRessources(index + 1);
        return;
    }
    row->SetActive(true);
    engine::Transform* t = row->transform();
    if (t->childCount() > 0)
        if (auto* icon = t->GetChild(0)->gameObject()->GetComponent<engine::Image>()) icon->sprite = IconOf(reward.ressourceType);
    if (t->childCount() > 1)
        if (auto* text = t->GetChild(1)->gameObject()->GetComponent<engine::Text>())
            text->SetText("+" + UIManager::ConvertValue(reward.amount, "F2", "F0"));
    // Read before the scale is set to zero. Taken afterwards, the bounce target would be zero too
    // and the row would stay invisible.
    const engine::Vector3 scale = t->localScale();
    t->SetLocalScale(engine::Vector3(0));
    const engine::Handle<ArenaManager> self(this);
    TolvaneTools::Bounce(t, scale * 1.5f, bounceTime, bounceTime, 0, {}, [self, index] {
        if (ArenaManager* arena = self.Get()) arena->ReceiveRessources(index + 1);
    });
}

void ArenaManager::AddRessourcesToData() {
    // One payout and one leaving per run, however often the claim is pressed.
    if (paidOut) return;
    // Set before anything is paid, so a second press that arrives during the payout finds it
    // closed.
    paidOut = true;
    engine::Button* claim = CalimRewardButton.Get();
    if (claim) claim->onClick.RemoveAllListeners();
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    Sound(&AudioManager::buySound);
    if (ResourcesManager* wallet = ResourcesManager::Instance())
        for (const WaveReward& reward : WonRewards())
            wallet->AddRessources(reward.ressourceType, static_cast<float>(engine::Math::RoundToInt(reward.amount)));
    // Paid once: a later list of this run has nothing left to pay.
    currentRewardIndex.clear();
    if (claim) claim->gameObject()->SetActive(false);
    DeathEndgame();
}

// Fills the sixth wave and later from the first five, which are never changed, so running it twice
// gives the same amounts. Index 12 takes from index 2 with step 12 / 5 = 2: slots 0 to 2 gain 10
// each. Slot 3 gains 10 for gems, 12 / 10 = 1 for skipit and 2 for any other type. Further slots
// are copied as they are.
void ArenaManager::GenerateRewards(std::vector<WavesDefinition>& waves) {
    for (size_t i = 5; i < waves.size(); ++i) {
        const std::vector<WaveReward>& from = waves[i % 5].waveRewards;
        std::vector<WaveReward>& to = waves[i].waveRewards;
        // Only grows the list: extra slots a later wave already has are kept, and they are not
        // overwritten.
        if (to.size() < from.size()) to.resize(from.size());
        const int step = static_cast<int>(i) / 5;
        for (size_t k = 0; k < from.size(); ++k) {
            WaveReward r = from[k];
            if (k < 3) {
                r.amount += static_cast<float>(step * 5);
            } else if (k == 3) {
                if (r.ressourceType == ResourceType::gems) r.amount += static_cast<float>(step * 5);
                else if (r.ressourceType == ResourceType::skipit) r.amount += static_cast<float>(static_cast<int>(i) / 10);
                else r.amount += static_cast<float>(step);
            }
            to[k] = r;
        }
    }
}

// Reports design mistakes and changes nothing. Each message names the entry by its index from 0,
// so "Waves[4]" is wave 5.
void ArenaWaves::Validate(engine::ValidationContext& ctx) const {
    if (waveGunReward < 1) ctx.Error("waveGunReward", "must be a wave number (1 or more)");
    // With fewer waves than the weapon wave a run would end only at death.
    if (static_cast<int>(Waves.size()) < waveGunReward)
        ctx.Error("Waves", std::to_string(Waves.size()) + " waves; the weapon wave is wave " + std::to_string(waveGunReward));
    for (size_t i = 0; i < Waves.size(); ++i) {
        const std::string at = "Waves[" + std::to_string(i) + "]";
        const ArenaManager::WavesDefinition& w = Waves[i];
        if (ArenaManager::EnemiesOf(w) <= 0) ctx.Error(at + ".ratType", "a wave needs enemies, or it is never won");
        for (const RatType& g : w.ratType)
            if (g.ratPrefab.empty()) ctx.Error(at + ".ratType", "a group without its template");
        // SlotOf can roll slots 0 to 3, and a roll without its slot would be left out of the
        // rewards.
        if (w.waveRewards.size() < 4) ctx.Error(at + ".waveRewards", "needs four reward slots or more");
        // GenerateRewards would have to enlarge such a list, so the design is asked to state the
        // slots itself.
        if (i >= 5 && w.waveRewards.size() < Waves[i % 5].waveRewards.size())
            ctx.Error(at + ".waveRewards", "fewer slots than wave " + std::to_string(i % 5 + 1) + ", whose slots it takes");
        // Written as "not 0 or more" instead of "below 0" so that NaN is caught too, as every
        // comparison with NaN is false.
        for (const ArenaManager::WaveReward& r : w.waveRewards)
            if (!(r.amount >= 0) || !std::isfinite(r.amount)) ctx.Error(at + ".waveRewards", "a reward must be a finite amount of 0 or more");
    }
}
