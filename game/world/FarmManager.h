#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "game/state/FarmData.h"
#include "game/state/ResourceType.h"
#include "library/core/MonoSingleton.h"

// A farm in the world: fills its stock at `income` units per minute up to `capacity`, also while the
// game is closed (through the offline duration), and pays the stock out on a claim. Each farm object
// works on its own; nothing reaches a farm through the static instance.
class FarmManager : public TolvaneLibrary::Core::MonoSingleton<FarmManager> {
public:
    enum class FarmType : int { farmMeat = 0, smallMeatFarm = 1, purpleFragmentFarm = 2 };
    static std::string_view TypeName(FarmType type);

    engine::Handle<FarmData> farmData;
    FarmType farmType = FarmType::farmMeat;
    ResourceType resourceToFarm = ResourceType::meat;
    float currentMeat = 0;
    engine::Handle<engine::GameObject> CircleProgress, SquareProgress;
    engine::Handle<engine::Image> CircleFillProgress, SquareFillProgress;
    engine::Handle<engine::Text> currentMeatText;
    engine::Handle<engine::Image> FarmedResource;
    float capacity = 0;
    float income = 0;
    bool isActive = false;
    bool isFull = false;
    std::string playerPrefsKey;

    template <class V>
    void Reflect(V& v) {
        v("farmData", farmData);
        v("farmType", farmType);
        v("resourceToFarm", resourceToFarm);
        v("currentMeat", currentMeat);
        v("CircleProgress", CircleProgress);
        v("SquareProgress", SquareProgress);
        v("CircleFillProgress", CircleFillProgress);
        v("SquareFillProgress", SquareFillProgress);
        v("currentMeatText", currentMeatText);
        v("FarmedResource", FarmedResource);
        v("capacity", capacity);
        v("income", income);
        v("isActive", isActive);
        v("isFull", isFull);
        v("playerPrefsKey", playerPrefsKey);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Re-reads income, capacity and the stored stock.
    void SetUpData();
    // Pays the stock out (times the black market's mine-power bonus) and empties it.
    void Claim();
    // The offline catch-up: the time away at the current income, capped by the capacity.
    void SetMeatPauseDuration();
    void UpdateAndSave();
    void UpdateUI();
    void ActivateProgressUI(bool active);

    // The claim's output factor: 1 + mine power / 100 while the black market's boost is above 0.
    static float OutputMultiplier();
    // The farm's asset from the game manager, or the one already set.
    FarmData* Data();

private:
    void Store() const;
    float StoredStock() const;
};
