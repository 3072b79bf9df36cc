#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/play/RatAi.h"
#include "game/state/Refs.h"

// One short goal: a kind, a target, the progress towards it and the skill points it pays. Saved as
// JSON in its fields' order, so keep the order.
class Quest {
public:
    // The number is what is saved: append only.
    enum class QuestType : int32_t {
        KillRats = 0,
        CollectGems = 1,
        CollectDollar = 2,
        CollectCrystals = 3,
        CollectMeat = 4,
        CollectClaws = 5,
        CollectScrew = 6,
        UpgradeWeaponDamage = 7,
        UpgradeWeaponFireRate = 8,
        UpgradeWeaponPush = 9,
        UpgradeWeaponRange = 10,
        UpgradePlayerDamage = 11,
        UpgradePlayerMaxHealth = 12,
        UpgradePlayerMaxSpeed = 13,
        UpgradePlayerMaxShield = 14,
        UpgradePlayerGroupAttack = 15,
        UpgradePlayerAttackRadius = 16,
        UpgradePlayerCapacity = 17,
        UpgradePlayerHealthRegeneration = 18,
        UpgradePlayerShieldRegeneration = 19,
        UpgradeFarmIncome = 20,
        UpgradeFarmCapacity = 21,
        FarmMeat = 22,
        DestroyFences = 23,
        DestroyBoxes = 24,
        ExplodeMines = 25,
        ExplodeBarels = 26,
        UseBooster = 27,
        UpgradeRobotHealthBonus = 28,
        UpgradeRobotSpeedBonus = 29,
        UpgradeRobotStockBonus = 30,
        WinArenaWave = 31,
        CompleteRobotQuest = 32,
    };
    static constexpr int QuestTypeCount = 33;
    static constexpr bool IsKnown(QuestType type) {
        return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < QuestTypeCount;
    }
    static std::string_view ToString(QuestType type);  // "" outside the kinds

    QuestType Type = QuestType::KillRats;
    eRat AssociatedRatType = eRat::Base_Normal;  // KillRats only
    std::string Description;
    int TargetAmount = 0;
    int CurrentProgress = 0;
    SpriteRef QuestImage;
    bool IsActive = false;
    bool IsCompleted = false;
    float RewardAmount = 0;  // skill points, a whole number

    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("AssociatedRatType", AssociatedRatType);
        v("Description", Description);
        v("TargetAmount", TargetAmount);
        v("CurrentProgress", CurrentProgress);
        v("QuestImage", QuestImage);
        v("IsActive", IsActive);
        v("IsCompleted", IsCompleted);
        v("RewardAmount", RewardAmount);
    }

    static constexpr int minReward = 25, maxReward = 75;

    // Active with a fresh reward, target, description and (where the kind has one of its own) image;
    // a kind outside the table gets only the common part.
    void ConfigureQuest();
    void ResetProgress();
    Quest Clone() const { return *this; }

    // A species from the pool of the player's level.
    static eRat GetRandomRatbylevel();
    static eRat GetRandomRatbylevel(int level);
    // Any species but the excluded ones; none when every species is excluded.
    static std::optional<eRat> GetRandomRat(std::span<const eRat> excluded);

    // The inclusive target range and text key of a kind; {0, 0, ""} outside the table.
    struct KindInfo {
        int minTarget = 0;
        int maxTarget = 0;
        const char* descriptionKey = "";
    };
    static KindInfo Info(QuestType type);
};
