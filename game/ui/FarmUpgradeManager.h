#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/FarmData.h"
#include "game/state/Refs.h"
#include "game/world/FarmManager.h"

class ClickDetector;
class FarmUpgradeManager;

// One upgrade row of the farm menu: income or capacity.
class FarmUpgradePropertyPanel : public engine::MonoBehaviour {
public:
    enum class UpgradeType : int { income = 0, capacity = 1 };
    static std::string_view TypeName(UpgradeType type);

    UpgradeType type = UpgradeType::income;
    engine::Handle<FarmUpgradeManager> farmUpgradeManager;
    engine::Handle<engine::Button> buttonUpgrade;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Image> iconResourceNeeded;
    engine::Color lockColor{0.9f, 0.3f, 0.3f, 1};
    engine::Handle<engine::Text> Title, Desc, CostText, Level;
    engine::Handle<engine::ParticleSystem> FX;
    engine::Handle<FarmData> _farmData;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("farmUpgradeManager", farmUpgradeManager);
        v("buttonUpgrade", buttonUpgrade);
        v("icon", icon);
        v("iconResourceNeeded", iconResourceNeeded);
        v("lockColor", lockColor);
        v("Title", Title);
        v("Desc", Desc);
        v("CostText", CostText);
        v("Level", Level);
        v("FX", FX);
        v("_farmData", _farmData);
    }

    static FarmUpgradeProperty& PropertyOf(FarmData& data, UpgradeType type);

    void Start() override;
    void SetData(FarmData* farmData);
    void UpdateData(const FarmUpgradeProperty& upgrade);
    void CheckCost(const FarmUpgradeProperty& upgrade);
    // The button: feedback and a bounce, then the purchase.
    void Upgrade();
    // After the bounce: pays the whole price or nothing, and raises the level only when paid.
    void Bought();
    std::string Describe(const FarmUpgradeProperty& upgrade) const;

private:
    ClickDetector* Detector() const;
};

// The farm menu: the farm's stock, its level with the sub-level progress, the level-up, the claim and
// the two upgrade rows. The hub sets farmManager before each opening.
class FarmUpgradeManager : public engine::MonoBehaviour {
public:
    engine::Handle<FarmManager> farmManager;
    std::vector<engine::Handle<FarmUpgradePropertyPanel>> property;
    engine::Handle<engine::Button> ClaimButton, CloseButton;
    engine::Handle<engine::Text> farmTitle, farmMainTitle, farmDesc, farmSubLvl, farmedMeat;
    engine::Handle<engine::Image> farmMeatFill, farmSubLvlFill;
    engine::Handle<engine::GameObject> iconLeftStart, iconRightStart;
    SpriteRef unlockStar;
    engine::Handle<engine::Text> stockMeat, stockCrystal, upgradeFarmCost;
    engine::Handle<engine::Button> UpgradeFarmButton;
    engine::Handle<engine::Image> iconResourceNeeded;
    engine::Handle<engine::GameObject> FarmLevelPanel;
    engine::Handle<engine::Image> farmedResourceIcon;
    engine::Handle<FarmData> farmData;

    template <class V>
    void Reflect(V& v) {
        v("farmManager", farmManager);
        v("property", property);
        v("ClaimButton", ClaimButton);
        v("CloseButton", CloseButton);
        v("farmTitle", farmTitle);
        v("farmMainTitle", farmMainTitle);
        v("farmDesc", farmDesc);
        v("farmSubLvl", farmSubLvl);
        v("farmedMeat", farmedMeat);
        v("farmMeatFill", farmMeatFill);
        v("farmSubLvlFill", farmSubLvlFill);
        v("iconLeftStart", iconLeftStart);
        v("iconRightStart", iconRightStart);
        v("unlockStar", unlockStar);
        v("stockMeat", stockMeat);
        v("stockCrystal", stockCrystal);
        v("upgradeFarmCost", upgradeFarmCost);
        v("UpgradeFarmButton", UpgradeFarmButton);
        v("iconResourceNeeded", iconResourceNeeded);
        v("FarmLevelPanel", FarmLevelPanel);
        v("farmedResourceIcon", farmedResourceIcon);
        v("farmData", farmData);
    }

    static constexpr float bounceScale = 0.9f;
    static constexpr float bounceHalf = 0.05f;

    void Start() override;
    void Update() override;
    void UpdateData();
    void UpdateUI();
    // The claim button: a bounce, then the farm pays its stock out.
    void Claim();
    // The level-up button: pays the level price or nothing, and raises the farm level only when paid.
    void UpgradeFarm();
    void CloseMenu();

private:
    void Claimed();
};
