/*
 * Checks the hub's pop-ups, item pickups, gift chest and creature notices as a player meets them.
 * A test asks the hub for a window, drops an item on the robot or raises a manager's event, then
 * steps time, presses buttons and reads what is shown and what was granted. Rewards and items
 * share one queue that shows a single pop-up at a time, and the action handed over with a request
 * runs when its pop-up is collected. Many checks therefore look twice, once before the collect and
 * once after its bounce.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "game/state/Prefs.h"
#include "game/world/Collectables.h"
#include "tests/game/ui/PopUpScene.h"

namespace popups_test {
namespace {

using RT = ResourceType;
using Item = ItemsManager::CollectableItemType;

class PopUps : public PopUpScene {};

// All three requests are made before a single step, so the first shows and the other two wait. An
// item between two rewards proves that both kinds of window share one order.
TEST_F(PopUps, RewardsAndItemsShowOneAtATimeInTheOrderAskedForAndEachCollectGrantsOnce) {
    std::vector<std::string> granted;
    hub->ShowPopUpReward(RT::gems, 1500, [&] { granted.emplace_back("gems"); }, true);
    hub->ShowPopUpItem(Item::RatPass, [&] { granted.emplace_back("rats pass"); }, true);
    hub->ShowPopUpReward(RT::money, 12, [&] { granted.emplace_back("money"); }, true);
    Step();

    // What one showing must look like. An amount of 1500 is shortened to "+1.50K" while 12 stays
    // "+12", and an item shows its name instead of an amount.
    struct Shown {
        bool item;
        const char* text;
        const char* icon;
        const char* grant;
    };
    const Shown shown[] = {
        {false, "+1.50K", "sprite:res_gems", "gems"},
        {true, "Rats Pass", "sprite:item_ratpass", "rats pass"},
        {false, "+12", "sprite:res_money", "money"},
    };
    for (size_t i = 0; i < std::size(shown); ++i) {
        const Shown& s = shown[i];
        SCOPED_TRACE(s.grant);
        EXPECT_EQ(Visible(rewardPopUp), !s.item);
        EXPECT_EQ(Visible(itemPopUp), s.item);
        EXPECT_EQ(TextOf(s.item ? itemName : rewardAmount), s.text);
        EXPECT_EQ(Get<engine::Image>(s.item ? "popUpItemIcon" : "popUpRewardIcon")->sprite, s.icon);
        // At row i exactly i collects have happened, so the second row expects one grant before
        // its own press.
        EXPECT_EQ(granted.size(), i);  // nothing is granted by showing
        // A second press during the button's bounce does not collect again.
        ASSERT_TRUE(driver->Click(s.item ? itemCollect : rewardCollect));
        // The result is ignored on purpose: whether this click lands does not matter, only that
        // the count below rises by one.
        driver->Click(s.item ? itemCollect : rewardCollect);
        RunFor(0.2f);
        ASSERT_EQ(granted.size(), i + 1);
        EXPECT_EQ(granted.back(), s.grant);
    }
    EXPECT_FALSE(Visible(rewardPopUp));
    EXPECT_FALSE(Visible(itemPopUp));
    EXPECT_FALSE(Find("popUpRewardCanvas")->activeSelf());  // the canvas goes with its pop-up
    EXPECT_FALSE(Find("popUpItemCanvas")->activeSelf());
    // With the queue empty the button is hidden, so the press must report a miss and the count
    // must stay at three.
    EXPECT_FALSE(Press(rewardCollect));
    EXPECT_EQ(granted.size(), 3u);
    EXPECT_EQ(hub->popUps().Showing(), nullptr);
}

// The third reward is asked for from inside the first one's action, when the second is already
// waiting. It must join the end of the queue, giving +1, +2, +3 and not +1, +3, +2.
TEST_F(PopUps, ARewardAskedForByACollectActionWaitsBehindTheOnesAlreadyWaiting) {
    std::vector<std::string> granted;
    hub->ShowPopUpReward(
        RT::gems, 1,
        [&] {
            granted.emplace_back("first");
            hub->ShowPopUpReward(RT::gems, 3, [&] { granted.emplace_back("third"); }, true);
        },
        true);
    hub->ShowPopUpReward(
        RT::gems, 2,
        [&] {
            granted.emplace_back("second");
            // The exception must neither reach the test nor stall the queue: the loop below still
            // expects this pop-up to close and +3 to follow it.
            throw std::runtime_error("a grant that fails");
        },
        true);
    Step();
    for (const char* amount : {"+1", "+2", "+3"}) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(TextOf(rewardAmount), amount);
        ASSERT_TRUE(Press(rewardCollect));
    }
    EXPECT_EQ(granted, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(Visible(rewardPopUp));
}

TEST_F(PopUps, APopUpPausesPlayAndCollectingItResumesOnlyWhenAskedToWhileOneWaitingKeepsItPaused) {
    // The two flags are the last arguments of the two requests. Only the second decides the end
    // state, because after the first collect the item's pop-up still holds the game paused.
    struct Case {
        bool firstUnPause, secondUnPause;
        bool pausedAtTheEnd;
    };
    const Case cases[] = {
        {true, true, false},
        {false, true, false},
        {true, false, true},  // play stays paused after collecting
        {false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstUnPause) + " " + std::to_string(c.secondUnPause));
        // Two of the rows end paused, so each row has to begin from running play or it would pass
        // on the state left by the one before.
        narrative->UnPauseTheGame(true);
        hub->ShowPopUpReward(RT::gems, 1, [] {}, c.firstUnPause);
        hub->ShowPopUpItem(Item::Skill, [] {}, c.secondUnPause);
        EXPECT_TRUE(narrative->gameIsPaused);
        ASSERT_TRUE(Press(rewardCollect));
        EXPECT_TRUE(narrative->gameIsPaused);  // the item's pop-up is up
        ASSERT_TRUE(Press(itemCollect));
        EXPECT_EQ(narrative->gameIsPaused, c.pausedAtTheEnd);
    }
}

TEST_F(PopUps, EachShowingBouncesItsCardInWithTheMenuFeedbackAndTheCollectButtonFollowsTheButtonPattern) {
    hub->ShowPopUpReward(RT::crystal, 40, [] {}, true);
    // No step has run yet, so the impact and the sound must come from the request itself and not
    // from a later frame.
    EXPECT_EQ(Haptics(HapticTypes::HeavyImpact), 1);
    EXPECT_EQ(Sounds("sfx_menu"), 1);
    engine::Transform* card = Find("popUpRewardCard")->transform();
    EXPECT_LT(card->localScale().x, 1.0f);  // grows from nothing
    // At 0.3 s the card is near its overshoot of 1.2, with a wide tolerance because the reading
    // falls on a step and not on the exact peak. By 0.65 s it must rest at exactly 1.
    RunFor(0.3f);
    EXPECT_NEAR(card->localScale().x, 1.2f, 0.1f);
    RunFor(0.35f);
    EXPECT_FLOAT_EQ(card->localScale().x, 1.0f);

    ASSERT_TRUE(driver->Click(rewardCollect));
    EXPECT_EQ(Haptics(HapticTypes::MediumImpact), 1);
    // Collecting plays the gem sound, a different clip from the menu sound heard when the pop-up
    // opened.
    EXPECT_EQ(Sounds("sfx_gem"), 1);
    EXPECT_TRUE(Visible(rewardPopUp));  // it closes once the press has bounced
    RunFor(0.2f);
    EXPECT_FALSE(Visible(rewardPopUp));
    // The total includes the impact of the opening, so 2 means that one more came by the time the
    // pop-up had closed.
    EXPECT_EQ(Haptics(HapticTypes::HeavyImpact), 2);
    // The button must be back at full size, or the next showing would begin with it part way
    // through a bounce.
    EXPECT_FLOAT_EQ(Find("popUpRewardCollect")->transform()->localScale().x, 1.0f);
}

TEST_F(PopUps, WithoutItsWindowARewardIsGrantedAtOnce) {
    // With the window reference cleared there is nothing to collect from, so the action runs
    // inside the request. Both calls grant without a step, and nothing is left in the queue.
    hub->PopUpReward = {};
    int granted = 0;
    hub->ShowPopUpReward(RT::gems, 5, [&] { ++granted; }, true);
    hub->ShowPopUpReward(RT::gems, 5, [&] { ++granted; }, true);
    EXPECT_EQ(granted, 2);
    EXPECT_EQ(hub->popUps().Showing(), nullptr);
}

// An item lying in the world, touched by the robot at once.
class ItemPickups : public PopUpScene {
protected:
    // The base SetUp has to run first, since it makes the runtime the robot is created in. The
    // kinematic body keeps the robot from being moved by physics.
    void SetUp() override {
        PopUpScene::SetUp();
        robot = rt->CreateGameObjectForBuild("Robot");
        robot->SetTag("Player");
        robot->AddComponent<engine::SphereCollider>()->radius = 1;
        robot->AddComponent<engine::Rigidbody>()->isKinematic = true;
        robot->EndBuild();
    }

    // Neither the item nor the robot is given a position, so their spheres of radius 0.5 and 1
    // overlap from the start. The item's kind is set before EndBuild, so it is known when the item
    // starts.
    void Drop(Item item) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Item");
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.5f;
        trigger->SetEnabled(false);  // as placed: the item switches it on at its start unless it is owned
        rt->CreateGameObject("Model", go->transform());
        go->AddComponent<CollectableItem>()->item = item;
        go->EndBuild();
    }

    engine::GameObject* robot = nullptr;
};

TEST_F(ItemPickups, ATakenItemIsKeptWhenItsPopUpIsCollectedAndTwoTakenTogetherBothWait) {
    Drop(Item::RatPass);
    Drop(Item::Skill);
    RunFor(0.1f);
    const std::string ratPass = CollectableItem::UnlockedKey(Item::RatPass);
    const std::string skill = CollectableItem::UnlockedKey(Item::Skill);
    EXPECT_FALSE(prefs().HasKey(ratPass));
    EXPECT_FALSE(prefs().HasKey(skill));
    ASSERT_TRUE(Visible(itemPopUp));
    // Waiting leaves out the pop-up on screen, so two items taken together give one showing and
    // one waiting.
    EXPECT_EQ(hub->popUps().Waiting(), 1u);
    // The item leaves the world when touched, although its key is written only when its pop-up is
    // collected.
    for (const auto& o : rt->Objects()) EXPECT_EQ(o->GetComponent<CollectableItem>(), nullptr) << "taken items go";

    // Which of two items touched together comes first is not fixed here, so the expected keys are
    // worked out from the name on screen.
    const std::string first = TextOf(itemName);
    const std::string firstKey = first == "Rats Pass" ? ratPass : skill;
    const std::string secondKey = first == "Rats Pass" ? skill : ratPass;
    ASSERT_TRUE(Press(itemCollect));
    EXPECT_EQ(prefs().GetInt(firstKey, 0), 1);
    // Collecting the first item must not unlock the one still waiting.
    EXPECT_FALSE(prefs().HasKey(secondKey));
    ASSERT_TRUE(Visible(itemPopUp));
    EXPECT_NE(TextOf(itemName), first);
    ASSERT_TRUE(Press(itemCollect));
    EXPECT_EQ(prefs().GetInt(secondKey, 0), 1);
    EXPECT_FALSE(Visible(itemPopUp));

    // Kept for good: the same item placed again is gone at its start.
    Drop(Item::RatPass);
    RunFor(0.1f);
    EXPECT_FALSE(Visible(itemPopUp));
    for (const auto& o : rt->Objects()) EXPECT_EQ(o->GetComponent<CollectableItem>(), nullptr);
}

}  // namespace
}  // namespace popups_test

namespace popups_test {
namespace {

class GiftChest : public PopUpScene {};

TEST_F(GiftChest, ItCountsDownItsSecondsAndFillAndIsGoneWhenTheyRunOut) {
    // The readings below are worked out for an offer of 30 seconds, so the test stops at once if
    // the content holds another duration.
    ASSERT_FLOAT_EQ(hub->giftDuration, 30);
    EXPECT_FALSE(Visible(giftChest));
    hub->ShowGift(RT::crystal, 25);
    EXPECT_TRUE(Visible(giftChest));
    EXPECT_EQ(TextOf(giftChest + "/GiftButton/Amount"), "25");
    EXPECT_EQ(Get<engine::Image>("giftIcon")->sprite, "sprite:res_crystal");
    EXPECT_EQ(hub->giftType, RT::crystal);
    EXPECT_EQ(hub->amountGift, 25);

    struct Reading {
        float at;  // seconds after the offer
        const char* left;
        float fill;
        bool shown;
    };
    // The fill is the time left over the duration: after 10 s it is 20/30. At 29.3 s the 0.7 s
    // left rounds to "1s", and at 29.9 s the text already reads "0s" while the chest is still
    // shown, so the text alone does not tell when the offer ends.
    const Reading readings[] = {
        {0, "30s", 1, true},
        {10, "20s", 2.0f / 3, true},
        {29.3f, "1s", 0.7f / 30, true},
        {29.9f, "0s", 0.1f / 30, true},  // whole seconds, rounded
        {30.1f, "0s", 0, false},
    };
    const float start = engine::Time::time();
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.at);
        // Each wait is measured from the common start, so the rounding to whole steps does not add
        // up from one reading to the next.
        RunFor(start + r.at - engine::Time::time());
        EXPECT_EQ(TextOf(giftChest + "/TimeLeft"), r.left);
        // The tolerance of 0.002 is 0.06 s of the 30, or three steps.
        EXPECT_NEAR(driver->FillOf(giftChest + "/GiftButton/Fill"), r.fill, 0.002f);
        EXPECT_EQ(Visible(giftChest), r.shown);
    }
}

TEST_F(GiftChest, AWatchedAdShowsTheGiftAsARewardThatIsCreditedWhenCollectedAndAFailedOneLeavesItOffered) {
    hub->ShowGift(RT::claws, 7);
    RunFor(1);
    // False stands for an ad that failed: the offer stays up and no reward is shown.
    hub->ReceiveGiftChest(false);
    EXPECT_TRUE(Visible(giftChest));
    EXPECT_FALSE(Visible(rewardPopUp));

    hub->ReceiveGiftChest(true);
    EXPECT_FALSE(Visible(giftChest));
    ASSERT_TRUE(Visible(rewardPopUp));
    EXPECT_EQ(TextOf(rewardAmount), "+7");
    // The chest has gone and the reward is on screen, but the wallet is credited only by the
    // collect.
    EXPECT_FLOAT_EQ(Balance(RT::claws), 0);
    ASSERT_TRUE(Press(rewardCollect));
    EXPECT_FLOAT_EQ(Balance(RT::claws), 7);
    // The countdown goes on and hides the already hidden chest at its end.
    RunFor(30);
    EXPECT_FALSE(Visible(giftChest));
    // One second had passed before the ad, so the wait of 30 runs beyond the end of the offer. The
    // balance must still be 7, not 14.
    EXPECT_FLOAT_EQ(Balance(RT::claws), 7);
}

TEST_F(GiftChest, AGiftWithoutAnAdOfferShowsItsCountdownButItsButtonDoesNothing) {
    hub->ShowGift(RT::money, 50);
    ASSERT_TRUE(Visible(giftChest));
    // The press does land, so it is the lack of a listener, checked below, that makes it do
    // nothing.
    EXPECT_TRUE(Press(giftChest + "/GiftButton"));
    EXPECT_FALSE(Visible(rewardPopUp));
    EXPECT_EQ(Get<engine::Button>("giftButton")->onClick.ListenerCount(), 0);
    EXPECT_FLOAT_EQ(Balance(RT::money), 0);
}

class Notices : public PopUpScene {
protected:
    // The creature is added to the catalogue after the base SetUp has made the manager. Its number
    // 3 is the one the test sends with the event, and its sprite is the one the notice must show.
    void SetUp() override {
        PopUpScene::SetUp();
        RatsManager::ratDefinition def;
        def.rat = static_cast<eRat>(3);
        def.ratSprite = "sprite:rat_test";
        rats->Creatures_All.push_back(def);
    }
};

TEST_F(Notices, ARatsChestStageShowsItsNoticeWithTheCreatureForTheLengthOfItsAnimation) {
    const std::string notif = "UIHub/RatNotifCanvas/RatNotif";
    // The length is read from the loaded clip, so the waits below follow the animation if it is
    // retimed.
    const float clip = UIManager::GetAnimationClipLength(Get<engine::Animator>("ratNotif"), "RatDiscoverNotif");
    // The loop looks at the notice after one second, so the clip has to last longer than that.
    ASSERT_GT(clip, 1.0f);
    // A clip that is not found and a null animator both give -1, which no real length can be.
    EXPECT_FLOAT_EQ(UIManager::GetAnimationClipLength(Get<engine::Animator>("ratNotif"), "NoSuchClip"), -1);
    EXPECT_FLOAT_EQ(UIManager::GetAnimationClipLength(nullptr, "RatDiscoverNotif"), -1);

    struct Case {
        bool discovered;
        const char* shownText;
        const char* hiddenText;
        const char* text;
        engine::Color colour;
    };
    // A discovery uses the first text on white, and a mere stage uses the second text with the
    // hub's own colour.
    const Case cases[] = {
        {true, "/Text", "/Text2", "New creature discovered!", {1, 1, 1, 1}},
        {false, "/Text2", "/Text", "Rats chest stage reached!", hub->notifStepColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discovered);
        // The notice is raised through the manager's event and not by a call to the hub, so this
        // also checks that the hub is listening.
        rats->OnRatNotif.Invoke(static_cast<eRat>(3), c.discovered);
        RunFor(1);
        EXPECT_TRUE(Visible(notif));
        EXPECT_TRUE(Visible(notif + c.shownText));
        EXPECT_FALSE(Find(c.discovered ? "ratNotifText2" : "ratNotifText")->activeSelf());
        EXPECT_EQ(TextOf(notif + c.shownText), c.text);
        EXPECT_EQ(Get<engine::Image>("ratNotifIcon")->sprite, "sprite:rat_test");
        const engine::Color shown = Get<engine::Image>("ratNotif")->color;
        EXPECT_FLOAT_EQ(shown.r, c.colour.r);
        EXPECT_FLOAT_EQ(shown.g, c.colour.g);
        EXPECT_FLOAT_EQ(shown.b, c.colour.b);
        // One second is already used, so this stops 0.1 s before the end of the clip and the next
        // wait goes 0.1 s past it. For a clip of 3 s the two looks fall at 2.9 s and 3.1 s. The
        // notice is then hidden again before the next row.
        RunFor(clip - 1 - 0.1f);
        EXPECT_TRUE(Find("ratNotif")->activeSelf());
        RunFor(0.2f);
        EXPECT_FALSE(Find("ratNotif")->activeSelf());
    }
}

}  // namespace
}  // namespace popups_test
