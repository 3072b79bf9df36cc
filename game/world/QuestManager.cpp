/*
 * Keeps the list of active quests, feeds them progress, and counts the skill rewards earned by
 * level. A timer adds quests from the templates while there is room; progress events raise
 * matching ones, and a completed quest stays in the list until RemoveQuest takes it out. Each
 * quest is stored as JSON under its place in the list, beside a count, so list and keys must
 * change together. Rewards are not stored as counts: they are replayed from the saved skills
 * level, and other code reads them through SkillCount and WithSkillPercent.
 */
#include "game/world/QuestManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/serialization/Serialization.h"
#include "game/play/AttackRange.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatsManager.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/UIManager.h"

namespace {

using QT = Quest::QuestType;
using Reward = QuestManager::eSkillsReward;

// The chance of a rat quest per attempt, not per activation: ActivateRandomQuest can roll it
// several times.
constexpr float ratQuestChance = 0.2f;

// A missing wallet or resource asset gives an empty image rather than an error.
SpriteRef ResourceIcon(ResourceType type) {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const RessourcesData* data = wallet ? wallet->data.Get() : nullptr;
    return data ? data->GetIcon(type) : SpriteRef{};
}

// The member pointer selects which upgrade's icon is read, so one helper serves all the player
// upgrade kinds.
SpriteRef PlayerUpgradeIcon(const UpgradeProperty PlayerUpgradeData::*property) {
    const GameManager* hub = GameManager::Instance();
    const PlayerData* player = hub ? hub->GetPlayerData() : nullptr;
    return player ? (player->playerData.*property).icon : SpriteRef{};
}

SpriteRef MeatFarmIcon(const FarmUpgradeProperty FarmUpgradeData::*property) {
    const GameManager* hub = GameManager::Instance();
    const FarmData* farm = hub ? hub->GetFarmData(GameManager::FarmType::farmData) : nullptr;
    return farm ? (farm->farmUpgradeData.*property).icon : SpriteRef{};
}

// The number is the quest's place in ActiveQuests, not an identity, so it changes when an earlier
// quest is removed.
std::string QuestKey(size_t index) { return QuestManager::activeQuestKey + std::to_string(index); }

bool SkillsMenuOpen() {
    const UIManager* hub = UIManager::Instance();
    const engine::GameObject* menu = hub ? hub->SkillsQuestMenu.Get() : nullptr;
    // Tests the whole hierarchy: a menu under a hidden parent counts as closed.
    return menu && menu->activeInHierarchy();
}

}  // namespace

void QuestManager::Start() {
    skillsLevel = Prefs().GetInt(skillsLevelKey, 0);
    // Comes before the timer is started, so that the quest limit and the duplicate checks see the
    // restored quests.
    LoadActiveQuests();
    Invoke("UpdateSkillRewardsUnlocked", rewardsRefreshDelay, [this] { UpdateSkillRewardsUnlocked(); });
    InvokeRepeatingQuest();
}

bool QuestManager::SkillOwned() const { return ItemsManager::isItemUnlocked(ItemsManager::CollectableItemType::Skill); }

// --- progress ---

void QuestManager::UpdateQuestProgress(Quest::QuestType type, eRat ratType, float amount) {
    // Fractions are dropped per call and not carried over: 2.7 adds 2, and 0.9 adds nothing.
    const int gain = engine::Math::TruncToInt(amount);
    if (gain <= 0) return;  // nothing to add; a NaN would truncate to the most negative int
    // Continues after a match, since several active quests may count the same event.
    for (size_t i = 0; i < ActiveQuests.size(); ++i) {
        Quest& quest = *ActiveQuests[i];
        if (!quest.IsActive || quest.IsCompleted || quest.Type != type) continue;
        if (type == QT::KillRats && quest.AssociatedRatType != ratType) continue;
        // Summed in 64 bits and capped, so a huge gain stops at INT32_MAX instead of overflowing
        // to a negative number.
        quest.CurrentProgress = static_cast<int>(std::min<int64_t>(int64_t{quest.CurrentProgress} + gain, INT32_MAX));
        const bool completed = quest.CurrentProgress >= quest.TargetAmount;
        if (completed) {
            // From here on the quest takes no more progress, so its completion is announced once.
            quest.IsCompleted = true;
            if (UIManager* hub = UIManager::Instance()) hub->ShowQuestSkillsNotif(quest, false);
        }
        SaveQuest(i);
        // Plain progress rides on the autosave; a completion is committed at once.
        if (completed) Prefs().Save();
    }
}

void QuestManager::OnRatKilled(eRat ratType) { UpdateQuestProgress(QT::KillRats, ratType, 1); }

// The species is just a filler here; it is compared for KillRats alone.
void QuestManager::OnGemsCollected(float amount) { UpdateQuestProgress(QT::CollectGems, eRat::Base_Normal, amount); }

// --- activation ---

void QuestManager::InvokeRepeatingQuest() {
    // Without the Skill item no timer starts, so a later unlock needs another call. The IsInvoking
    // test keeps repeated calls from stacking timers.
    if (!SkillOwned() || IsInvoking("ActivateRandomQuest")) return;
    InvokeRepeating("ActivateRandomQuest", firstQuestDelay, questInterval, [this] { ActivateRandomQuest(); });
}

void QuestManager::ActivateRandomQuest() {
    // A full list skips this tick but leaves the timer running, so a freed place can be filled by
    // a later tick. Completed quests not yet removed still take up places.
    if (!SkillOwned() || static_cast<int>(ActiveQuests.size()) >= MAX_ACTIVE_QUESTS) return;
    std::vector<eRat> ratsInUse;
    for (const auto& quest : ActiveQuests) {
        if (quest->Type != QT::KillRats) continue;
        engine::Log::Info("Add a rat type for an active quest");
        ratsInUse.push_back(quest->AssociatedRatType);
    }
    const auto kindActive = [this](QT type) {
        return std::any_of(ActiveQuests.begin(), ActiveQuests.end(), [type](const auto& q) { return q->Type == type; });
    };
    engine::Random& random = engine::Random::Shared();
    std::optional<Quest> candidate;
    bool configured = false;  // a rat candidate is configured as it is drawn
    bool found = false;
    // There are as many attempts as templates, so the search ends even when no unused kind exists;
    // with 10 templates it makes at most 10 draws.
    for (size_t attempt = 0; attempt < AllQuests.size() && !found; ++attempt) {
        if (random.Value() < ratQuestChance) {
            engine::Log::Info("Try to have a rat quest");
            // The first template must be the rat quest; the other branch draws from index 1 on.
            candidate = AllQuests.front().Clone();
            // Configured before the test because this is what draws the species that must be
            // compared.
            candidate->ConfigureQuest();
            configured = true;
            if (std::find(ratsInUse.begin(), ratsInUse.end(), candidate->AssociatedRatType) == ratsInUse.end())
                found = true;
            else
                engine::Log::Info("Quest with same rat already exists");
        } else {
            engine::Log::Info("Try to have a normal quest");
            if (AllQuests.size() < 2) continue;  // no template besides the rat one
            candidate = AllQuests[static_cast<size_t>(random.Range(1, static_cast<int>(AllQuests.size())))].Clone();
            // Clears the mark a rejected rat candidate may have left, so that this one is
            // configured further down.
            configured = false;
            if (candidate->Type != QT::KillRats && !kindActive(candidate->Type)) {
                engine::Log::Info("Found a unique non-KillRats quest, break out of the loop");
                found = true;
            }
        }
    }
    // Empty when there are no templates, or when the rat template is the sole one and no attempt
    // rolled a rat quest.
    if (!candidate) return;
    // When the attempts run out, the last candidate decides: a normal kind that is already active
    // is dropped, while a drawn rat quest is still added even if its species is in use.
    if (!found && !configured && kindActive(candidate->Type)) return;
    // A rat candidate must not be configured twice, as that would draw a new species after the
    // check.
    if (!configured) candidate->ConfigureQuest();
    ActiveQuests.push_back(std::make_shared<Quest>(std::move(*candidate)));
    if (UIManager* hub = UIManager::Instance()) hub->ShowQuestSkillsNotif(*ActiveQuests.back(), true);
    SaveActiveQuests();
}

// Matches by address, so the caller must pass the listed quest itself; an equal copy is not found.
void QuestManager::RemoveQuest(const Quest& quest) {
    const auto it = std::find_if(ActiveQuests.begin(), ActiveQuests.end(),
                                 [&quest](const auto& q) { return q.get() == &quest; });
    if (it == ActiveQuests.end()) {
        engine::Log::Warning("La quête à supprimer n'est pas dans la liste des quêtes actives.");
        return;
    }
    (*it)->ResetProgress();
    // If the list held the last share, this destroys the quest and the caller's reference with it.
    ActiveQuests.erase(it);
    // Later quests have moved down one place, so they all need writing again. After removing the
    // first of three, keys 0 and 1 are rewritten and the count becomes 2; key 2 stays behind but
    // is not read.
    SaveActiveQuests();
}

// --- saving ---

void QuestManager::SaveQuest(size_t index) {
    Prefs().SetString(QuestKey(index), engine::ToJson(*ActiveQuests[index], false));
}

void QuestManager::SaveActiveQuests() {
    Prefs().SetInt(activeCountKey, static_cast<int32_t>(ActiveQuests.size()));
    for (size_t i = 0; i < ActiveQuests.size(); ++i) SaveQuest(i);
    Prefs().Save();
}

void QuestManager::LoadActiveQuests() {
    // Emptied first, so loading again does not double the quests.
    ActiveQuests.clear();
    const int count = Prefs().GetInt(activeCountKey, 0);
    for (int i = 0; i < count; ++i) {
        const std::string key = QuestKey(static_cast<size_t>(i));
        // A missing or unreadable entry is skipped alone; the ones after it still load.
        if (!Prefs().HasKey(key)) {
            engine::Log::Warning("QuestManager: saved quest \"" + key + "\" is missing; skipped");
            continue;
        }
        engine::ReadContext ctx;
        ctx.keepReferences = true;
        std::optional<Quest> quest = engine::FromJson<Quest>(Prefs().GetString(key), ctx);
        if (!quest) {
            engine::Log::Error("QuestManager: saved quest \"" + key + "\" could not be read (" + ctx.Error() +
                               "); skipped");
            continue;
        }
        // The image is looked up again from the kind and species, so it follows the current assets
        // and not the saved text.
        quest->QuestImage = GetQuestImage(*quest);
        ActiveQuests.push_back(std::make_shared<Quest>(std::move(*quest)));
    }
}

// --- skill rewards ---

QuestManager::SkillReward* QuestManager::Reward(eSkillsReward reward) {
    // Casting const away is allowed here because this object is not const; the lookup itself stays
    // in one place.
    return const_cast<SkillReward*>(std::as_const(*this).Reward(reward));
}

const QuestManager::SkillReward* QuestManager::Reward(eSkillsReward reward) const {
    switch (reward) {
        case Reward::damageBoost: return &damageBoost;
        case Reward::speedBoost: return &speedBoost;
        case Reward::criticDamBoost: return &criticDamBoost;
        case Reward::criticDamRateBoost: return &criticDamRateBoost;
        case Reward::attackRadius: return &attackRadius;
        case Reward::healthBonus: return &healthBonus;
        case Reward::shieldBonus: return &shieldBonus;
        case Reward::xpBonus: return &xpBonus;
        case Reward::weapon1: return &weapon1;
        case Reward::weapon2: return &weapon2;
        case Reward::weapon3: return &weapon3;
    }
    // Reached for a number outside the enum, which callers must expect as null.
    return nullptr;
}

// Without a manager the count is 0, so callers get the value without a bonus.
int QuestManager::SkillCount(eSkillsReward reward) {
    const QuestManager* quests = Instance();
    const SkillReward* r = quests ? quests->Reward(reward) : nullptr;
    return r ? r->rewardUnlocked : 0;
}

// Each unlocked reward adds one percent of the base, without compounding: 200 with 3 rewards gives
// 206.
float QuestManager::WithSkillPercent(float x, eSkillsReward reward) {
    const int count = SkillCount(reward);
    return count != 0 ? x * (1.0f + static_cast<float>(count) / 100.0f) : x;
}

// Dereferences without a null check, so every number below eSkillsRewardCount must have a case in
// Reward.
void QuestManager::ResetRewardCounts() {
    for (int i = 0; i < eSkillsRewardCount; ++i) Reward(static_cast<eSkillsReward>(i))->rewardUnlocked = 0;
}

void QuestManager::UpdateSkillRewardsUnlocked() {
    skillsLevel = Prefs().GetInt(skillsLevelKey, 0);
    // The replay below adds from the first level again, so without this reset each call would
    // double the counts.
    ResetRewardCounts();
    // Negative levels become 0 before the cast, which would otherwise make them huge; levels
    // beyond the table are cut to its length. Level 3 replays entries 0, 1 and 2.
    const size_t levels = std::min(static_cast<size_t>(std::max(skillsLevel, 0)), rewardsPerLevels.size());
    for (size_t i = 0; i < levels; ++i) IncrementRewardCount(rewardsPerLevels[i]);
}

void QuestManager::IncrementRewardCount(eSkillsReward reward) {
    SkillReward* entry = Reward(reward);
    if (!entry) {
        engine::Log::Warning("QuestManager: unknown skill reward " + std::to_string(static_cast<int>(reward)));
        return;
    }
    // Raised before the switch, so the refreshes below run with the new count already in place.
    ++entry->rewardUnlocked;
    const GameManager* hub = GameManager::Instance();
    switch (reward) {
        case Reward::damageBoost:
            // Sets the equipped weapon up again to apply the changed bonus.
            if (WeaponManager* gun = WeaponManager::Instance(); gun && hub) gun->ChangeAndSetUpWeapon(hub->LoadEquipedWeapon());
            break;
        case Reward::speedBoost:
            if (MovementController* move = MovementController::Instance()) move->LoadSpeedData();
            break;
        // The range is applied again from the equipped weapon's current value; with no weapon it
        // stays as it is.
        case Reward::attackRadius:
            if (AttackRange* range = AttackRange::Instance(); range && hub)
                if (const Weapon* weapon = hub->LoadEquipedWeapon()) range->ChangeRange(weapon->weaponData.range.CurrentValue());
            break;
        case Reward::healthBonus:
        case Reward::shieldBonus:
            if (PlayerStates* vitals = PlayerStates::Instance()) vitals->LoadStatesData();
            break;
        case Reward::weapon1:
            // Written again at each replay with the same value; the pop-up has its own key and so
            // does not return.
            Prefs().SetInt(std::string(weaponUnlockedKey) + "7", 1);
            ShowPopUpItemReward(ItemsManager::CollectableItemType::Weapon1);
            break;
        case Reward::weapon2:
            Prefs().SetInt(std::string(weaponUnlockedKey) + "8", 1);
            ShowPopUpItemReward(ItemsManager::CollectableItemType::Weapon2);
            break;
        // Unlocks without a pop-up, unlike the two weapons before it.
        case Reward::weapon3: Prefs().SetInt(std::string(weaponUnlockedKey) + "9", 1); break;
        case Reward::criticDamBoost:
        case Reward::criticDamRateBoost:
        case Reward::xpBonus: break;  // read where they apply
    }
}

void QuestManager::ShowPopUpItemReward(ItemsManager::CollectableItemType item) {
    const std::string key = ItemsManager::TypeName(item) + "unlocked";
    // The key is set by the callback handed to the pop-up and not here, so without a UI the reward
    // can still be shown at a later replay.
    if (Prefs().HasKey(key)) return;
    UIManager* hub = UIManager::Instance();
    if (!hub) return;
    // Over the open skills menu the pop-up must not resume play when it closes.
    hub->ShowPopUpItem(item, [key] { Prefs().SetInt(key, 1); }, !SkillsMenuOpen());
}

SpriteRef QuestManager::GetRewardIcon(eSkillsReward reward) const {
    const SkillReward* entry = Reward(reward);
    // An unknown reward falls back to the damage boost's icon.
    return entry ? entry->Icon : damageBoost.Icon;
}

// --- images ---

std::optional<SpriteRef> QuestManager::KindImage(Quest::QuestType type, eRat species) {
    using PD = PlayerUpgradeData;
    // No value means the kind has no image of its own and the template's applies. An empty image
    // means it has one, but its source is absent; ConfigureQuest then overwrites the template's
    // image with the empty one.
    switch (type) {
        case QT::KillRats: {
            // The sole case that uses the species.
            const RatsManager* rats = RatsManager::Instance();
            return rats ? rats->GetRatIcon(species) : SpriteRef{};
        }
        case QT::CollectGems: return ResourceIcon(ResourceType::gems);
        case QT::CollectDollar: return ResourceIcon(ResourceType::money);
        case QT::CollectCrystals: return ResourceIcon(ResourceType::crystal);
        case QT::CollectMeat: return ResourceIcon(ResourceType::meat);
        case QT::CollectClaws: return ResourceIcon(ResourceType::claws);
        case QT::CollectScrew: return ResourceIcon(ResourceType::screws);
        case QT::UpgradePlayerDamage: return PlayerUpgradeIcon(&PD::damage);
        case QT::UpgradePlayerMaxHealth: return PlayerUpgradeIcon(&PD::maxHealth);
        case QT::UpgradePlayerMaxSpeed: return PlayerUpgradeIcon(&PD::speed);
        case QT::UpgradePlayerMaxShield: return PlayerUpgradeIcon(&PD::shield);
        case QT::UpgradePlayerGroupAttack: return PlayerUpgradeIcon(&PD::multipleTarget);
        case QT::UpgradePlayerAttackRadius: return PlayerUpgradeIcon(&PD::attackRadius);
        case QT::UpgradePlayerCapacity: return PlayerUpgradeIcon(&PD::capacity);
        case QT::UpgradePlayerHealthRegeneration: return PlayerUpgradeIcon(&PD::healthRegeneration);
        case QT::UpgradePlayerShieldRegeneration: return PlayerUpgradeIcon(&PD::shieldRegeneration);
        case QT::UpgradeFarmIncome: return MeatFarmIcon(&FarmUpgradeData::income);
        case QT::UpgradeFarmCapacity: return MeatFarmIcon(&FarmUpgradeData::capacity);
        default: return std::nullopt;
    }
}

std::optional<SpriteRef> QuestManager::FindQuestImageByType(Quest::QuestType type) const {
    // With several templates of one kind, the first supplies the image.
    const auto it = std::find_if(AllQuests.begin(), AllQuests.end(), [type](const Quest& q) { return q.Type == type; });
    if (it == AllQuests.end()) return std::nullopt;
    return it->QuestImage;
}

// The kind's own image wins, then the template's, then an empty one. UseBooster has none of its
// own, so it takes the image of its template.
SpriteRef QuestManager::GetQuestImage(const Quest& quest) const {
    if (std::optional<SpriteRef> own = KindImage(quest.Type, quest.AssociatedRatType)) return *own;
    return FindQuestImageByType(quest.Type).value_or(SpriteRef{});
}
