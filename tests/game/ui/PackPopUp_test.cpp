/*
 * Tests the pop-up that presents one pack at a time, and the HUD offers that lead to it. The
 * fixture gives the hub a pop-up with a card per pack, then StartShop fills the shop's pack
 * records and starts the hub over them. Shop and hub are tied together by the pack type, which
 * selects both the offer object and the card. Opening pauses play and closing resumes it, so
 * several tests check the pause together with what is visible.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/PlayerStates.h"
#include "game/state/Prefs.h"
#include "game/ui/IAPManager.h"
#include "game/ui/PackOfferWidgets.h"
#include "HubFixture.h"

namespace pack_popup_test {
namespace {

using Type = IAPManager::IAP_Type;

// The hub with the pack pop-up holding a card per pack, and the shop with three timed packs whose
// offer buttons sit on the HUD.
class PackPopUpTest : public hub_test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        popUp = Menu("PopUpIAP_Pack");
        hub->PopUpIAP_Pack = popUp;
        // The order matters: starterPack goes in first, and the first card is the one returned for
        // a pack that has none.
        for (Type t : {Type::starterPack, Type::limitedPack, Type::halloweenEvent}) {
            engine::GameObject* card = rt->CreateGameObject(std::string(IAPManager::ToString(t)), popUp->transform());
            card->SetActive(false);
            hub->IAP_PopUps.push_back({t, card});
        }
        // Keeps the first-launch gift of the one-time offer out of these tests.
        prefs().SetInt("firstTimeOffer", 1);
    }

    // The shop, started; a remote pack is on only with its switch.
    void StartShop(bool halloweenOn = false) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Shop");
        shop = go->AddComponent<IAPManager>();
        for (Type t : {Type::starterPack, Type::limitedPack, Type::halloweenEvent}) {
            IAPManager::IAP_INFO& r = shop->GetIAPInfo(t);
            r.isTimerPack = true;
            r.packInitialTime = 600;
            // The two ordinary packs start with their timers on. The remote one starts off and
            // depends on its switch.
            r.PackTimerActive = t != Type::halloweenEvent;
            r.isRemotePack = t == Type::halloweenEvent;
            r.RemotePackActive = halloweenOn;
            r.PackOffer = Object(std::string(IAPManager::ToString(t)) + "Offer", false);
        }
        // Ending the build comes after the records are filled, and the hub starts last, when the
        // offers it shows or hides already exist.
        go->EndBuild();
        StartHub();
    }

    engine::GameObject* Card(Type t) { return hub->Get_IAP_PopUp(t)->PopUp.Get(); }
    engine::GameObject* Offer(Type t) { return shop->GetIAPInfo(t).PackOffer.Get(); }

    engine::GameObject* popUp = nullptr;
    IAPManager* shop = nullptr;
};

TEST_F(PackPopUpTest, APackOfferPausesPlayAndBouncesInOnlyItsOwnCard) {
    StartShop();
    // The callback fails the test if it is ever run, which shows that opening the pop-up does not
    // call it.
    hub->ShowPopUpIAP_Pack(Type::limitedPack, [] { FAIL() << "the action is not used"; });
    EXPECT_TRUE(Visible(popUp));
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Card(Type::limitedPack)->activeSelf());
    EXPECT_FALSE(Card(Type::starterPack)->activeSelf());
    Step(31);  // 0.62 s: out to 1.2 and back
    EXPECT_FLOAT_EQ(Card(Type::limitedPack)->transform()->localScale().x, 1);

    hub->ClosePopUpIAP_Pack(true);
    EXPECT_FALSE(Visible(popUp));
    EXPECT_FALSE(popUp->transform()->parent()->gameObject()->activeSelf()) << "its canvas goes too";
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(Card(Type::limitedPack)->activeSelf()) << "every card is reset";

    // A card asked for a pack without one: the first card, with the error line.
    engine::LogCapture log;
    EXPECT_EQ(hub->Get_IAP_PopUp(Type::premiumOffer), &hub->IAP_PopUps.front());
    EXPECT_TRUE(log.Contains("NO POP UP FOUNDED FOR THE CORRESPONDING IAP : premiumOffer"));
}

TEST_F(PackPopUpTest, ClosingAPopUpThatIsNotOpenLeavesAnOpenMenusPauseAlone) {
    StartShop();
    // The open menu holds the pause. Closing a pack pop-up that was never shown must not release
    // it, or play would go on behind the shop.
    hub->OpenCloseMenu(true, true);  // the shop menu is open
    // A pack bought from the shop's own cards closes the pack pop-up as well.
    hub->ClosePopUpIAP_Pack(true);
    EXPECT_TRUE(Paused());
}

TEST_F(PackPopUpTest, OfferButtonsShowWhileTheirPackRunsUnboughtAndOpenTheirCard) {
    StartShop();
    EXPECT_TRUE(Offer(Type::starterPack)->activeSelf());
    EXPECT_FALSE(Offer(Type::halloweenEvent)->activeSelf()) << "a remote pack with its switch off";

    // Writing the key does not touch the offer by itself. The check below reads it and hides the
    // button.
    prefs().SetInt("IAP_BOUGHTlimitedPack", 1);
    hub->CheckUnlockableUI(false);
    EXPECT_TRUE(Offer(Type::starterPack)->activeSelf());
    EXPECT_FALSE(Offer(Type::limitedPack)->activeSelf()) << "bought";
    hub->HideObjects(false);
    EXPECT_FALSE(Offer(Type::starterPack)->activeSelf()) << "hidden with the HUD";
    hub->HideObjects(true);
    EXPECT_TRUE(Offer(Type::starterPack)->activeSelf());
    // Passing true hides the offers even though the pack still runs, and passing false brings back
    // those that qualify.
    hub->CheckUnlockableUI(true);
    EXPECT_FALSE(Offer(Type::starterPack)->activeSelf());
    hub->CheckUnlockableUI(false);

    // The HUD button of a pack opens its card, and its label counts down.
    engine::GameObject* b = Offer(Type::starterPack);
    auto* button = b->AddComponent<engine::Button>();
    auto* opener = b->AddComponent<IAP_Event_Button>();
    opener->type = Type::starterPack;
    opener->button = button;
    engine::GameObject* l = rt->CreateGameObjectForBuild("Time", b->transform());
    l->AddComponent<engine::Text>();
    l->AddComponent<IAP_Timer>()->type = Type::starterPack;
    l->EndBuild();
    // Switching the object off and on runs the components' enabling again, now that their type and
    // button are filled in.
    b->SetActive(false);
    b->SetActive(true);
    // The frame below takes a little off the half second, and the label drops the rest: 3725 s are
    // 1 h, 2 min and 5 s.
    shop->GetIAPInfo(Type::starterPack).packTimeLeft = 3725.5f;
    Step();
    EXPECT_EQ(l->GetComponent<engine::Text>()->text(), "01:02:05");
    button->onClick.Invoke();
    EXPECT_TRUE(Visible(popUp));
    EXPECT_TRUE(Card(Type::starterPack)->activeSelf());
}

TEST_F(PackPopUpTest, TheStartUpOfferShowsTheFirstRunningRemotePackHalfASecondLater) {
    struct Case {
        bool switchOn, opens;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.switchOn);
        // A fresh hub and shop for each case. The calls stay balanced: the framework's own SetUp
        // is closed by the first TearDown here, and its final TearDown closes the last SetUp.
        TearDown();
        SetUp();
        StartShop(c.switchOn);
        hub->OpenPopupCallback(true);
        // At 0.02 s a frame, 20 frames reach 0.4 s and the 10 after them 0.6 s, on either side of
        // the half second.
        Step(20);
        EXPECT_FALSE(Visible(popUp)) << "not before half a second";
        Step(10);
        EXPECT_EQ(Visible(popUp), c.opens);
        EXPECT_EQ(Card(Type::halloweenEvent)->activeSelf(), c.opens);
    }
}

TEST_F(PackPopUpTest, ARobotsPackOfferSetsUpThePackWithItsStoredTimeAndShowsIt) {
    StartShop();
    // Stored after the shop has loaded the pack at 600, so the 120 seen below can only come from
    // the offer reading the key again.
    prefs().SetFloat("starterPackTimeLeft", 120);
    PlayerStates* vitals = rt->CreateGameObjectForBuild("Robot")->AddComponent<PlayerStates>();
    vitals->ShowIAPPack(true);
    EXPECT_FLOAT_EQ(shop->GetIAPInfo(Type::starterPack).packTimeLeft, 120);
    EXPECT_TRUE(Offer(Type::starterPack)->activeSelf());
    EXPECT_TRUE(Visible(popUp));
    EXPECT_TRUE(Card(Type::starterPack)->activeSelf());

    // The next offer is the next pack; one that ran out restarts at its full time.
    hub->ClosePopUpIAP_Pack(true);
    // The mark of a pack that ran out. The second call moves on to this pack and gives it the full
    // 600 s.
    prefs().SetFloat("limitedPackTimeLeft", -10);
    vitals->ShowIAPPack(true);
    EXPECT_TRUE(Card(Type::limitedPack)->activeSelf());
    EXPECT_FLOAT_EQ(shop->GetIAPInfo(Type::limitedPack).packTimeLeft, 600);
}

}  // namespace
}  // namespace pack_popup_test
