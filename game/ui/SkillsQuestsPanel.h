#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/world/QuestManager.h"

class SkillsQuestsPanel;

// One quest in the skills menu: its description, icon, progress or claim button, and reward.
class QuestPropertyCard : public engine::MonoBehaviour {
public:
    std::shared_ptr<Quest> quest;
    engine::Handle<engine::Text> desc, targetAmountText, rewardAmountText;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Button> QuestButton;
    engine::Handle<SkillsQuestsPanel> skillQuestPanel;

    template <class V>
    void Reflect(V& v) {
        v("desc", desc);
        v("targetAmountText", targetAmountText);
        v("rewardAmountText", rewardAmountText);
        v("icon", icon);
        v("QuestButton", QuestButton);
        v("skillQuestPanel", skillQuestPanel);
    }

    static constexpr const char* claimKey = "POP_UP_GIFT_FIRST_DEAD_2";

    void OnDisable() override;
    void SetUp();
    // Pays the quest's skill points through the menu, unless a skill gate is due (the quest stays).
    void ClaimQuest();
};

// One cell of the skill track: the reward of one skill level.
class SkillRewardPropertyPanel : public engine::MonoBehaviour {
public:
    QuestManager::eSkillsReward skillReward = QuestManager::eSkillsReward::damageBoost;
    int lvl = 0;
    int nbr = 0;  // cells of this reward kind up to and including this one
    engine::Handle<engine::Text> descText, levelText;
    engine::Handle<engine::Image> icon;
    SpriteRef WeaponBG;

    template <class V>
    void Reflect(V& v) {
        v("skillReward", skillReward);
        v("lvl", lvl);
        v("nbr", nbr);
        v("descText", descText);
        v("levelText", levelText);
        v("icon", icon);
        v("WeaponBG", WeaponBG);
    }

    void SetUp();
    static std::string RewardTextKey(QuestManager::eSkillsReward reward);
};

// The skills menu: the skill level and points, a card per active quest, the track of level rewards,
// points for an ad or a skip-it ticket, and the gates that lock the menu until crystals are paid.
class SkillsQuestsPanel : public engine::MonoBehaviour {
public:
    struct LockLevels {
        int levelRequiered = 0;
        int priceToUnlock = 0;  // crystals

        template <class V>
        void Reflect(V& v) {
            v("levelRequiered", levelRequiered);
            v("priceToUnlock", priceToUnlock);
        }
    };

    int level = 0;
    int currentSP = 0;
    int spRequired = 100;
    engine::Handle<QuestManager> questManager;
    engine::Handle<engine::GameObject> questCardTemplate;
    engine::Handle<engine::Text> TextLevel, TextCurrentSP;
    engine::Handle<engine::Image> SPfillAmount;
    engine::Handle<engine::Button> AdButton, SkipItButton;
    engine::Handle<engine::RectTransform> QuestHolder;
    engine::Handle<engine::Transform> LockRewardHolder, UnlockRewardHolder;
    engine::Handle<engine::GameObject> regularLockReward, biglockReward, regularUnlockReward, bigUnlockReward;
    engine::Handle<engine::Slider> progressSlider;
    engine::Handle<engine::RectTransform> RewardPanel;
    engine::Handle<engine::ScrollRect> scrollRect;
    std::vector<SkillsQuestsPanel::LockLevels> lockLevels;
    engine::Handle<engine::GameObject> LockPanel;
    engine::Handle<engine::Button> UnlockButton;
    engine::Handle<engine::Text> priceToUnlockText;
    int lockedLevelUnlock = -1;
    bool panelLocked = false;
    bool isSetUp = false;

    template <class V>
    void Reflect(V& v) {
        v("level", level);
        v("currentSP", currentSP);
        v("spRequired", spRequired);
        v("questManager", questManager);
        v("questCardTemplate", questCardTemplate);
        v("TextLevel", TextLevel);
        v("TextCurrentSP", TextCurrentSP);
        v("SPfillAmount", SPfillAmount);
        v("AdButton", AdButton);
        v("SkipItButton", SkipItButton);
        v("QuestHolder", QuestHolder);
        v("LockRewardHolder", LockRewardHolder);
        v("UnlockRewardHolder", UnlockRewardHolder);
        v("regularLockReward", regularLockReward);
        v("biglockReward", biglockReward);
        v("regularUnlockReward", regularUnlockReward);
        v("bigUnlockReward", bigUnlockReward);
        v("progressSlider", progressSlider);
        v("RewardPanel", RewardPanel);
        v("scrollRect", scrollRect);
        v("lockLevels", lockLevels);
        v("LockPanel", LockPanel);
        v("UnlockButton", UnlockButton);
        v("priceToUnlockText", priceToUnlockText);
    }

    static constexpr const char* pointsKey = "SkillsPoints";
    static constexpr const char* lockedLevelKey = "skillsLockedLevel";
    static constexpr const char* levelTextKey = "SKILLS_MENU_3";
    static constexpr int extraPoints = 50;  // an ad or a skip-it ticket
    static constexpr float regularCellHeight = 300, bigCellHeight = 380;

    std::vector<std::shared_ptr<Quest>> ActiveQuests;
    std::map<const Quest*, engine::Handle<engine::GameObject>> ShowedQuests;
    std::map<QuestManager::eSkillsReward, int> rewardCounts;
    std::vector<engine::Handle<engine::GameObject>> RewardChild;

    void Start() override;

    void SetUp();
    void IncreaseSP(int amount);
    void ShowAds();
    void AdCompleted(bool earned);
    void SkipIt();
    void UnlockPanel();
    void CheckPanelLockUI();
    bool isPanelLocked() const { return panelLocked; }
    void ScrollToChild(engine::RectTransform* child);

    void InstantiateRewards();
    void UpdateScroll();
    void UpdateUI(bool start);
    void CheckLockPanel();
    void ResizePanelQuest();

    static float CellHeight(int cellLevel) { return cellLevel % 3 == 0 ? bigCellHeight : regularCellHeight; }
    // Track pixels for levels 1 to L, plus the part of the next cell the points have filled.
    float CalculatePanelSize(int L, bool withPartial) const;
    // Skill points claimed in this run (the run report).
    static int ClaimedThisRun() { return claimedThisRun; }
    static void CountClaim() { ++claimedThisRun; }

private:
    float Ratio() const;
    void SetFill(float ratio);
    void SkipItAvailable();
    QuestManager* Quests() const;
    engine::Routine ScrollAfterLayout(float target);
    engine::RoutineHandle barTween, sliderTween, scrollTween;
    float listBottom = 0;  // the quest list's own bottom edge, for six cards or fewer
    bool haveListBottom = false;
    engine::Vector3 unlockButtonRest{1, 1, 1};
    bool haveUnlockRest = false;
    static inline int claimedThisRun = 0;
};
