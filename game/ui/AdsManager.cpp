/*
 * Leads each ad offer from its trigger to its reward. An offer goes through the interface hub's
 * pop-up or straight to ShowRv, and the result comes back through a completion callback that
 * grants the reward only on true. Update runs two separate waits, one for the gift and one for the
 * power-up pickup, each reopening its offer when it ends. Accepted power-ups share a single
 * countdown, and its end resets all three static multipliers together.
 */
#include "game/ui/AdsManager.h"

#include <array>
#include <utility>
#include <vector>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/ResourceType.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "hoplark/HLMediation.h"
#include "library/core/RoutineHost.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::RoutineHost;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

// The order must follow the numeric values of AdsType, since ToString uses the value as an index.
// A name left out at the end would compile and give an empty text for the last value.
constexpr std::array<std::string_view, AdsManager::AdsTypeCount> names = {
    "chestGems", "chestMoney", "chestMeat", "chestVarious", "chestCrystal", "chestClaws", "skipMission", "booster",
    "powerUpDamage", "powerUpRessources", "powerUpXP", "arenaReward", "waveDamage", "waveFireRate", "waveLife",
    "waveRevive", "skillsPoint", "arenaTickets", "chestGreenFragment", "chestPurpleFragment", "chestBlueFragment",
    "chestRedFragment"};

// An entry of the gift draw: both amounts are inclusive, and needsUnlock ties the entry to a saved
// "resourceUnlocked" key.
struct GiftCandidate {
    ResourceType type;
    int min, max;
    bool needsUnlock;
};

}  // namespace

std::string_view AdsManager::ToString(AdsType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < AdsTypeCount ? names[static_cast<size_t>(i)] : std::string_view{};
}

void AdsManager::Start() {
    if (const GameManager* hub = GameManager::Instance()) gameData = hub->GetGameData();
    // The first pickup uses its own, shorter wait: 20 s by default, against 160 s between later
    // ones.
    powerUpReloadTimer = powerUpFirstTimeToReload;
    // The multipliers are static and outlive an earlier manager, so a new one starts by putting
    // them back to 1.
    ResetPowerUp();
}

// A wait counts down only while its offer is closed, so an unused offer stays open indefinitely.
// With the default values the gift opens on the first frame, because its timer starts at 0.
void AdsManager::Update() {
    const float dt = engine::Time::deltaTime();
    if (!canShowGift) {
        giftOngoingTimer -= dt;
        if (giftOngoingTimer <= 0) canShowGift = true;
    }
    if (!canPopPowerUp) {
        powerUpReloadTimer -= dt;
        if (powerUpReloadTimer <= 0) canPopPowerUp = true;
    }
    if (powerUpActive)
        if (engine::Text* label = powerUpTimerText.Get()) label->SetText(FormatNumber(timer, "f1"));
}

// With validate set, the offer counts as paid: the completion gets true at once, no ad is
// requested and adsShown stays as it was. Otherwise the result arrives from the mediation, and a
// failed ad leaves the pop-up open while the completion gets false.
void AdsManager::ShowRv(AdsType type, Completion onCompleted, bool validate) {
    ID = std::string(ToString(type));
    auto handler = [onCompleted = std::move(onCompleted)](bool result) {
        // Only an offer that opened the pop-up has one to close (and a menu pause to end).
        if (result)
            if (UIManager* hub = UIManager::Instance(); hub && hub->IsPopUpAdsOpen()) hub->ClosePopUpAds();
        if (onCompleted) onCompleted(result);
    };
    if (validate) {
        handler(true);
        return;
    }
    hoplark::HLMediation::ShowRewarded(
        [handler = std::move(handler)](bool result) {
            if (result) ++adsShown;
            handler(result);
        },
        ID);
}

void AdsManager::ShowPopUpAds(AdsType type, Completion onCompleted) {
    if (UIManager* hub = UIManager::Instance()) hub->ShowPopUpAds(type, std::move(onCompleted));
    else engine::Log::Error("AdsManager: no interface hub to show the ad offer");
}

// The size test guards the index: a list with one entry or none counts as closed, as does missing
// game data.
bool AdsManager::SubAreaOneOpen() const {
    const GameData* data = gameData.Get();
    return data && data->subareas.size() > 1 && !data->subareas[1].locked;
}

void AdsManager::ShowGift() {
    if (!canShowGift || !SubAreaOneOpen()) return;
    canShowGift = false;
    static constexpr GiftCandidate all[] = {
        {ResourceType::claws, 4, 10, false},         {ResourceType::crystal, 3, 3, false},
        {ResourceType::purpleFragment, 3, 5, true},  {ResourceType::greenFragment, 3, 5, true},
        {ResourceType::blueFragment, 1, 3, true},    {ResourceType::redFragment, 1, 4, true}};
    std::vector<GiftCandidate> candidates;
    // Claws and crystal need no unlock, so the list holds at least two entries and the draw below
    // has a valid range.
    for (const GiftCandidate& c : all)
        if (!c.needsUnlock || Prefs().HasKey("resourceUnlocked" + std::string(::ToString(c.type))))
            candidates.push_back(c);
    engine::Random& random = runtime().random();
    const GiftCandidate& pick = candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    // Range leaves out its upper bound, hence the +1: claws draw from 4 up to and including 10,
    // and crystal always gives 3.
    const int amount = random.Range(pick.min, pick.max + 1);
    if (UIManager* hub = UIManager::Instance()) hub->ShowGift(pick.type, amount);
    giftOngoingTimer = timerGift;
}

void AdsManager::SpawnPowerUp(const engine::Vector3& position) {
    const GameData* data = gameData.Get();
    const bool areaOneOpen = data && data->areas.size() > 1 && !data->areas[1].locked;
    if (!areaOneOpen || !SubAreaOneOpen() || !canPopPowerUp) return;
    // The wait starts before the pickup is placed, so a placement that fails is logged and still
    // costs the full reload time.
    canPopPowerUp = false;
    powerUpReloadTimer = powerUpTimeToReload;
    if (powerUpPrefab.empty() || !engine::Instantiate(powerUpPrefab, position, engine::Math::Identity()))
        engine::Log::Error("AdsManager: the power-up pickup \"" + powerUpPrefab + "\" could not be placed");
}

void AdsManager::PowerUpAds(AdsType type) {
    const engine::Handle<AdsManager> self(this);
    auto activate = [self, type](bool result) {
        AdsManager* ads = self.Get();
        if (!ads) return;
        if (type == AdsType::powerUpDamage) ads->ActivatePowerUpDamage(result);
        else if (type == AdsType::powerUpRessources) ads->ActivatePowerUpRessources(result);
        else ads->ActivatePowerUpXP(result);
    };
    // The callback treats whatever is neither damage nor resources as XP, so other ad types have
    // to be turned away before the offer opens.
    if (type != AdsType::powerUpDamage && type != AdsType::powerUpRessources && type != AdsType::powerUpXP) return;
    ShowPopUpAds(type, std::move(activate));
}

// The shared countdown restarts without clearing the other multipliers. If damage begins at 0 s
// and XP at 20 s, both last until 50 s.
void AdsManager::ActivatePowerUpDamage(bool result) {
    if (!result) return;
    ShowPowerUpTimer();
    powerUpDamage = powerUpMultiplier;
}

void AdsManager::ActivatePowerUpXP(bool result) {
    if (!result) return;
    ShowPowerUpTimer();
    powerUpXp = powerUpMultiplier;
}

void AdsManager::ActivatePowerUpRessources(bool result) {
    if (!result) return;
    ShowPowerUpTimer();
    powerUpRessources = powerUpMultiplier;
}

void AdsManager::ResetPowerUp() { powerUpDamage = powerUpXp = powerUpRessources = 1; }

void AdsManager::ShowPowerUpTimer() {
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
    if (engine::GameObject* shown = PowerUpTimer.Get()) shown->SetActive(true);
    timer = powerUpDuration;
    powerUpActive = true;
    // A second power-up while one runs starts the 30 s again rather than ending at the first one's end.
    RoutineHost::StopOne(countdown);
    const engine::Handle<AdsManager> self(this);
    // The value runs from 30 to 0 over 30 s, so timer holds the seconds left, which Update writes
    // to the label.
    countdown = TolvaneTools::Interp(
        [self](float v) {
            if (AdsManager* ads = self.Get()) ads->timer = v;
        },
        powerUpDuration, 0, powerUpDuration, 0, {}, [self] {
            // If the manager is gone by now, the multipliers are left alone here; the next
            // manager's Start resets them.
            AdsManager* ads = self.Get();
            if (!ads) return;
            ads->powerUpActive = false;
            if (engine::GameObject* shown = ads->PowerUpTimer.Get()) shown->SetActive(false);
            ResetPowerUp();
        });
}
