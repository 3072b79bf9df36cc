/*
 * Grows a farm's stock over time, shows it and pays it out. The running stock lives in
 * `currentMeat` and is written to Prefs when the farm fills up, on pause, on quit and on a claim,
 * not while it grows. SetUpData loads the stored value over the running one, so whoever calls it
 * must store first. Time away is added once the offline clock reports it.
 */
#include "game/world/FarmManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"

// The names double as Prefs keys, so changing one loses the stock saved under it.
std::string_view FarmManager::TypeName(FarmType type) {
    switch (type) {
        case FarmType::farmMeat: return "farmMeat";
        case FarmType::smallMeatFarm: return "smallMeatFarm";
        case FarmType::purpleFragmentFarm: return "purpleFragmentFarm";
    }
    return "farmMeat";
}

void FarmManager::Awake() {
    MonoSingleton::Awake();
    ExposeMethod("UpdateAndSave", [this] { UpdateAndSave(); });
}

// The two enums are matched by number and must keep the same values.
FarmData* FarmManager::Data() {
    if (const GameManager* hub = GameManager::Instance())
        if (FarmData* data = hub->GetFarmData(static_cast<GameManager::FarmType>(farmType))) farmData = data;
    return farmData.Get();
}

void FarmManager::Start() {
    playerPrefsKey = std::string(TypeName(farmType));
    // Data() has to run before SetUpData, which reads only the cached `farmData`.
    if (const FarmData* data = Data()) {
        resourceToFarm = data->resourceToFarm;
    } else {
        engine::Log::Error("Farm " + playerPrefsKey + " has no farm data; it produces nothing");
    }
    if (engine::Image* icon = FarmedResource.Get()) {
        const ResourcesManager* wallet = ResourcesManager::Instance();
        if (const RessourcesData* resources = wallet ? wallet->data.Get() : nullptr)
            icon->sprite = resources->GetIcon(resourceToFarm);
    }
    SetUpData();
    // Subscribed after SetUpData, so the time away is added to a loaded stock at a known income.
    if (CoinsRewardInternet* clock = CoinsRewardInternet::Instance())
        clock->OnCalculationFinshed.Subscribe(*this, [this] { SetMeatPauseDuration(); });
}

float FarmManager::StoredStock() const { return Prefs().GetFloat(playerPrefsKey, 0); }

void FarmManager::Store() const { Prefs().SetFloat(playerPrefsKey, currentMeat); }

void FarmManager::SetUpData() {
    const FarmData* data = farmData.Get();
    income = data ? data->GetValue(data->farmUpgradeData.income) : 0.0f;
    capacity = data ? data->GetValue(data->farmUpgradeData.capacity) : 0.0f;
    currentMeat = StoredStock();
    // Without data both values are 0, so the farm counts as full and stays inactive.
    isFull = !(currentMeat < capacity);
    isActive = income > 0;
    ActivateProgressUI(isActive);
}

void FarmManager::Update() {
    if (isActive && !isFull) {
        if (currentMeat <= capacity) {
            // An income of 30 per minute adds 0.5 each second. The stock may pass the capacity for
            // one frame; the next Update cuts it back, marks the farm full and stores it.
            currentMeat += income / 60.0f * engine::Time::deltaTime();
        } else {
            currentMeat = capacity;
            isFull = true;
            Store();
        }
    }
    UpdateUI();
}

void FarmManager::UpdateUI() {
    const float fill = capacity > 0 ? currentMeat / capacity : 0.0f;
    if (engine::Image* circle = CircleFillProgress.Get()) circle->fillAmount = fill;
    if (engine::Image* square = SquareFillProgress.Get()) square->fillAmount = fill;
    if (engine::Text* text = currentMeatText.Get()) {
        const bool producing = isActive && !isFull;
        text->SetText(FormatNumber(currentMeat, producing ? "F2" : "F0") + "/" + FloatText(capacity));
    }
}

void FarmManager::ActivateProgressUI(bool active) {
    if (engine::GameObject* circle = CircleProgress.Get()) circle->SetActive(active);
    if (engine::GameObject* square = SquareProgress.Get()) square->SetActive(active);
}

void FarmManager::SetMeatPauseDuration() {
    const float away = Prefs().GetFloat("TimeSincePaused", 0);
    // With 50 in stock, 600 s away and an income of 30, the sum is 350; a capacity of 200 cuts it
    // to 200.
    currentMeat = std::min(currentMeat + away * income / 60.0f, capacity);
    Store();
}

void FarmManager::UpdateAndSave() {
    // Stored first, or SetUpData would bring back an older stock.
    Store();
    SetUpData();
}

void FarmManager::OnApplicationPause(bool paused) {
    if (paused)
        Store();
    else
        currentMeat = StoredStock();
}

void FarmManager::OnApplicationQuit() { Store(); }

float FarmManager::OutputMultiplier() {
    const GameManager* hub = GameManager::Instance();
    const BMData* market = hub ? hub->GetBMData() : nullptr;
    const float v = market ? market->bmUpgradeData.minePower.CurrentValue() : 0.0f;
    return v > 0 ? v / 100.0f + 1.0f : 1.0f;
}

// Missions count the rounded stock without the bonus. A stock of 120.4 with mine power 50 reports
// 120 and pays 180.6.
void FarmManager::Claim() {
    if (MissionManager* missions = MissionManager::Instance()) {
        const int claimed = engine::Math::RoundToInt(currentMeat);
        missions->MissionStep(MissionIds::farm500, claimed);
        missions->MissionStep(MissionIds::farm5k, claimed);
    }
    const float m = OutputMultiplier();
    if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->AddRessources(resourceToFarm, m * currentMeat);
    // Emptied and stored before SetUpData, which would otherwise load the paid stock again.
    currentMeat = 0;
    Store();
    Prefs().Save();
    SetUpData();
}
