/*
 * Tests the ads manager together with the hub's offer pop-up, the gift chest and the timed
 * power-ups. An offer goes from the hub to a ticket or a direct call and ends in a callback that
 * gets the outcome. Gifts and pick-ups depend on area 1 and sub-area 1 of the game data being
 * unlocked and on timers that start when something was really given. The power-up multipliers are
 * static and outlive a test's objects, so they are reset after each one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/GameData.h"
#include "game/state/Prefs.h"
#include "game/ui/AdsManager.h"
#include "game/play/PowerUpObject.h"
#include "game/ui/PopUpAds.h"
#include "tests/game/ui/PopUpScene.h"

namespace popups_test {
namespace {

using RT = ResourceType;
using Ad = AdsManager::AdsType;

const std::string adsPopUp = "UIHub/PopUpAdsCanvas/PopUpAds";
const std::string resourceRow = adsPopUp + "/Card/RessourcesHolder";
const std::string titleRow = adsPopUp + "/Card/TextHolder";

// The hub's pop-ups with the ads manager on the game data of a save whose first areas may be open.
class Ads : public PopUpScene {
protected:
    void SetUp() override {
        PopUpScene::SetUp();
        // The main database and library are set before the manager is built, and cleared after the
        // scene is torn down, so objects can look up assets for as long as they live.
        engine::AssetDatabase::SetMain(&db);
        engine::PrefabLibrary::SetMain(&prefabs);
        design.areas.resize(3);
        design.subareas.resize(3);
        engine::GameObject* go = rt->CreateGameObjectForBuild("Ads");
        ads = go->AddComponent<AdsManager>();
        go->EndBuild();
        Step();
        // From here on the manager reads the test's own areas, which begin locked and can be
        // opened halfway through a test.
        ads->gameData = &design;
    }
    void TearDown() override {
        AdsManager::ResetPowerUp();
        PopUpScene::TearDown();
        engine::PrefabLibrary::SetMain(nullptr);
        engine::AssetDatabase::SetMain(nullptr);
    }
    // Index 1 is the entry the manager asks about, for areas and sub-areas alike; entry 0 plays no
    // part, and both locks must be open.
    void OpenFirstAreas() { design.areas[1].locked = design.subareas[1].locked = false; }

    GameData design;
    AdsManager* ads = nullptr;
};

TEST_F(Ads, EachOfferShowsWhatItsAdGives) {
    // Claws and fragments show this number, while gems and money show 50 whatever it is. A value
    // other than 50 tells the two sources apart.
    hub->amountGift = 7;
    struct Case {
        Ad type;
        const char* row;  // "resource", "title" or nothing
        const char* amount;
        const char* icon;  // resource icon or picture
        const char* title;
    };
    const Case cases[] = {
        {Ad::chestGems, "resource", "+ 50", "sprite:res_gems", ""},
        {Ad::chestMoney, "resource", "+ 50", "sprite:res_money", ""},
        {Ad::chestClaws, "resource", "+ 7", "sprite:res_claws", ""},
        {Ad::chestRedFragment, "resource", "+ 7", "sprite:res_redFragment", ""},
        {Ad::skipMission, "title", "", "sprite:popup_skip", "SKIP THIS MISSION"},
        {Ad::powerUpDamage, "title", "", "sprite:popup_damage", "DOUBLE DAMAGE FOR 30 S"},
        {Ad::powerUpXP, "title", "", "sprite:popup_xp", "DOUBLE XP FOR 30 S"},
        {Ad::chestVarious, "title", "", "sprite:popup_ressources", "A CHEST OF RESOURCES"},
        {Ad::arenaTickets, "", "", "", ""},
        {Ad::waveRevive, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AdsManager::ToString(c.type)));
        hub->ShowPopUpAds(c.type, {});
        Step();
        ASSERT_TRUE(Visible(adsPopUp));
        EXPECT_EQ(Visible(resourceRow), std::string(c.row) == "resource");
        EXPECT_EQ(Visible(titleRow), std::string(c.row) == "title");
        if (std::string(c.row) == "resource") {
            EXPECT_EQ(TextOf(resourceRow + "/Amount"), c.amount);
            EXPECT_EQ(Get<engine::Image>("popUpAdsResIcon")->sprite, c.icon);
        } else if (std::string(c.row) == "title") {
            EXPECT_EQ(TextOf(titleRow + "/Title"), c.title);
            EXPECT_EQ(Get<engine::Image>("popUpAdsPicture")->sprite, c.icon);
        }
        // Closing here makes the next row prove that its offer opens the pop-up by itself.
        hub->ClosePopUpAds();
    }
    EXPECT_EQ(AdsManager::ToString(Ad::chestRedFragment), "chestRedFragment");
    // A number without a named ad type gives an empty string.
    EXPECT_EQ(AdsManager::ToString(static_cast<Ad>(22)), "");
}

TEST_F(Ads, ATicketCompletesTheOfferClosesThePopUpAndIsSpent) {
    std::optional<bool> outcome;
    // The callback writes to an optional, so "not called" and "called with false" stay distinct.
    hub->ShowPopUpAds(Ad::powerUpDamage, [&](bool r) { outcome = r; });
    Step();
    EXPECT_FALSE(Get<engine::Button>("popUpAdsSkip")->interactable) << "no ticket: the skip button is off";
    hub->ClosePopUpAds();

    wallet->AddRessources(RT::skipit, 1);
    hub->ShowPopUpAds(Ad::powerUpDamage, [&](bool r) { outcome = r; });
    Step();
    EXPECT_EQ(TextOf(adsPopUp + "/Card/SkipButton/Amount"), "1");
    ASSERT_TRUE(Get<engine::Button>("popUpAdsSkip")->interactable);
    // One click does four things: it reports true, closes the pop-up, lifts the pause and takes
    // the single ticket, bringing the balance from 1 to 0.
    ASSERT_TRUE(driver->Click(adsPopUp + "/Card/SkipButton"));
    EXPECT_EQ(outcome, std::optional<bool>(true));
    EXPECT_FALSE(Visible(adsPopUp));
    EXPECT_FALSE(narrative->gameIsPaused) << "closing the offer ends its pause";
    EXPECT_FLOAT_EQ(Balance(RT::skipit), 0);
}

TEST_F(Ads, ADirectOfferInsideAnOpenMenuLeavesTheMenuAndItsPauseAlone) {
    hub->OpenCloseMenu(true, true);  // a menu is open
    ASSERT_TRUE(narrative->gameIsPaused);
    std::optional<bool> outcome;
    // With the last argument true the outcome arrives during the call, without an offer pop-up.
    // The menu opened above owns the pause, so ending it here would let the game run behind an
    // open menu.
    ads->ShowRv(Ad::arenaTickets, [&](bool r) { outcome = r; }, true);
    EXPECT_EQ(outcome, std::optional<bool>(true));
    EXPECT_TRUE(narrative->gameIsPaused) << "no offer pop-up was open: nothing to close";
    EXPECT_EQ(ads->ID, "arenaTickets");
}

TEST_F(Ads, TheGiftChestWaitsForTheFirstSubAreaAndComesAtMostOnceEveryThirtySeconds) {
    RunFor(0.1f);
    ads->ShowGift();
    EXPECT_FALSE(Visible(giftChest)) << "sub-area 1 locked";
    // A refused call must not use up the window; otherwise the first chest after unlocking would
    // come up to 30 s late.
    EXPECT_TRUE(ads->canShowGift) << "and the window did not start";

    OpenFirstAreas();
    std::set<RT> kinds;
    // The kind is drawn anew in each round, and twelve rounds leave room for both claws and
    // crystals to turn up, as the count at the end expects.
    for (int round = 0; round < 12; ++round) {
        ads->ShowGift();
        ASSERT_TRUE(Visible(giftChest)) << round;
        kinds.insert(hub->giftType);
        if (hub->giftType == RT::claws) {
            EXPECT_GE(hub->amountGift, 4);
            EXPECT_LE(hub->amountGift, 10);
        } else {
            EXPECT_EQ(hub->giftType, RT::crystal) << "no fragment unlocked";
            EXPECT_EQ(hub->amountGift, 3);
        }
        RunFor(10);
        ads->ShowGift();  // a second exit within the window
        // The round has now lasted 10 + 20.1 = 30.1 s. Had the second call restarted the chest, it
        // would still be visible, until second 40.
        RunFor(20.1f);
        EXPECT_FALSE(Visible(giftChest)) << "one chest, gone after its 30 s";
    }
    EXPECT_EQ(kinds.size(), 2u);
}

TEST_F(Ads, APowerUpDropsOnceAreasOpenThenReloadsAndItsAdDoublesFor30Seconds) {
    ads->powerUpPrefab = "powerUpPickup";
    const auto pickups = [&] {
        int n = 0;
        // A destroyed object can stay in the list until it is cleaned up, so those already marked
        // are not counted.
        for (const auto& o : rt->Objects()) n += o->GetComponent<PowerUpObject>() && !o->IsDestroyPending() ? 1 : 0;
        return n;
    };
    RunFor(ads->powerUpFirstTimeToReload + 0.1f);
    ads->SpawnPowerUp({0, 0, 0});
    EXPECT_EQ(pickups(), 0) << "area 1 and sub-area 1 locked";
    EXPECT_TRUE(ads->canPopPowerUp) << "and the reload did not start";

    OpenFirstAreas();
    // The wait is long over and the refused call left the drop available, so the first call drops
    // at once. It also starts the reload, which turns the second call away.
    ads->SpawnPowerUp({0, 0, 0});
    ads->SpawnPowerUp({0, 0, 0});
    EXPECT_EQ(pickups(), 1) << "then one per reload";
    EXPECT_FLOAT_EQ(ads->powerUpReloadTimer, ads->powerUpTimeToReload);

    ads->ActivatePowerUpXP(false);
    EXPECT_FLOAT_EQ(AdsManager::powerUpXp, 1) << "no ad watched";
    ads->ActivatePowerUpDamage(true);
    EXPECT_FLOAT_EQ(AdsManager::powerUpDamage, 2);
    EXPECT_FLOAT_EQ(AdsManager::powerUpXp, 1);
    // Damage starts at 0 s and resources at 15 s. At 31 s the resource bonus is 16 s old and must
    // still be 2; at 46 s both have passed their 30 s and are back to 1. One shared timer would
    // end the second bonus early or stretch the first.
    RunFor(15);
    ads->ActivatePowerUpRessources(true);
    RunFor(16);
    EXPECT_FLOAT_EQ(AdsManager::powerUpRessources, 2) << "the second power-up runs its own 30 s";
    RunFor(15);
    EXPECT_FLOAT_EQ(AdsManager::powerUpDamage, 1);
    EXPECT_FLOAT_EQ(AdsManager::powerUpRessources, 1);
    EXPECT_FALSE(ads->powerUpActive);
}

}  // namespace
}  // namespace popups_test
