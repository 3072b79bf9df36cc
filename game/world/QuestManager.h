#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/state/Refs.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/world/Quest.h"
#include "library/core/MonoSingleton.h"

// The active quests, their activation over time and their progress through one channel, and the
// skill rewards earned along the skill levels, which combat reads as counts.
class QuestManager : public TolvaneLibrary::Core::MonoSingleton<QuestManager> {
public:
    enum class eSkillsReward : int32_t {
        damageBoost = 0,
        speedBoost = 1,
        criticDamBoost = 2,
        criticDamRateBoost = 3,
        attackRadius = 4,
        healthBonus = 5,
        shieldBonus = 6,
        xpBonus = 7,
        weapon1 = 8,
        weapon2 = 9,
        weapon3 = 10,
    };
    static constexpr int eSkillsRewardCount = 11;
    static constexpr bool IsValid(eSkillsReward r) {
        return static_cast<int32_t>(r) >= 0 && static_cast<int32_t>(r) < eSkillsRewardCount;
    }
    static constexpr bool IsWeapon(eSkillsReward r) {
        return r == eSkillsReward::weapon1 || r == eSkillsReward::weapon2 || r == eSkillsReward::weapon3;
    }

    struct SkillReward {
        eSkillsReward SkillsReward = eSkillsReward::damageBoost;
        SpriteRef Icon;
        int rewardUnlocked = 0;  // skill levels that granted this reward

        template <class V>
        void Reflect(V& v) {
            v("SkillsReward", SkillsReward);
            v("Icon", Icon);
            v("rewardUnlocked", rewardUnlocked);
        }
    };

    static constexpr int MAX_ACTIVE_QUESTS = 12;
    static constexpr float firstQuestDelay = 40, questInterval = 100;
    static constexpr float rewardsRefreshDelay = 0.5f;
    static constexpr const char* activeCountKey = "ActiveQuestsCount";
    static constexpr const char* activeQuestKey = "ActiveQuest_";
    static constexpr const char* skillsLevelKey = "SkillsLevel";
    static constexpr const char* weaponUnlockedKey = "WeaponUnlocked";

    std::vector<Quest> AllQuests;  // design: entry 0 the KillRats template, then one per other kind
    // Shared so cards and the panel keep a quest's identity while the list changes.
    std::vector<std::shared_ptr<Quest>> ActiveQuests;
    std::vector<eSkillsReward> rewardsPerLevels;  // the reward of skill level 1, 2, ...
    SkillReward damageBoost{eSkillsReward::damageBoost, {}, 0};
    SkillReward speedBoost{eSkillsReward::speedBoost, {}, 0};
    SkillReward criticDamBoost{eSkillsReward::criticDamBoost, {}, 0};
    SkillReward criticDamRateBoost{eSkillsReward::criticDamRateBoost, {}, 0};
    SkillReward attackRadius{eSkillsReward::attackRadius, {}, 0};
    SkillReward healthBonus{eSkillsReward::healthBonus, {}, 0};
    SkillReward shieldBonus{eSkillsReward::shieldBonus, {}, 0};
    SkillReward xpBonus{eSkillsReward::xpBonus, {}, 0};
    SkillReward weapon1{eSkillsReward::weapon1, {}, 0};
    SkillReward weapon2{eSkillsReward::weapon2, {}, 0};
    SkillReward weapon3{eSkillsReward::weapon3, {}, 0};
    int skillsLevel = 0;

    template <class V>
    void Reflect(V& v) {
        v("AllQuests", AllQuests);
        v("rewardsPerLevels", rewardsPerLevels);
        v("damageBoost", damageBoost);
        v("speedBoost", speedBoost);
        v("criticDamBoost", criticDamBoost);
        v("criticDamRateBoost", criticDamRateBoost);
        v("attackRadius", attackRadius);
        v("healthBonus", healthBonus);
        v("shieldBonus", shieldBonus);
        v("xpBonus", xpBonus);
        v("weapon1", weapon1);
        v("weapon2", weapon2);
        v("weapon3", weapon3);
        v("skillsLevel", skillsLevel);
    }

    void Start() override;

    // The one progress channel: every active, unfinished quest of `type` (and, for KillRats, of
    // `ratType`) gains `amount` truncated toward zero. Callers pass Base_Normal for other kinds.
    void UpdateQuestProgress(Quest::QuestType type, eRat ratType, float amount);
    void OnRatKilled(eRat ratType);
    void OnGemsCollected(float amount);

    // Adds one random quest when the Skill item is owned and fewer than MAX_ACTIVE_QUESTS are active.
    void ActivateRandomQuest();
    // Starts the repeating activation when the Skill item is owned.
    void InvokeRepeatingQuest();
    void RemoveQuest(const Quest& quest);

    void UpdateSkillRewardsUnlocked();
    void IncrementRewardCount(eSkillsReward reward);
    void ShowPopUpItemReward(ItemsManager::CollectableItemType item);
    SpriteRef GetRewardIcon(eSkillsReward reward) const;
    SpriteRef GetQuestImage(const Quest& quest) const;
    std::optional<SpriteRef> FindQuestImageByType(Quest::QuestType type) const;
    // The image a kind has of its own (species, resource, upgrade or farm icon); none for the kinds
    // that show their template's image.
    static std::optional<SpriteRef> KindImage(Quest::QuestType type, eRat species);

    void SaveActiveQuests();
    void LoadActiveQuests();

    SkillReward* Reward(eSkillsReward reward);
    const SkillReward* Reward(eSkillsReward reward) const;
    // The count combat reads: 0 without a quest manager.
    static int SkillCount(eSkillsReward reward);
    // x times (1 + count / 100) when the count is not 0, x otherwise.
    static float WithSkillPercent(float x, eSkillsReward reward);

private:
    void SaveQuest(size_t index);
    void ResetRewardCounts();
    bool SkillOwned() const;
};
