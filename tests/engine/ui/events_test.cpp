/*
 * Sends pointer input at widgets and checks who hears it: which widget takes the hit, which
 * handler above it gets the press, and when a press becomes a click. Input arrives in two ways, at
 * once through the driver or through QueuePointer, which holds it until the next Step. Colours and
 * released presses are checked after a Step, because they are brought up to date by the frame.
 * Default buttons made on one canvas overlap at the same place, and several tests rely on that to
 * put one behind another.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"

namespace ui_test {
namespace {

// A game script that only listens for presses, beside a button on the same object.
struct ClickDetector : MonoBehaviour, IPointerDownHandler, IPointerClickHandler {
    // Downs and clicks are counted apart, so a test can tell a press that was heard from one that
    // also ended as a click.
    int downs = 0;
    int clicks = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

using Events = UiFixture;

TEST_F(Events, ClickingAButtonRunsItsListenersInOrder) {
    Button* b = MakeButton("Play");
    std::vector<int> calls;
    b->onClick.AddListener([&] { calls.push_back(1); });
    b->onClick.AddListener([&] { calls.push_back(2); });
    EXPECT_TRUE(driver.Click("Canvas/Play"));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

// The handle returned by AddListener is the only way to name a single lambda later. After the
// first removal a click raises c alone; after RemoveAllListeners only the new listener is left, so
// a goes from 0 to 10 while c stays at 1.
TEST_F(Events, ListenersCanBeRemovedOneByHandleOrAllAtOnce) {
    Button* b = MakeButton("Play");
    int a = 0, c = 0;
    const SubscriptionId first = b->onClick.AddListener([&] { ++a; });
    b->onClick.AddListener([&] { ++c; });
    b->onClick.RemoveListener(first);
    driver.Click("Canvas/Play");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 1);
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { a += 10; });
    driver.Click("Canvas/Play");
    EXPECT_EQ(a, 10);
    EXPECT_EQ(c, 1);
}

TEST_F(Events, AListenerThatThrowsDoesNotStopTheOthers) {
    Button* b = MakeButton("Play");
    int heard = 0;
    // The throwing listener is added first, so the second is heard only if the exception is caught
    // around each listener and not around the whole list.
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    b->onClick.AddListener([&] { ++heard; });
    driver.Click("Canvas/Play");
    EXPECT_EQ(heard, 1);
}

TEST_F(Events, TheTopmostWidgetTakesTheHit) {
    int back = 0, front = 0;
    MakeButton("Back")->onClick.AddListener([&] { ++back; });
    MakeButton("Front")->onClick.AddListener([&] { ++front; });  // later sibling: drawn on top
    // The click is aimed at the centre of Back, but Front covers the same spot, so the path given
    // to the driver only chooses the point and not who receives it.
    driver.Click("Canvas/Back");
    EXPECT_EQ(back, 0);
    EXPECT_EQ(front, 1);

    // A canvas with a higher sorting order is above, whatever the creation order.
    GameObject* overlay = rt.CreateGameObject("Overlay");
    overlay->AddComponent<RectTransform>();
    // Created last, yet -1 puts this canvas under the fixture's one: the sorting order is compared
    // before the creation order, and Cover never gets the click.
    overlay->AddComponent<Canvas>()->sortingOrder = -1;
    int over = 0;
    MakeButton("Cover", overlay)->onClick.AddListener([&] { ++over; });
    driver.Click("Canvas/Front");
    EXPECT_EQ(front, 2);
    EXPECT_EQ(over, 0);
}

// Two settings of a group are told apart here. Without blocksRaycasts the subtree is invisible to
// hits and the button behind it acts. Without interactable the subtree still takes the hit, so
// neither button acts.
TEST_F(Events, CanvasGroupsBlockAndDisableInput) {
    int back = 0, front = 0;
    MakeButton("Back")->onClick.AddListener([&] { ++back; });
    GameObject* panel = Widget("Panel", nullptr, {800, 600});
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    Button* frontButton = MakeButton("Front", panel);
    frontButton->onClick.AddListener([&] { ++front; });

    group->SetBlocksRaycasts(false);  // clicks pass through to what is behind
    // Click returns false because Front did not take the hit, although the press was sent and
    // reached Back.
    EXPECT_FALSE(driver.Click("Canvas/Panel/Front"));
    EXPECT_EQ(back, 1);
    EXPECT_EQ(front, 0);

    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);  // hit, but the button does not act and shows disabled
    EXPECT_TRUE(driver.Click("Canvas/Panel/Front"));
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(frontButton->currentSelectionState(), SelectionState::Disabled);

    // A nested group that ignores its parents is interactable again.
    GameObject* inner = Widget("Inner", panel, {800, 600});
    inner->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    // Passing false keeps the local placement. Inner has the panel's size and sits at its centre,
    // so the button stays under the same point. The outer group is still not interactable, which
    // leaves Inner's ignoreParentGroups as the only reason for the click to work.
    frontButton->transform()->SetParent(inner->transform(), false);
    EXPECT_TRUE(driver.Click("Canvas/Panel/Inner/Front"));
    EXPECT_EQ(front, 1);
}

TEST_F(Events, ADisabledButtonsSiblingDetectorStillHearsThePress) {
    Button* b = MakeButton("Locked");
    // The flag stops the button's own onClick only. The press is still delivered to the object,
    // where the detector has handlers of its own.
    b->interactable = false;
    int clicked = 0;
    b->onClick.AddListener([&] { ++clicked; });
    auto* detector = b->gameObject()->AddComponent<ClickDetector>();
    driver.Click("Canvas/Locked");
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(detector->downs, 1);
    EXPECT_EQ(detector->clicks, 1);
    // A switched-off detector hears nothing.
    detector->SetEnabled(false);
    driver.Click("Canvas/Locked");
    EXPECT_EQ(detector->downs, 1);
}

TEST_F(Events, PressesReachTheNearestHandlerAbove) {
    Button* b = MakeButton("Shop");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    GameObject* icon = Widget("Icon", b->gameObject(), {20, 20});
    // The image makes the icon a hit target. It has no handler itself, so the press climbs to the
    // button on its parent.
    WithImage(icon);
    EXPECT_TRUE(driver.Click("Canvas/Shop/Icon"));
    EXPECT_EQ(clicks, 1);
    // Releasing elsewhere is no click.
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Shop", centre));
    driver.Down(centre);
    // The click needs press and release on the same handler, and the release near the corner of
    // the window finds none, so the count stays at 1.
    driver.Up({5, 5});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, InactiveOrFadedOutWidgetsAreNotHit) {
    Button* b = MakeButton("Play");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    b->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_FALSE(driver.Click("Canvas/Play"));
    b->GetComponent<Image>()->SetRaycastTarget(true);
    b->gameObject()->SetActive(false);
    EXPECT_FALSE(driver.Click("Canvas/Play"));
    // Press goes straight to the button without any hit test, and it too refuses while the object
    // is inactive.
    EXPECT_FALSE(b->Press());
    EXPECT_EQ(clicks, 0);
}

TEST_F(Events, MaskedChildrenAreOnlyHitInsideTheMask) {
    GameObject* view = Widget("View", nullptr, {100, 100});
    view->AddComponent<RectMask2D>();
    int clicks = 0;
    MakeButton("Wide", view, {400, 50})->onClick.AddListener([&] { ++clicks; });
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/View/Wide", centre));
    // 150 units right of the centre is still inside the button, whose half width is 200, but
    // outside the mask, whose half width is 50. The centre itself lies within both.
    driver.Down(centre + Vector2(150, 0));
    driver.Up(centre + Vector2(150, 0));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(driver.Click("Canvas/View/Wide"));
    EXPECT_EQ(clicks, 1);
}

// Each change of pointer state is followed by a Step, since the tint is written during the frame.
// One frame is enough for the full colour, as the comparisons are exact.
TEST_F(Events, HoverAndPressDriveTheTransitionColours) {
    Button* b = MakeButton("Play");
    b->colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    b->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Play", centre));
    driver.Move(centre);
    rt.Step(0.02f);
    EXPECT_EQ(b->GetComponent<Image>()->tint, b->colors.highlightedColor);
    driver.Down(centre);
    rt.Step(0.02f);
    EXPECT_EQ(b->GetComponent<Image>()->tint, b->colors.pressedColor);
    driver.Up(centre);
    driver.Move({1, 1});
    rt.Step(0.02f);
    EXPECT_EQ(b->GetComponent<Image>()->tint, b->colors.normalColor);
}

TEST_F(Events, ALiftedFingerLeavesNoHighlightAndPlainButtonsAreNotTinted) {
    Button* b = MakeButton("Play");
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Play", centre));
    // The pointer with id 3 presses and lifts without leaving the button. Unlike the pointer moved
    // in the test above, it must not count as hovering afterwards.
    driver.Down(centre, 3);
    driver.Up(centre, 3);
    rt.Step(0.02f);
    EXPECT_EQ(b->currentSelectionState(), SelectionState::Normal);
    // With the transition off, the disabled state may not change the image either, so the tint has
    // to be plain white again.
    b->transition = SelectableTransition::None;
    b->interactable = false;
    rt.Step(0.02f);
    EXPECT_EQ(b->GetComponent<Image>()->tint, (Color{1, 1, 1, 1}));
}

TEST_F(Events, QueuedPointerInputIsHandledAtTheStartOfTheFrame) {
    Button* b = MakeButton("Play");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Play", centre));
    // Queueing runs no handler, which the count of 0 before the Step shows. A press and its
    // release in one frame still make one click.
    ui->QueuePointer({0, UiPointerPhase::Down, centre});
    ui->QueuePointer({0, UiPointerPhase::Up, centre});
    EXPECT_EQ(clicks, 0);
    rt.Step(0.02f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, AClickThatClosesAPanelLetsTheNextClickReachWhatWasBehind) {
    int back = 0;
    Button* behind = MakeButton("Back");
    behind->onClick.AddListener([&] { ++back; });
    Button* close = MakeButton("Close");
    // Close is the later sibling and covers Back. Its listener switches it off while the queue is
    // being worked through, so hits must be worked out anew for each event and not once for the
    // frame.
    close->onClick.AddListener([&] { close->gameObject()->SetActive(false); });
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Close", centre));
    // Both clicks in one frame's queue: the second sees the interface the first left.
    for (int i = 0; i < 2; ++i) {
        ui->QueuePointer({0, UiPointerPhase::Down, centre});
        ui->QueuePointer({0, UiPointerPhase::Up, centre});
    }
    rt.Step(0.02f);
    EXPECT_FALSE(close->gameObject()->activeSelf());
    EXPECT_EQ(back, 1);
}

// Pausing gives up the press: the button leaves the pressed state with the next frame, and the
// later release over it is no click, because there is no press left to complete.
TEST_F(Events, PausingTheApplicationLetsGoOfAPressWithoutAClick) {
    Button* b = MakeButton("Play");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Play", centre));
    driver.Down(centre);
    EXPECT_EQ(b->currentSelectionState(), SelectionState::Pressed);
    rt.SetApplicationPaused(true);
    rt.Step(0.02f);
    EXPECT_NE(b->currentSelectionState(), SelectionState::Pressed);
    driver.Up(centre);
    EXPECT_EQ(clicks, 0);

    // A press whose release was lost is let go by the next press.
    rt.SetApplicationPaused(false);
    driver.Down(centre);
    // This is the same pointer going down again without an up between. The new press starts away
    // from the button, so the release over the button at the end does not match it.
    driver.Down({1, 1});
    EXPECT_NE(b->currentSelectionState(), SelectionState::Pressed);
    driver.Up(centre);
    EXPECT_EQ(clicks, 0);
}

// The widget is hovered, pressed and clicked when its own listener destroys it. The second pair of
// events in the queue, then the move and the drag, are aimed where it was and must not touch the
// old object.
TEST_F(Events, WidgetsDestroyedByTheirOwnClickLeaveNoDanglingState) {
    Button* b = MakeButton("Close");
    b->onClick.AddListener([&] { Destroy(b->gameObject()); });
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Close", centre));
    driver.Move(centre);  // hovered as well as pressed
    for (int i = 0; i < 2; ++i) {
        ui->QueuePointer({0, UiPointerPhase::Down, centre});
        ui->QueuePointer({0, UiPointerPhase::Up, centre});
    }
    rt.Step(0.02f);
    EXPECT_EQ(driver.Find("Canvas/Close"), nullptr);
    driver.Move(centre + Vector2(1, 1));
    driver.Drag(centre, centre + Vector2(50, 0));
    // With the whole canvas destroyed and an event still queued for it, the frames must run
    // through and leave nothing to draw.
    Destroy(canvasObject);
    ui->QueuePointer({0, UiPointerPhase::Down, centre});
    rt.Step(0.02f);
    rt.Step(0.02f);
    EXPECT_TRUE(ui->BuildDrawLists().empty());
}

}  // namespace
}  // namespace ui_test
