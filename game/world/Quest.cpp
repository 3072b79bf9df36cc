/*
 * Turns a quest template into a playable quest and draws rat species. ConfigureQuest looks up the
 * kind in a fixed table, rolls target and reward, fetches the text and, for KillRats, picks a
 * species that fits the player's level; the image comes last, from QuestManager. The kind's number
 * is the index into the table, so rows must stay in the order of QuestType.
 */
#include "game/world/Quest.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/state/GameManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/world/QuestManager.h"

namespace {

using QT = Quest::QuestType;

// The digits in a description key do not follow the kind number: CollectCrystals is kind 3 but
// uses the key ending in 5.
struct KindRow {
    std::string_view name;
    Quest::KindInfo info;
};

// By kind number: name, inclusive target range, description key.
constexpr std::array<KindRow, Quest::QuestTypeCount> kinds{{
    {"KillRats", {5, 25, "QUEST_SCRIPT_QUESTCS_1"}},
    {"CollectGems", {20, 149, "QUEST_SCRIPT_QUESTCS_2"}},
    {"CollectDollar", {50, 250, "QUEST_SCRIPT_QUESTCS_3"}},
    {"CollectCrystals", {2, 10, "QUEST_SCRIPT_QUESTCS_5"}},
    {"CollectMeat", {500, 4999, "QUEST_SCRIPT_QUESTCS_6"}},
    {"CollectClaws", {3, 15, "QUEST_SCRIPT_QUESTCS_4"}},
    {"CollectScrew", {8, 25, "QUEST_SCRIPT_QUESTCS_7"}},
    {"UpgradeWeaponDamage", {1, 3, "QUEST_SCRIPT_QUESTCS_8"}},
    {"UpgradeWeaponFireRate", {1, 3, "QUEST_SCRIPT_QUESTCS_10"}},
    {"UpgradeWeaponPush", {1, 3, "QUEST_SCRIPT_QUESTCS_9"}},
    {"UpgradeWeaponRange", {1, 3, "QUEST_SCRIPT_QUESTCS_11"}},
    {"UpgradePlayerDamage", {1, 9, "QUEST_SCRIPT_QUESTCS_12"}},
    {"UpgradePlayerMaxHealth", {1, 5, "QUEST_SCRIPT_QUESTCS_18"}},
    {"UpgradePlayerMaxSpeed", {1, 12, "QUEST_SCRIPT_QUESTCS_20"}},
    {"UpgradePlayerMaxShield", {1, 5, "QUEST_SCRIPT_QUESTCS_19"}},
    {"UpgradePlayerGroupAttack", {1, 1, "QUEST_SCRIPT_QUESTCS_15"}},
    {"UpgradePlayerAttackRadius", {1, 9, "QUEST_SCRIPT_QUESTCS_14"}},
    {"UpgradePlayerCapacity", {1, 9, "QUEST_SCRIPT_QUESTCS_13"}},
    {"UpgradePlayerHealthRegeneration", {1, 8, "QUEST_SCRIPT_QUESTCS_16"}},
    {"UpgradePlayerShieldRegeneration", {1, 8, "QUEST_SCRIPT_QUESTCS_17"}},
    {"UpgradeFarmIncome", {1, 4, "QUEST_SCRIPT_QUESTCS_22"}},
    {"UpgradeFarmCapacity", {1, 4, "QUEST_SCRIPT_QUESTCS_21"}},
    {"FarmMeat", {500, 4999, "QUEST_SCRIPT_QUESTCS_23"}},
    {"DestroyFences", {100, 499, "QUEST_SCRIPT_QUESTCS_25"}},
    {"DestroyBoxes", {50, 99, "QUEST_SCRIPT_QUESTCS_24"}},
    {"ExplodeMines", {20, 59, "QUEST_SCRIPT_QUESTCS_26"}},
    {"ExplodeBarels", {20, 59, "QUEST_SCRIPT_QUESTCS_27"}},
    {"UseBooster", {1, 3, "QUEST_SCRIPT_QUESTCS_28"}},
    {"UpgradeRobotHealthBonus", {1, 1, "QUEST_SCRIPT_QUESTCS_29"}},
    {"UpgradeRobotSpeedBonus", {1, 1, "QUEST_SCRIPT_QUESTCS_30"}},
    {"UpgradeRobotStockBonus", {1, 1, "QUEST_SCRIPT_QUESTCS_31"}},
    {"WinArenaWave", {1, 3, "QUEST_SCRIPT_QUESTCS_32"}},
    {"CompleteRobotQuest", {1, 3, "QUEST_SCRIPT_QUESTCS_33"}},
}};

// Range leaves out its upper bound, hence hi + 1: a range of 1 to 1 gives 1, and 25 to 75 can give
// 75.
int UniformInclusive(int lo, int hi) { return engine::Random::Shared().Range(lo, hi + 1); }

}  // namespace

// The kind may come from a save as a bare number, so it is checked before it indexes the table.
std::string_view Quest::ToString(QuestType type) {
    return IsKnown(type) ? kinds[static_cast<size_t>(type)].name : std::string_view{};
}

Quest::KindInfo Quest::Info(QuestType type) {
    return IsKnown(type) ? kinds[static_cast<size_t>(type)].info : KindInfo{};
}

void Quest::ConfigureQuest() {
    IsActive = true;
    CurrentProgress = 0;
    RewardAmount = static_cast<float>(UniformInclusive(minReward, maxReward));
    // An unknown kind keeps the target, description and image it was copied with.
    if (!IsKnown(Type)) return;
    const KindInfo info = Info(Type);
    TargetAmount = UniformInclusive(info.minTarget, info.maxTarget);
    // The text is fetched here and saved with the quest; loading a quest does not fetch it again.
    Description = Localization::GetText(info.descriptionKey, Localization::defaultTable);
    // The species must be drawn before the image is looked up, because a rat quest shows its
    // species' icon.
    if (Type == QuestType::KillRats) AssociatedRatType = GetRandomRatbylevel();
    // Kinds drawn with the template's image keep the one this copy carries.
    if (std::optional<SpriteRef> own = QuestManager::KindImage(Type, AssociatedRatType)) QuestImage = *own;
}

void Quest::ResetProgress() {
    CurrentProgress = 0;
    IsActive = false;
    IsCompleted = false;
}

eRat Quest::GetRandomRatbylevel() {
    const GameManager* hub = GameManager::Instance();
    // Without game data the level counts as 0, which leaves Base_Normal as the sole choice.
    const GameData* data = hub ? hub->GetGameData() : nullptr;
    return GetRandomRatbylevel(data ? data->CurrentLevel() : 0);
}

// The pool grows with the level: 1 species at level 0, then 4, 9, 11, 13 and 15 from level 5 on. A
// negative level acts like 0.
eRat Quest::GetRandomRatbylevel(int level) {
    using enum eRat;
    std::vector<eRat> pool{Base_Normal};
    if (level >= 1) pool.insert(pool.end(), {Base_Rare, BasicAttack_Normal, BasicAttack_Improve});
    if (level >= 2)
        pool.insert(pool.end(), {Base_SuperRare, BasicAttack_Rare, MeeleeZ1_Normal, MeeleeZ1_Improve, Flying_Normal});
    if (level >= 3) {
        // Flying_Normal joins at level 2 and leaves here, so it can be drawn at level 2 alone.
        std::erase(pool, Flying_Normal);
        pool.insert(pool.end(), {MeeleeZ1_Rare, MeeleeZ2_Normal, MeeleeZ2_Improve});
    }
    if (level >= 4) pool.insert(pool.end(), {Bomber_Normal, Bomber_Improve});
    if (level >= 5) pool.insert(pool.end(), {Shooter_Normal, Shooter_Improve});
    return pool[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(pool.size())))];
}

std::optional<eRat> Quest::GetRandomRat(std::span<const eRat> excluded) {
    std::vector<eRat> available;
    // Walks the species by number, which needs eRat to run from 0 to eRatCount - 1 without gaps.
    for (int i = 0; i < eRatCount; ++i) {
        const eRat rat = static_cast<eRat>(i);
        if (std::find(excluded.begin(), excluded.end(), rat) == excluded.end()) available.push_back(rat);
    }
    // Must return before the draw, since an empty list has no valid index.
    if (available.empty()) {
        engine::Log::Error("No available rats to select from.");
        return std::nullopt;
    }
    return available[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(available.size())))];
}
