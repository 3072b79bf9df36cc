/*
 * Drives the skills and quests menu through the hub, its buttons and direct calls on its panel,
 * then checks what lands in the preference store, the wallet and the widgets. The fixture adds a
 * quest manager to the scene; a test writes the stored level and points, fills the active quests
 * and only then opens the menu, because the widgets are read as that opening left them. Claims and
 * purchases change the stored numbers, while the bar and the cards need simulated time to follow.
 * The last tests cover the HUD button, the item that starts the quests and the notice that
 * announces them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "game/state/Prefs.h"
#include "game/ui/AdsManager.h"
#include "game/ui/SkillsQuestsPanel.h"
#include "game/world/Collectables.h"
#include "game/world/QuestManager.h"
#include "tests/game/ui/PopUpScene.h"

namespace popups_test {
namespace {

using QT = Quest::QuestType;
using Reward = QuestManager::eSkillsReward;

const std::string menuPath = "UIHub/SkillsQuestMenuCanvas/SkillsQuestMenu";

// The content's skills menu and HUD button over a quest manager whose quests the tests set.
class SkillsMenu : public PopUpScene {
protected:
    void SetUp() override {
        PopUpScene::SetUp();
        engine::GameObject* go = rt->CreateGameObjectForBuild("QuestManager");
        quests = go->AddComponent<QuestManager>();
        // Entry i is the reward of level i + 1. The track test relies on this exact order: six
        // entries give six cells, with damageBoost at levels 1, 4 and 6. The claim test relies on
        // the first entry being a damage boost.
        quests->rewardsPerLevels = {Reward::damageBoost, Reward::healthBonus, Reward::weapon1, Reward::damageBoost,
                                    Reward::speedBoost, Reward::damageBoost};
        // The reward list is filled before the object is finished, so it is already in place when
        // the frame below runs.
        go->EndBuild();
        Step();
        panel = Get<SkillsQuestsPanel>("skillsQuestMenu");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the panel
        // without checking it for null.
        ASSERT_NE(panel, nullptr);
    }

    // Appends one quest to the active list, which shares its ownership. The returned reference is
    // therefore good only while something still holds that quest. Progress that reaches the target
    // does not mark the quest completed here; the caller has to pass that flag.
    Quest& Add(QT type, int progress, int target, float reward, bool completed = false) {
        auto q = std::make_shared<Quest>();
        q->Type = type;
        // The number is the list's size before the push, so the first quest is "quest 0".
        q->Description = "quest " + std::to_string(quests->ActiveQuests.size());
        q->CurrentProgress = progress;
        q->TargetAmount = target;
        q->RewardAmount = reward;
        q->IsActive = true;
        q->IsCompleted = completed;
        q->QuestImage = "sprite:quest_mines";
        quests->ActiveQuests.push_back(q);
        return *q;
    }

    void Open() {
        hub->ActivateSkillsQuestMenu(true);
        RunFor(0.6f);  // past the opening bounce and the tweens
    }

    // The cards shown, in list order.
    std::vector<QuestPropertyCard*> Cards() const {
        // Walks the holder's children and skips those without a card component. The pointers are
        // not owning, and a destroyed card stays among the children until its frame ends, so call
        // this again after letting time run instead of keeping an old list.
        std::vector<QuestPropertyCard*> out;
        engine::Transform* holder = panel->QuestHolder->transform();
        for (int i = 0; i < holder->childCount(); ++i)
            if (auto* c = holder->GetChild(i)->gameObject()->GetComponent<QuestPropertyCard>()) out.push_back(c);
        return out;
    }

    // An empty handle gives a marker text, so a missing widget shows up as a failed comparison and
    // not as a null access.
    static std::string Text(const engine::Handle<engine::Text>& t) { return t ? t->text() : "<none>"; }

    void Claim(QuestPropertyCard* card) {
        ASSERT_TRUE(card->QuestButton->interactable);
        card->QuestButton->onClick.Invoke();
        RunFor(0.6f);
    }

    QuestManager* quests = nullptr;
    SkillsQuestsPanel* panel = nullptr;
};

TEST_F(SkillsMenu, OpeningShowsTheLevelPointsAndACardPerQuestWithItsProgressOrClaim) {
    // The stored level counts from 0 and the title from 1, so 2 reads "SKILL LEVEL 3". A level
    // takes 100 points, so 40 fill 0.4 of the bar.
    prefs().SetInt("SkillsLevel", 2);
    prefs().SetInt("SkillsPoints", 40);
    Add(QT::ExplodeMines, 3, 20, 45);
    Add(QT::CollectGems, 50, 50, 60, true);
    // The alert is lit first, so finding it off after the opening shows that the opening cleared
    // it.
    hub->ActivateNotifAlertSkills(true);
    Open();
    EXPECT_TRUE(Visible(menuPath));
    EXPECT_FALSE(Find("notifSkillsAlert")->activeSelf());
    EXPECT_EQ(Text(panel->TextLevel), "SKILL LEVEL 3");
    EXPECT_EQ(Text(panel->TextCurrentSP), "40");
    EXPECT_FLOAT_EQ(panel->SPfillAmount->fillAmount, 0.4f);

    const std::vector<QuestPropertyCard*> cards = Cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(Text(cards[0]->targetAmountText), "3/20");
    EXPECT_FALSE(cards[0]->QuestButton->interactable);
    EXPECT_EQ(Text(cards[0]->rewardAmountText), "45");
    EXPECT_EQ(Text(cards[0]->desc), "quest 0");
    EXPECT_EQ(cards[0]->icon->sprite, "sprite:quest_mines");
    EXPECT_EQ(Text(cards[1]->targetAmountText), "CLAIM");
    EXPECT_TRUE(cards[1]->QuestButton->interactable);

    // A second opening reuses the cards and drops those of quests gone meanwhile.
    hub->ActivateSkillsQuestMenu(false);
    // The unfinished quest goes while the menu is closed, which leaves the completed one as the
    // only quest to show.
    quests->ActiveQuests.erase(quests->ActiveQuests.begin());
    Open();
    RunFor(0.1f);  // destroyed cards go at the end of the frame
    ASSERT_EQ(Cards().size(), 1u);
    // Compares with the pointer kept from the first opening: a new card with the same content
    // would fail here.
    EXPECT_EQ(Cards()[0], cards[1]);
}

TEST_F(SkillsMenu, TheTrackHasACellPerLevelBigEveryThirdCountingEachRewardKind) {
    Open();
    ASSERT_EQ(panel->RewardChild.size(), 6u);
    struct Cell {
        int height;
        const char* desc;
    };
    // Levels 3 and 6 are 380 tall, the others 300. Each percentage counts how often that kind has
    // come up so far, so the damage cells at levels 1, 4 and 6 read 1, 2 and 3.
    const Cell expected[] = {{300, "+1 % damage"}, {300, "+1 % health"}, {380, "Special weapon"},
                             {300, "+2 % damage"}, {300, "+1 % speed"},  {380, "+3 % damage"}};
    // Sum of the heights of the cells below, which is where the next one must start: 0, 300, 600,
    // 980, 1280, 1580.
    float bottom = 0;
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto* cell = panel->RewardChild[i]->GetComponent<SkillRewardPropertyPanel>();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->lvl, static_cast<int>(i) + 1);
        EXPECT_EQ(Text(cell->levelText), "Lvl " + std::to_string(i + 1));
        EXPECT_EQ(Text(cell->descText), expected[i].desc);
        const engine::RectTransform* r = engine::RectOf(cell->gameObject());
        EXPECT_FLOAT_EQ(r->sizeDelta().y, static_cast<float>(expected[i].height));
        EXPECT_FLOAT_EQ(r->anchoredPosition().y, bottom);  // level 1 at the bottom
        bottom += static_cast<float>(expected[i].height);
    }
    // The weapon background is looked up on the icon's parent, not on the icon itself.
    auto* weaponCell = panel->RewardChild[2]->GetComponent<SkillRewardPropertyPanel>();
    EXPECT_EQ(weaponCell->icon->transform()->parent()->gameObject()->GetComponent<engine::Image>()->sprite,
              "sprite:skill_weapon_bg");
    // The unlocked look has as many cells.
    EXPECT_EQ(panel->UnlockRewardHolder->childCount(), 6);
}

TEST_F(SkillsMenu, TrackGeometrySumsTheCellsAndThePartOfTheNextOneThePointsFill) {
    struct Case {
        int level, points;
        bool partial;
        float expected;
    };
    // Whole levels add their cells: level 3 is 300 + 300 + 380 = 980. With the partial flag, the
    // next cell adds its height times the points over 100, so level 0 with 50 points gives half of
    // 300.
    const Case cases[] = {
        {0, 0, false, 0},      {0, 50, true, 150},  {2, 0, false, 600},   {3, 0, false, 980},
        {2, 50, true, 790},    // 600 + 0.5 x 380
        {2, 25, true, 695},    // 600 + 95
        {5, 1, true, 1584},    // 1580 + 3.8, made whole
    };
    for (const Case& c : cases) {
        // The points are not an argument: the calculation takes them from this field, so it must
        // be set before the call. The menu needs no opening for that.
        panel->currentSP = c.points;
        EXPECT_FLOAT_EQ(panel->CalculatePanelSize(c.level, c.partial), c.expected) << c.level << " " << c.points;
    }
}

TEST_F(SkillsMenu, AClaimPaysItsPointsLevelsUpOnceAndRefillsTheBar) {
    // 90 points and a reward of 25 make 115: 100 go into the level and 15 are left over.
    prefs().SetInt("SkillsPoints", 90);
    Add(QT::CollectGems, 50, 50, 25, true);
    Open();
    const std::vector<QuestPropertyCard*> cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_FLOAT_EQ(panel->SPfillAmount->fillAmount, 0.9f);
    cards[0]->QuestButton->onClick.Invoke();
    // No time has passed since the click, so the quest list, the stored numbers and the texts must
    // change within it. Only the bar and the card take longer.
    EXPECT_TRUE(quests->ActiveQuests.empty());
    EXPECT_EQ(prefs().GetInt("SkillsLevel", 0), 1);
    EXPECT_EQ(prefs().GetInt("SkillsPoints", 0), 15);
    EXPECT_EQ(Text(panel->TextLevel), "SKILL LEVEL 2");
    EXPECT_EQ(Text(panel->TextCurrentSP), "15");
    EXPECT_EQ(quests->damageBoost.rewardUnlocked, 1);  // level 1's reward
    // The count is static, so claims made by other tests in the same process may be in it. Only a
    // lower bound holds whatever the test order.
    EXPECT_GE(SkillsQuestsPanel::ClaimedThisRun(), 1);
    // Up to full, then from empty to the new share.
    RunFor(0.2f);
    // Read at 0.2, 0.3 and 0.6 seconds after the click: still climbing from 0.9, then restarted
    // from empty and below 0.15, then settled on 0.15.
    EXPECT_GT(panel->SPfillAmount->fillAmount, 0.9f);
    RunFor(0.1f);
    EXPECT_LT(panel->SPfillAmount->fillAmount, 0.15f);
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(panel->SPfillAmount->fillAmount, 0.15f);
    RunFor(0.1f);
    EXPECT_TRUE(Cards().empty());
}

TEST_F(SkillsMenu, ADueGateLocksEveryWayOfEarningUntilItsCrystalsArePaid) {
    // Each pair is a level and the crystals that open its gate: reaching stored level 2 closes the
    // panel until 30 are paid.
    panel->lockLevels = {{2, 30}, {4, 80}};
    prefs().SetInt("SkillsLevel", 1);
    prefs().SetInt("SkillsPoints", 90);
    // Sets the stored ticket count to zero, so the one ticket added later is the whole balance.
    prefs().SetInt("resourceAmountskipit", 0);
    Add(QT::CollectGems, 50, 50, 20, true);
    Add(QT::CollectMeat, 9, 9, 30, true);
    Open();
    EXPECT_FALSE(panel->isPanelLocked());
    Cards()[0]->QuestButton->onClick.Invoke();  // 110: level 2, the first gate
    RunFor(0.6f);
    EXPECT_TRUE(panel->isPanelLocked());
    EXPECT_TRUE(panel->LockPanel->activeSelf());
    EXPECT_EQ(Text(panel->priceToUnlockText), "30");
    EXPECT_FALSE(panel->UnlockButton->interactable);  // no crystals

    // Claims, the ticket and the ad only bounce the unlock button; the quest stays to claim later.
    wallet->AddRessources(ResourceType::skipit, 1);
    panel->SkipIt();
    EXPECT_FLOAT_EQ(Balance(ResourceType::skipit), 1);
    // The first quest was claimed and its card has gone, so this is now the 30 point quest. The
    // claim is refused: the quest stays in the list and the points stay at the 10 left over from
    // 110.
    Cards()[0]->QuestButton->onClick.Invoke();
    EXPECT_EQ(quests->ActiveQuests.size(), 1u);
    EXPECT_EQ(prefs().GetInt("SkillsPoints", 0), 10);

    // Pressed anyway with too few crystals (a stale button), the gate takes nothing and stays shut.
    wallet->AddRessources(ResourceType::crystal, 29);
    // Called directly because the button is off. With 29 of 30 crystals the method itself has to
    // refuse, and it must not write the key of the paid gate either.
    panel->UnlockPanel();
    EXPECT_TRUE(panel->isPanelLocked());
    EXPECT_FLOAT_EQ(Balance(ResourceType::crystal), 29);
    EXPECT_FALSE(prefs().HasKey("skillsLockedLevel"));

    wallet->AddRessources(ResourceType::crystal, 1);
    // The button is read after closing and reopening, so this checks the state an opening gives
    // it, not an update while the menu is showing.
    hub->ActivateSkillsQuestMenu(false);
    Open();
    EXPECT_TRUE(panel->UnlockButton->interactable);
    panel->UnlockButton->onClick.Invoke();
    EXPECT_FALSE(panel->isPanelLocked());
    EXPECT_FALSE(panel->LockPanel->activeSelf());
    EXPECT_FLOAT_EQ(Balance(ResourceType::crystal), 0);
    // Paying the first gate stores 0, which is a real value; the default of -1 tells it apart from
    // a missing key.
    EXPECT_EQ(prefs().GetInt("skillsLockedLevel", -1), 0);
    // The quest refused earlier now pays: 10 + 30 = 40.
    Cards()[0]->QuestButton->onClick.Invoke();
    EXPECT_EQ(prefs().GetInt("SkillsPoints", 0), 40);
}

TEST_F(SkillsMenu, ATicketBuysFiftyPointsAndTheButtonFollowsTheTickets) {
    prefs().SetInt("resourceAmountskipit", 0);
    wallet->AddRessources(ResourceType::skipit, 1);
    Open();
    ASSERT_TRUE(panel->SkipItButton->interactable);
    panel->SkipItButton->onClick.Invoke();
    EXPECT_EQ(prefs().GetInt("SkillsPoints", 0), 50);
    EXPECT_FLOAT_EQ(Balance(ResourceType::skipit), 0);
    EXPECT_FALSE(panel->SkipItButton->interactable);
    // The direct call goes past the disabled button, so the method's own ticket check is what
    // keeps the points at 50.
    panel->SkipIt();  // without a ticket: nothing
    EXPECT_EQ(prefs().GetInt("SkillsPoints", 0), 50);
}

// The ad button asks for the skills-point ad; only an earned ad pays its fifty points.
TEST_F(SkillsMenu, TheAdButtonShowsTheSkillsPointAdAndOnlyAnEarnedAdPays) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Ads");
    AdsManager* ads = go->AddComponent<AdsManager>();
    go->EndBuild();
    Open();
    panel->AdButton->onClick.Invoke();
    RunFor(0.2f);
    EXPECT_EQ(ads->ID, "skillsPoint");
    EXPECT_EQ(prefs().GetInt("SkillsPoints", 0), 0) << "no ad network here: the ad fails and pays nothing";
    // No ad can be earned in this set-up, so the result is handed to the panel directly. The
    // failed result that follows must leave the 50 points as they are.
    panel->AdCompleted(true);
    EXPECT_EQ(prefs().GetInt("SkillsPoints", 0), 50);
    panel->AdCompleted(false);
    EXPECT_EQ(prefs().GetInt("SkillsPoints", 0), 50);
}

TEST_F(SkillsMenu, ManyQuestsStretchTheListDownwards) {
    Open();
    // The prefab's own lower edge, read while no quest is active; short lists must keep it or come
    // back to it.
    const float own = engine::RectOf(panel->QuestHolder->gameObject())->offsetMin().y;
    struct Case {
        int quests;
        float bottom;
    };
    // Up to six quests fit. From there each started group of three lowers the edge by another 350:
    // 7 to 9 give -365, 10 to 12 give -715. The last case goes from 12 quests back to 3, so the
    // stretch must also be undone.
    for (const Case c : {Case{6, own}, Case{7, -365}, Case{9, -365}, Case{10, -715}, Case{12, -715}, Case{3, own}}) {
        quests->ActiveQuests.clear();
        for (int i = 0; i < c.quests; ++i) Add(QT::CollectGems, 0, 10, 30);
        // Refreshes the panel in place, without closing and opening the menu between cases.
        panel->SetUp();
        EXPECT_FLOAT_EQ(engine::RectOf(panel->QuestHolder->gameObject())->offsetMin().y, c.bottom) << c.quests;
    }
}

TEST_F(SkillsMenu, TheHudButtonShowsWithTheSkillItemAndOpensTheMenu) {
    hub->CheckUnlockableUI(false);
    EXPECT_FALSE(Find("skillQuestButton")->activeSelf());
    prefs().SetInt("Skillunlocked", 1);
    hub->CheckUnlockableUI(false);
    Step();
    ASSERT_TRUE(Visible("SkillsHud/SafeArea/SkillsButton"));
    // The driver clicks by path instead of invoking the handler, so this also covers the way from
    // the HUD button to the hub.
    driver->Click("SkillsHud/SafeArea/SkillsButton");
    RunFor(0.6f);
    EXPECT_TRUE(Visible(menuPath));
    EXPECT_EQ(hub->OpenMenuName(), "SkillsQuestMenu");
    driver->Click(menuPath + "/Panel/CloseButton");
    RunFor(0.2f);
    EXPECT_FALSE(Visible(menuPath));
}

TEST_F(SkillsMenu, TakingTheSkillItemBringsAQuestAtOnceAndThenOneFortySecondsLater) {
    // One template for each quest type, so no type is missing from the pool.
    for (int kind = 0; kind < Quest::QuestTypeCount; ++kind) {
        Quest t;
        t.Type = static_cast<QT>(kind);
        quests->AllQuests.push_back(t);
    }
    // The robot takes the item; it is kept when its pop-up is collected.
    engine::GameObject* robot = rt->CreateGameObjectForBuild("Robot");
    // The tag marks this object as the player. Neither object is moved after it is made, so the
    // spheres of radius 1 and 0.5 overlap without anything having to travel.
    robot->SetTag("Player");
    robot->AddComponent<engine::SphereCollider>()->radius = 1;
    robot->AddComponent<engine::Rigidbody>()->isKinematic = true;
    robot->EndBuild();
    engine::GameObject* item = rt->CreateGameObjectForBuild("Item");
    auto* trigger = item->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.5f;
    rt->CreateGameObject("Model", item->transform());
    item->AddComponent<CollectableItem>()->item = ItemsManager::CollectableItemType::Skill;
    item->EndBuild();
    RunFor(0.1f);
    // Touching the item is not enough: the first quest comes only with the press that collects the
    // pop-up.
    EXPECT_TRUE(quests->ActiveQuests.empty());
    ASSERT_TRUE(Press(itemCollect));
    EXPECT_EQ(quests->ActiveQuests.size(), 1u);
    EXPECT_TRUE(Find("skillQuestButton")->activeSelf());
    EXPECT_TRUE(Find("notifSkillsAlert")->activeSelf());
    EXPECT_TRUE(Find("questSkillNotif")->activeSelf());
    // The two waits bracket the interval: still one quest after 39.5 simulated seconds, a second
    // one by 40.
    RunFor(39.5f);
    EXPECT_EQ(quests->ActiveQuests.size(), 1u);
    RunFor(0.5f);
    EXPECT_EQ(quests->ActiveQuests.size(), 2u);
}

TEST_F(SkillsMenu, AQuestNoticeTellsNewFromCompletedAndLightsTheAlertDot) {
    const Quest& q = Add(QT::ExplodeMines, 0, 20, 30);
    const float clip = UIManager::GetAnimationClipLength(Get<engine::Animator>("questSkillNotif"), "RatDiscoverNotif");
    // The notice is checked one second in, so the clip has to last longer than that. Waiting the
    // clip's full length afterwards is then sure to pass its end.
    ASSERT_GT(clip, 1.0f);
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh);
        // Puts the dot out before each round, so the second round cannot pass on the dot lit by
        // the first.
        hub->ActivateNotifAlertSkills(false);
        hub->ShowQuestSkillsNotif(q, fresh);
        RunFor(1);
        EXPECT_TRUE(Find("questSkillNotif")->activeSelf());
        EXPECT_EQ(Get<engine::Text>("questNotifText")->text(), fresh ? "New quest!" : "Quest completed!");
        EXPECT_EQ(Get<engine::Image>("questSkillNotifIcon")->sprite, "sprite:quest_mines");
        const engine::Color c = Get<engine::Image>("questSkillNotif")->color;
        const engine::Color want = fresh ? hub->questUnlockedColor : hub->questCompletedColor;
        // Only blue is compared, so the two hub colours must differ in that channel for this to
        // tell them apart.
        EXPECT_FLOAT_EQ(c.b, want.b);
        EXPECT_TRUE(Find("notifSkillsAlert")->activeSelf());
        RunFor(clip);
        EXPECT_FALSE(Find("questSkillNotif")->activeSelf());
    }
}

}  // namespace
}  // namespace popups_test
