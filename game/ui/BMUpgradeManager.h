#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/MarketData.h"
#include "game/state/Refs.h"
#include "game/ui/BMManager.h"
#include "game/ui/MRManager.h"
#include "hoplark/HLObject.h"

class BMUpgradeManager;
class BMUpgradePropertyPanel;
class MRUpgradeManager;
class MRUpgradePropertyPanel;
class ClickDetector;

// How a boost row words its value: the lead text, the current value's form and the next value's.
struct MarketRowWording {
    enum class Number { plain, twoDecimals, whole };
    std::string_view lead;       // text key before the current value below the maximum
    Number current;              // the current value below the maximum
    bool percent;                // values read as percentages
    std::string_view nextFormat; // empty: the next value without decimals when whole, else one
    Number atMax;                // the current value at the maximum level
};

// The black market as its menu sees it.
struct BlackMarketMenu {
    enum class UpgradeType : int {
        speed = 0,
        damage = 1,
        health = 2,
        shield = 3,
        criticDamageRate = 4,
        criticDamage = 5,
        xp = 6,
        ennemiesDamage = 7,
        ennemiesHealth = 8,
        minePower = 9,
    };
    static constexpr int typeCount = 10;
    using Data = BMData;
    using Boost = BMUpgradeProperty;
    using Manager = BMManager;
    using Menu = BMUpgradeManager;
    using Panel = BMUpgradePropertyPanel;
    static constexpr std::string_view name = "BM";

    static std::string_view TypeName(UpgradeType type);
    static Boost& BoostOf(Data& data, UpgradeType type);
    static const BMLevelProperty& LevelOf(const Data& data) { return data.bmLevelData; }
    static Data* FromHub();
    static void IncreaseLevel(Data& data) { data.IncreaseBMLevel(); }
    static std::string MenuTitle(const Data& data);
    static std::string MenuDescription();
    static MarketRowWording Wording(UpgradeType type);
    static constexpr bool lightAllLockStars = false;
    static constexpr bool effectOnEveryPress = false;
    static void SendLevelEvent(const std::string& event, float value);
    static void SendFieldsEvent(const std::string& event, const hoplark::HLFields& fields);
    // Re-applies what the boost changes on the robot; the others are read where they act.
    static void ApplyEffect(UpgradeType type);
    static void Close(Manager* manager);
    static void Refresh(Manager* manager);
};

// The mini-robot market as its menu sees it.
struct MiniRobotMarketMenu {
    enum class UpgradeType : int {
        speed = 0,
        damage = 1,
        firerate = 2,
        push = 3,
        capacity = 4,
        speedboost = 5,
        damageboost = 6,
        firerateboost = 7,
    };
    static constexpr int typeCount = 8;
    using Data = MRData;
    using Boost = MRUpgradeProperty;
    using Manager = MRManager;
    using Menu = MRUpgradeManager;
    using Panel = MRUpgradePropertyPanel;
    static constexpr std::string_view name = "MR";

    static std::string_view TypeName(UpgradeType type);
    static Boost& BoostOf(Data& data, UpgradeType type);
    static const MRLevelProperty& LevelOf(const Data& data) { return data.mrLevelData; }
    static Data* FromHub();
    static void IncreaseLevel(Data& data) { data.IncreaseMRLevel(); }
    static std::string MenuTitle(const Data& data);
    static std::string MenuDescription();
    static MarketRowWording Wording(UpgradeType type);
    static constexpr bool lightAllLockStars = true;
    static constexpr bool effectOnEveryPress = true;
    static void SendLevelEvent(const std::string& event, float value);
    static void SendFieldsEvent(const std::string& event, const hoplark::HLFields& fields);
    // Every completed press reloads the companions' stats.
    static void ApplyEffect(UpgradeType type);
    static void Close(Manager* manager);
    static void Refresh(Manager* manager);
};

// One boost row of a market menu: level, current and next value, price and the upgrade button.
template <class K>
class MarketUpgradeRow : public engine::MonoBehaviour {
public:
    using UpgradeType = typename K::UpgradeType;
    using Data = typename K::Data;
    using Boost = typename K::Boost;

    UpgradeType type{};
    engine::Handle<typename K::Menu> upgradeManager;
    engine::Handle<engine::Button> buttonUpgrade;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Image> iconResourceNeeded;
    engine::Color lockColor{0.9f, 0.3f, 0.3f, 1};
    engine::Handle<engine::Text> Title, Desc, CostText, Level;
    engine::Handle<engine::GameObject> LockPanel;
    engine::Handle<engine::GameObject> StarsLockPanel;
    SpriteRef unlockStar;
    engine::Handle<Data> marketData;
    engine::Handle<engine::ParticleSystem> FX;

    void Start() override;
    void SetData(Data* data);
    void UpdateData(const Boost& boost);
    void CheckCost(const Boost& boost);
    // The button: feedback and a bounce, then the purchase.
    void Upgrade();
    // After the bounce: pays the whole price or nothing, and raises the level only when paid.
    void Bought();
    std::string Describe(const Boost& boost) const;

protected:
    template <class V>
    void ReflectRow(V& v, const char* managerName, const char* dataName) {
        v("type", type);
        v(managerName, upgradeManager);
        v("buttonUpgrade", buttonUpgrade);
        v("icon", icon);
        v("iconResourceNeeded", iconResourceNeeded);
        v("lockColor", lockColor);
        v("Title", Title);
        v("Desc", Desc);
        v("CostText", CostText);
        v("Level", Level);
        v("LockPanel", LockPanel);
        v("StarsLockPanel", StarsLockPanel);
        v("unlockStar", unlockStar);
        v(dataName, marketData);
        v("FX", FX);
    }

private:
    ClickDetector* Detector() const;
};

// A market menu: the sub-level progress, the two star rows, the stored amounts, the level-up and the rows.
template <class K>
class MarketUpgradeMenu : public engine::MonoBehaviour {
public:
    using Data = typename K::Data;

    std::vector<engine::Handle<typename K::Panel>> property;
    engine::Handle<engine::Text> Title, Desc, SubLvl;
    engine::Handle<engine::Image> SubLvlFill;
    engine::Handle<engine::GameObject> iconLeftStart, iconRightStart;
    SpriteRef unlockStar;
    engine::Handle<engine::Text> stockMeat, stockCrystal, stockClaws;
    engine::Handle<engine::Text> upgradeBMCost;
    engine::Handle<typename K::Manager> marketManager;
    engine::Handle<engine::Button> UpgradeBMButton;
    engine::Handle<engine::Button> CloseButton;
    engine::Handle<engine::Image> iconResourceNeeded;
    engine::Handle<Data> marketData;

    void Start() override;
    void UpdateData();
    // The level-up button: pays the level price or nothing, and raises the market level only when paid.
    void UpgradeBM();
    void CloseMenu();

protected:
    template <class V>
    void ReflectMenu(V& v, const char* managerName, const char* dataName) {
        v("property", property);
        v("Title", Title);
        v("Desc", Desc);
        v("SubLvl", SubLvl);
        v("SubLvlFill", SubLvlFill);
        v("iconLeftStart", iconLeftStart);
        v("iconRightStart", iconRightStart);
        v("unlockStar", unlockStar);
        v("stockMeat", stockMeat);
        v("stockCrystal", stockCrystal);
        v("stockClaws", stockClaws);
        v("upgradeBMCost", upgradeBMCost);
        v(managerName, marketManager);
        v("UpgradeBMButton", UpgradeBMButton);
        v("CloseButton", CloseButton);
        v("iconResourceNeeded", iconResourceNeeded);
        v(dataName, marketData);
    }

private:
    Data* TakeData();
    bool started = false;
};

class BMUpgradePropertyPanel : public MarketUpgradeRow<BlackMarketMenu> {
public:
    template <class V>
    void Reflect(V& v) {
        ReflectRow(v, "bmUpgradeManager", "_bmData");
    }
};

class BMUpgradeManager : public MarketUpgradeMenu<BlackMarketMenu> {
public:
    template <class V>
    void Reflect(V& v) {
        ReflectMenu(v, "bmManager", "bmData");
    }
};

extern template class MarketUpgradeRow<BlackMarketMenu>;
extern template class MarketUpgradeMenu<BlackMarketMenu>;
