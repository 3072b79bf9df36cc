#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/PlayerData.h"
#include "game/state/ResourcesManager.h"
#include "hoplark/HLObject.h"

class ClickDetector;
class PlayerUpgradeManager;

// One row of the player upgrade menu: level, current and next value, price and the upgrade button.
class PlayerUpgradePropertyPanel : public engine::MonoBehaviour {
public:
    enum class UpgradeType : int {
        damage = 0,
        speed = 1,
        multipleTarget = 2,
        attackRadius = 3,
        capacity = 4,
        maxHealth = 5,
        healthRegeneration = 6,
        shield = 7,
        shieldRegeneration = 8,
    };
    static constexpr int upgradeTypeCount = 9;
    static std::string_view TypeName(UpgradeType type);

    UpgradeType type = UpgradeType::damage;
    engine::Handle<PlayerUpgradeManager> playerUpgradeManager;
    engine::Handle<engine::Button> buttonUpgrade;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Image> iconResourceNeeded;
    engine::Color lockColor{0.9f, 0.3f, 0.3f, 1};
    engine::Handle<engine::Text> Title, Desc, CostText, Level, StockMeat;
    std::vector<engine::Handle<engine::GameObject>> SpecialCost;
    std::vector<engine::Handle<engine::Text>> SpecialCostText;
    std::vector<engine::Handle<engine::Image>> specialCostIcon;
    engine::Handle<PlayerData> _playerData;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("playerUpgradeManager", playerUpgradeManager);
        v("buttonUpgrade", buttonUpgrade);
        v("icon", icon);
        v("iconResourceNeeded", iconResourceNeeded);
        v("lockColor", lockColor);
        v("Title", Title);
        v("Desc", Desc);
        v("CostText", CostText);
        v("Level", Level);
        v("StockMeat", StockMeat);
        v("SpecialCost", SpecialCost);
        v("SpecialCostText", SpecialCostText);
        v("specialCostIcon", specialCostIcon);
    }

    static constexpr float bounceScale = 0.9f;
    static constexpr float bounceHalf = 0.05f;

    void Start() override;

    void SetData(PlayerData* playerData);
    void UpdateData(const UpgradeProperty& property);
    void CheckCost(const UpgradeProperty& property);
    // The button's action: locks the button for the bounce, then pays and applies.
    void Upgrade();
    // Pays every cost the row shows in one all-or-nothing spend and raises the level only when it was
    // paid; false (nothing taken, nothing raised) at the maximum level or when the stock does not cover it.
    bool PerformUpgrade(UpgradeProperty& property, hoplark::HLFields& fields);

    // What one upgrade of `property` costs as shown: the main price, made whole, and the level's extra
    // resources while fragment costs are on.
    static std::vector<ResourceCost> CostsOf(const UpgradeProperty& property);
    static UpgradeProperty& PropertyOf(PlayerUpgradeData& data, UpgradeType type);
    static int WholeCost(float cost) { return engine::Math::RoundToInt(cost); }
    // The remote switch that shows and charges the extra costs of special levels (on by default).
    static bool UseFragments();

    // What the disabled button's purchase pop-up offers for a missing extra resource.
    static ResourceType PurchaseTarget(ResourceType missing);

private:
    ClickDetector* Detector() const;
    // After the press's bounce: pays, applies, reports and refreshes the menu.
    void Bought();
    std::string Describe(const UpgradeProperty& property) const;
    void ReportMissionSteps() const;
    void ApplyEffect();
};

// The player upgrade menu: its nine rows, refreshed whenever it opens or closes and after each upgrade.
class PlayerUpgradeManager : public engine::MonoBehaviour {
public:
    std::vector<engine::Handle<PlayerUpgradePropertyPanel>> property;
    engine::Handle<PlayerData> playerData;

    template <class V>
    void Reflect(V& v) {
        v("property", property);
        v("playerData", playerData);
    }

    void Start() override;
    void UpdateData();
};
