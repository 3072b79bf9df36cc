/*
 * Checks where widgets end up and when that is worked out again. The first tests compare
 * rectangles, canvas scaling and layout groups with values worked out by hand. LayoutOnChange then
 * watches two measures: layoutCount, which grows when the system lays something out, and the pass
 * stamped on a widget's computed values, which tells whether that widget took part. The last tests
 * follow the drawing order of canvases as they are switched, reordered and destroyed. Layout
 * rectangles have y pointing up, while draw commands and window points have y pointing down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/UiInput.h"

namespace ui_test {
namespace {

using Layout = UiFixture;

// The inputs combine in a fixed way. The size is the anchor span times the parent's size plus the
// size field; the pivot point is the anchor point plus the position; the lower left corner is the
// pivot point minus pivot times size.
struct AnchorCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // canvas units, y up, on the 800x600 canvas
};

TEST_F(Layout, AnchorsPivotsAndPositionsPlaceTheRect) {
    // For "stretch width only" the width is 800 - 100 = 700 and x is 400 - 350 = 50. The anchor
    // height is 300, the position lifts it to 400, and half the height of 30 comes off, which
    // gives y = 385.
    const AnchorCase cases[] = {
        {"centre, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {690, 540, 100, 50}},
        {"top edge, pivot bottom", {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0, -60}, {200, 40}, {300, 540, 200, 40}},
        {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 760, 580}},
        {"stretch width only", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 100}, {-100, 30}, {50, 385, 700, 30}},
    };
    for (const AnchorCase& c : cases) {
        GameObject* go = Widget(c.what);
        RectTransform& r = R(go);
        r.SetAnchorMin(c.anchorMin);
        r.SetAnchorMax(c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetAnchoredPosition(c.position);
        r.SetSizeDelta(c.size);
        EXPECT_EQ(CanvasRect(go), c.expected) << c.what;
        // The on-demand rectangle agrees with the pass.
        EXPECT_EQ(r.rect().size(), c.expected.size()) << c.what;
        // The local rectangle is carried through the widget's own map to the canvas, so both the
        // size and the map are checked against what the pass computed.
        const Rect onDemand = UiMath::Bounds(r.LocalToCanvas(), r.rect());
        EXPECT_EQ(onDemand, c.expected) << c.what;
    }
}

TEST_F(Layout, OffsetsEditTheEdgesAndKeepTheOtherSide) {
    GameObject* go = Widget("panel");
    RectTransform& r = R(go);
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({0, 0});
    // Each setter moves one corner and holds the opposite one. This leaves the upper right corner
    // at (800, 600); the next line brings it to (770, 560) with the lower left still at (10, 20).
    // The size is therefore 760 by 540.
    r.SetOffsetMin({10, 20});
    r.SetOffsetMax({-30, -40});
    EXPECT_EQ(CanvasRect(go), (Rect{10, 20, 760, 540}));
    EXPECT_EQ(r.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(r.offsetMax(), Vector2(-30, -40));
}

TEST_F(Layout, ChildrenFollowParentsRotationAndScaleInTheDrawList) {
    GameObject* parent = Widget("parent", nullptr, {200, 100});
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = Widget("child", parent, {50, 50}, {25, 0});
    WithImage(child);
    // The offset of 25 and the size of 50 are both doubled by the parent's scale. The centre lies
    // at 400 + 50 = 450, and the 100 wide rectangle starts at 400.
    EXPECT_EQ(CanvasRect(child), (Rect{400, 250, 100, 100}));

    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    // The quarter turn takes the offset (50, 0) to (0, 50). The centre moves to (400, 350), and
    // the square around it starts at (350, 300).
    const Rect rotated = CanvasRect(child);
    EXPECT_NEAR(rotated.x, 350, 1e-3);
    EXPECT_NEAR(rotated.y, 300, 1e-3);

    // The command carries the rectangle in local units and the map into canvas units (y down).
    const auto& lists = ui->BuildDrawLists();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].commands.size(), 1u);
    const UiDrawCommand& cmd = lists[0].commands[0];
    // The rectangle stays at 50 by 50 whatever the parent does, since scale and rotation live in
    // the command's transform alone.
    EXPECT_EQ(cmd.rect, (UiRect{-25, -25, 50, 50}));
    const Vector2 centre = cmd.transform.Apply({0, 0});
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 600 - 350, 1e-3);  // 50 units up, scaled by 2, turned by 90 degrees
}

TEST_F(Layout, ScaledCanvasMapsScreenPixelsToCanvasUnits) {
    canvas->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {400, 300};
    // The window is twice the reference size both ways, 800 / 400 and 600 / 300, so the scale is 2
    // for any weight between width and height.
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_FLOAT_EQ(canvas->EffectiveScale(), 2);
    EXPECT_EQ(canvas->CanvasSize(), Vector2(400, 300));
    GameObject* go = Widget("box", nullptr, {100, 100});
    Vector2 local;
    // The point is 60 pixels right of the window's centre, which is 60 / 2 = 30 canvas units from
    // the middle of the box.
    ASSERT_TRUE(ScreenPointToLocalPoint(R(go), {400 + 60, 300}, local));
    EXPECT_NEAR(local.x, 30, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
}

class LayoutGroups : public UiFixture {
protected:
    // Makes a group with equal children of 50 by 20 and keeps it in the member group for the test
    // to adjust. Forced expansion is switched off both ways, so children keep to one end until a
    // test asks for something else.
    GameObject* Row(bool vertical, int children, Vector2 size = {400, 100}) {
        GameObject* row = Widget("row", nullptr, size);
        // The two classes are siblings, so the conditional operator has no common pointer type
        // unless one branch is cast to the base.
        HorizontalOrVerticalLayoutGroup* g = vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(row->AddComponent<VerticalLayoutGroup>())
                                                      : row->AddComponent<HorizontalLayoutGroup>();
        g->SetChildForceExpandWidth(false);
        g->SetChildForceExpandHeight(false);
        for (int i = 0; i < children; ++i) Widget("c" + std::to_string(i), row, {50, 20});
        group = g;
        return row;
    }
    // Gives a child's rectangle as padding and spacing are read: measured from the row's upper
    // left corner with y pointing down. The index is the sibling index, so inactive and ignored
    // children count too.
    Rect ChildIn(GameObject* row, int i) {
        const Rect outer = CanvasRect(row);
        const Rect r = CanvasRect(row->transform()->GetChild(i)->gameObject());
        return {r.x - outer.x, outer.yMax() - r.yMax(), r.width, r.height};  // from the row's top-left corner
    }
    HorizontalOrVerticalLayoutGroup* group = nullptr;
};

TEST_F(LayoutGroups, HorizontalRowHonoursPaddingSpacingAndAlignment) {
    GameObject* row = Row(false, 3);
    // The padding is given as left, right, top, bottom: the first child starts at x = 10 and y =
    // 8. The next ones follow at 10 + 50 + 4 = 64 and 64 + 54 = 118.
    group->SetPadding({10, 5, 8, 0});
    group->SetSpacing(4);
    EXPECT_EQ(ChildIn(row, 0), (Rect{10, 8, 50, 20}));
    EXPECT_EQ(ChildIn(row, 1), (Rect{64, 8, 50, 20}));
    EXPECT_EQ(ChildIn(row, 2), (Rect{118, 8, 50, 20}));

    group->SetChildAlignment(TextAnchor::MiddleRight);
    // Content 158 wide in 385 free: it ends at the right padding; rows are centred vertically.
    EXPECT_EQ(ChildIn(row, 2), (Rect{345, 44, 50, 20}));
    // The row starts at 10 + 385 - 158 = 237. Vertically 100 - 8 = 92 is free, so a child of 20
    // lies (92 - 20) / 2 = 36 below the top padding, at 44.
    EXPECT_EQ(ChildIn(row, 0), (Rect{237, 44, 50, 20}));
}

TEST_F(LayoutGroups, ControlledChildrenShareTheFreeSpace) {
    GameObject* row = Row(false, 2);
    group->SetChildControlWidth(true);
    group->SetChildForceExpandWidth(true);
    group->SetSpacing(10);
    // Of the 400 units 10 go to the spacing, and the two children split the other 390. The height
    // is not under the group's control and stays at 20.
    EXPECT_EQ(ChildIn(row, 0), (Rect{0, 0, 195, 20}));
    EXPECT_EQ(ChildIn(row, 1), (Rect{205, 0, 195, 20}));
    // A preferred width is kept; the rest goes to the flexible sibling.
    LayoutElement* le = row->transform()->GetChild(0)->gameObject()->AddComponent<LayoutElement>();
    le->SetPreferredWidth(100);
    group->SetChildForceExpandWidth(false);
    // With forced expansion off, only a flexible width draws on the space left over: 400 - 10 -
    // 100 = 290 for this child, beginning after the first one and the gap at 110.
    row->transform()->GetChild(1)->gameObject()->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
    EXPECT_EQ(ChildIn(row, 0), (Rect{0, 0, 100, 20}));
    EXPECT_EQ(ChildIn(row, 1), (Rect{110, 0, 290, 20}));
}

TEST_F(LayoutGroups, VerticalColumnFollowsSiblingOrderAndSkipsIgnoredAndInactiveChildren) {
    GameObject* column = Row(true, 4, {100, 300});
    group->SetSpacing(5);
    GameObject* c0 = column->transform()->GetChild(0)->gameObject();
    GameObject* c1 = column->transform()->GetChild(1)->gameObject();
    GameObject* c2 = column->transform()->GetChild(2)->gameObject();
    GameObject* c3 = column->transform()->GetChild(3)->gameObject();
    c1->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    R(c1).SetAnchoredPosition({7, 7});
    c2->SetActive(false);
    EXPECT_EQ(ChildIn(column, 0), (Rect{0, 0, 50, 20}));
    // Two siblings stand between this child and the first, one ignored and one inactive. Neither
    // takes a place or a gap, so it follows directly at 20 + 5 = 25.
    EXPECT_EQ(ChildIn(column, 3), (Rect{0, 25, 50, 20}));
    EXPECT_EQ(R(c1).anchoredPosition(), Vector2(7, 7));  // left where it was put

    c3->transform()->SetAsFirstSibling();
    ui->RunLayout();
    // The objects are used here instead of indices, because the reordering has changed which child
    // each index means.
    const Rect top = CanvasRect(c3);
    const Rect second = CanvasRect(c0);
    EXPECT_GT(top.y, second.y);
    EXPECT_FLOAT_EQ(top.y - second.y, 25);
}

// Cells are laid on a grid of 50 + 10 by 40 + 5 steps, beginning 5 in from the left and top. The
// size a cell's widget had before plays no part in where the cell goes.
TEST_F(LayoutGroups, GridFillsRowsFromTheStartCorner) {
    GameObject* grid = Widget("grid", nullptr, {230, 300});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->SetCellSize({50, 40});
    g->SetSpacing({10, 5});
    g->SetPadding({5, 0, 5, 0});
    for (int i = 0; i < 5; ++i) Widget("cell" + std::to_string(i), grid);
    const Rect outer = CanvasRect(grid);
    auto cell = [&](int i) {
        const Rect r = CanvasRect(grid->transform()->GetChild(i)->gameObject());
        return Vector2(r.x - outer.x, outer.yMax() - r.yMax());
    };
    // (230 - 5 + 10) / 60 = 3 columns.
    EXPECT_EQ(cell(0), Vector2(5, 5));
    EXPECT_EQ(cell(2), Vector2(125, 5));
    // The fourth cell opens the second row at 5 + 40 + 5 = 50.
    EXPECT_EQ(cell(3), Vector2(5, 50));
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(2);
    // The corner changes the order of filling, not the place of the block. Two columns still stand
    // at x = 5 and x = 65, but the first cell now takes the right one. The fifth cell begins the
    // third row, at y = 5 + 2 * 45 = 95.
    g->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
    EXPECT_EQ(cell(0), Vector2(65, 5));
    EXPECT_EQ(cell(1), Vector2(5, 5));
    EXPECT_EQ(cell(4), Vector2(65, 95));
}

TEST_F(LayoutGroups, ContentSizeFitterGrowsAListToItsChildren) {
    GameObject* list = Row(true, 3, {100, 10});
    group->SetSpacing(2);
    group->SetPadding({0, 0, 4, 4});
    // The pivot on the top edge makes the list grow downwards when the fitter changes its height.
    R(list).SetPivot({0.5f, 1});
    list->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    // The padding of 4 + 4, three rows of 20 and two gaps of 2 add up to 72, in place of the 10
    // the list was created with.
    EXPECT_FLOAT_EQ(CanvasRect(list).height, 8 + 3 * 20 + 2 * 2);
}

TEST_F(LayoutGroups, TextsSizeTheirRowsByTheInstalledMeasure) {
    GameObject* row = Row(false, 0);
    group->SetChildControlWidth(true);
    group->SetSpacing(5);
    for (const char* label : {"ab", "abcd"}) Widget(label, row)->AddComponent<Text>()->SetText(std::string("<color=#FF0000>") + label + "</color>");
    // The measure is shared by all Text components and not held by one of them, so it has to be
    // taken out again before the test ends. This one makes "ab" 2 * 14 = 28 wide, which puts the
    // second label at 28 + 5 = 33.
    Text::SetMeasure([](std::string_view text, float size, std::string_view) { return Vector2(static_cast<float>(text.size()) * size, size); });
    EXPECT_EQ(ChildIn(row, 1), (Rect{33, 0, 56, 100}));  // 14 per shown character, tags not counted
    Text::SetMeasure({});
    // With no measure installed a text falls back to 0.55 of the font size per character, 30.8 for
    // four of them. The width changes without any edit to the label, so exchanging the measure
    // must itself lead to a new layout.
    EXPECT_NEAR(ChildIn(row, 1).width, 4 * 14 * 0.55f, 1e-4);
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// A row of labels sized by their texts; the interface lays it out again only when it changes.
class LayoutOnChange : public UiFixture {
protected:
    // Ends with Settle so that each test starts from a quiet interface, and a later rise of
    // layoutCount belongs to what the test did.
    LayoutOnChange() {
        row = Widget("Row", nullptr, {600, 100});
        layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->SetChildControlWidth(true);
        layout->SetChildForceExpandWidth(false);
        for (const char* name : {"A", "B", "C"}) {
            GameObject* label = Widget(name, row);
            Text* t = label->AddComponent<Text>();
            t->SetText("abcd");
            labels.push_back(label);
        }
        Settle();
    }

    // Frames until nothing is laid out any more; false when it never settles.
    bool Settle() {
        // A change may take more than one frame to work through, for instance when one widget's
        // size follows from another's. Five frames bound the wait, so a layout that keeps
        // triggering itself fails instead of hanging.
        for (int i = 0; i < 5; ++i) {
            const uint64_t before = ui->layoutCount();
            rt.Step(0.02f);
            if (ui->layoutCount() == before) return true;
        }
        return false;
    }
    // X and W read the values stored by the last pass, so a missing layout shows up as an old
    // number.
    float X(GameObject* go) const { return UiMath::Bounds(R(go).computed().toCanvas, R(go).computed().rect).x; }
    float W(GameObject* go) const { return R(go).computed().rect.width; }

    GameObject* row = nullptr;
    HorizontalLayoutGroup* layout = nullptr;
    std::vector<GameObject*> labels;
};

// The colour is written as a plain field and reaches the draw command when the lists are built.
// Building them must not count as a layout, hence the second look at layoutCount at the end.
TEST_F(LayoutOnChange, AnUnchangedInterfaceIsNotLaidOutAgainButStillDraws) {
    const uint64_t before = ui->layoutCount();
    labels[0]->GetComponent<Text>()->color = {1, 0, 0, 1};  // colour is drawing, not layout
    for (int i = 0; i < 3; ++i) rt.Step(0.02f);
    EXPECT_EQ(ui->layoutCount(), before);
    EXPECT_TRUE(ui->DrawLists().empty()) << "nothing is drawn headless";
    const auto& lists = ui->BuildDrawLists();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].commands.size(), 3u);
    EXPECT_EQ(lists[0].commands[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(ui->layoutCount(), before);
}

TEST_F(LayoutOnChange, EachKindOfChangeLaysTheCanvasOutAgain) {
    const float labelWidth = W(labels[0]);
    // Stretched over the row and left alone by its layout: it follows the row's rectangle.
    GameObject* backdrop = Widget("Backdrop", row);
    // Without this the group would place the backdrop as a fourth label, and it could no longer
    // show whether a resized row reaches its stretched children.
    backdrop->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    R(backdrop).SetAnchors({0, 0}, {1, 1});
    R(backdrop).SetSizeDelta({0, 0});
    ASSERT_TRUE(Settle());
    // Each case has a change and a test of its visible effect. A rise in layoutCount alone would
    // not prove that the new value was used.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shows;
    };
    // The order matters, as each change builds on those before it. Switching a label on needs it
    // switched off first, and the rotation works on a label already scaled by 2. The fallback
    // measure gives 7.7 units per character at size 14, so doubling a text or its font passes the
    // factor of 1.5, and 25 characters with the tags shown are far more than twice the 4 of
    // labelWidth.
    const Case cases[] = {
        {"a position", [&] { R(row).SetAnchoredPosition({0, 50}); },
         [&] { return R(labels[0]).computed().toCanvas.ty > 300; }},
        {"a pivot", [&] { R(row).SetPivot({0, 0.5f}); }, [&] { return std::abs(X(row) - 400) < 1e-3f; }},
        {"anchors", [&] { R(row).SetAnchors({0, 0.5f}, {0, 0.5f}); }, [&] { return std::abs(X(row)) < 1e-3f; }},
        {"the parent resized", [&] { R(row).SetSizeDelta({700, 100}); }, [&] { return W(backdrop) == 700; }},
        {"a longer text", [&] { labels[0]->GetComponent<Text>()->SetText("abcdefgh"); },
         [&] { return W(labels[0]) > labelWidth * 1.5f; }},
        {"a larger font", [&] { labels[1]->GetComponent<Text>()->SetFontSize(28); },
         [&] { return W(labels[1]) > labelWidth * 1.5f; }},
        {"tags shown as text", [&] { labels[2]->GetComponent<Text>()->SetText("<color=#FF0000>ab</color>"); },
         [&] { return W(labels[2]) < labelWidth * 0.75f; }},
        {"tags no longer parsed", [&] { labels[2]->GetComponent<Text>()->SetRichText(false); },
         [&] { return W(labels[2]) > labelWidth * 2; }},
        {"a child switched off", [&] { labels[0]->SetActive(false); }, [&] { return std::abs(X(labels[1]) - X(row)) < 1e-3f; }},
        {"a child switched on", [&] { labels[0]->SetActive(true); }, [&] { return X(labels[1]) > X(labels[0]); }},
        {"siblings reordered", [&] { labels[2]->transform()->SetAsFirstSibling(); },
         [&] { return X(labels[2]) < X(labels[0]); }},
        {"a layout setting", [&] { layout->SetSpacing(40); }, [&] { return X(labels[0]) - X(labels[2]) > W(labels[2]) + 39; }},
        {"a widget enabled", [&] { labels[1]->AddComponent<LayoutElement>()->SetPreferredWidth(120); },
         [&] { return W(labels[1]) == 120; }},
        {"a layout element's setting", [&] { labels[1]->GetComponent<LayoutElement>()->SetPreferredWidth(80); },
         [&] { return W(labels[1]) == 80; }},
        {"a widget disabled", [&] { labels[0]->GetComponent<Text>()->SetEnabled(false); }, [&] { return W(labels[0]) == 0; }},
        {"a scale", [&] { labels[1]->transform()->SetLocalScale({2, 2, 1}); },
         [&] { return R(labels[1]).computed().toCanvas.a == 2; }},
        {"a rotation", [&] { labels[1]->transform()->SetLocalEulerAngles({0, 0, 90}); },
         [&] { return std::abs(R(labels[1]).computed().toCanvas.a) < 1e-5f; }},
        {"a canvas group's alpha", [&] { row->AddComponent<CanvasGroup>()->SetAlpha(0.5f); },
         [&] { return R(labels[1]).computed().alpha == 0.5f; }},
        {"a fitter on the row", [&] { row->AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize); },
         [&] { return W(row) < 400 && W(backdrop) == W(row); }},
        {"the screen size", [&] { ui->SetScreenSize({1000, 600}); }, [&] { return R(canvasObject).computed().rect.width == 1000; }},
        {"a child added", [&] { Widget("D", row)->AddComponent<Text>()->SetText("abcd"); },
         [&] { return X(labels[0]) < X(row->transform()->Find("D")->gameObject()); }},
        {"a child moved to another parent", [&] { labels[1]->transform()->SetParent(canvasObject->transform(), false); },
         [&] { return labels[1]->transform()->parent() == canvasObject->transform() && W(row) < 320; }},
        {"a child destroyed", [&] { rt.DestroyImmediate(row->transform()->Find("D")->gameObject()); },
         [&] { return row->transform()->Find("D") == nullptr && W(row) < 250; }},
    };
    // The limits on the fitted row near the end come from the cases before them. With label 1
    // moved away the row holds 25 characters (192.5), an empty label, "abcd" (30.8) and two gaps
    // of 40, about 303 and below 320. Without D it is 192.5 + 40 = 232.5, below 250.
    for (const Case& c : cases) {
        const uint64_t before = ui->layoutCount();
        c.change();
        // A single frame has to be enough for the effect to show. Settle below only checks that
        // the change does not keep the layout busy.
        rt.Step(0.02f);
        EXPECT_GT(ui->layoutCount(), before) << c.what;
        EXPECT_TRUE(c.shows()) << c.what;
        EXPECT_TRUE(Settle()) << c.what;
    }
}

// The counterpart of the test above: none of these changes may raise layoutCount. The free label,
// the bar and the button stand directly on the canvas, where no group reads their content.
TEST_F(LayoutOnChange, ChangesThatOnlyDrawLayNothingOut) {
    // A label no layout measures: its text changes only what is drawn.
    GameObject* free = Widget("Free", nullptr, {200, 40});
    Text* freeText = free->AddComponent<Text>();
    freeText->SetText("12");
    Image* bar = WithImage(Widget("Bar", nullptr, {200, 20}, {0, -100}));
    bar->type = ImageType::Filled;
    Button* button = MakeButton("Button", nullptr, {100, 50}, {0, 200});
    ASSERT_TRUE(Settle());
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"a text colour", [&] { labels[0]->GetComponent<Text>()->color = {1, 0, 0, 1}; }},
        {"the text of a label no layout sizes", [&] { freeText->SetText("13"); }},
        {"a fill and a sprite", [&] {
             bar->fillAmount = 0.25f;
             bar->sprite = "panel";
         }},
        {"a value set to what it was", [&] {
             // Setters given the value they already hold must not mark anything as changed, or
             // code that writes the same value each frame would lay the canvas out each frame.
             R(row).SetAnchoredPosition(R(row).anchoredPosition());
             labels[0]->GetComponent<Text>()->SetText("abcd");
             layout->SetSpacing(layout->spacing());
         }},
        {"a pointer over a button", [&] {
             Vector2 p;
             // In a lambda ASSERT_TRUE returns from the lambda only, so a failure here is recorded
             // while the loop over the cases goes on.
             ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Button", p));
             driver.Move(p);
         }},
        {"the canvas moved in the world", [&] { canvasObject->transform()->SetPosition({5, 0, 0}); }},
    };
    for (const Case& c : cases) {
        const uint64_t before = ui->layoutCount();
        c.change();
        // Three frames leave room for a layout that is only asked for during a late update of the
        // first one.
        for (int i = 0; i < 3; ++i) rt.Step(0.02f);
        EXPECT_EQ(ui->layoutCount(), before) << c.what;
    }
    EXPECT_EQ(driver.TextOf("Canvas/Free"), "13");
    // Late updates still run: the button under the pointer shows it.
    EXPECT_EQ(button->GetComponent<Image>()->tint, button->colors.highlightedColor);
}

TEST_F(LayoutOnChange, AChangeLaysOutOnlyItsOwnCanvas) {
    GameObject* other = rt.CreateGameObject("Other");
    other->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
    // A second canvas in another render mode, with a single image on it, shows whether work on the
    // fixture's canvas spills over.
    other->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    GameObject* mark = rt.CreateGameObject("Mark", other->transform());
    mark->AddComponent<RectTransform>();
    WithImage(mark);
    ASSERT_TRUE(Settle());
    // layoutCount is one number for the whole system and cannot tell canvases apart, so the pass
    // stamped on a widget of each canvas is compared instead.
    const uint64_t otherPass = R(mark).computed().pass;
    const uint64_t rowPass = R(labels[0]).computed().pass;
    labels[0]->GetComponent<Text>()->SetText("abcdefgh");
    rt.Step(0.02f);
    EXPECT_GT(R(labels[0]).computed().pass, rowPass);
    EXPECT_EQ(R(mark).computed().pass, otherPass);
    // The same check the other way round: the second canvas must still react to a change of its
    // own.
    R(mark).SetSizeDelta({10, 10});
    rt.Step(0.02f);
    EXPECT_GT(R(mark).computed().pass, otherPass);
    EXPECT_EQ(R(mark).computed().rect.width, 10);
}

// Changes of layout values lay out only the subtree they can move; what is laid out, drawn and hit is
// what laying the whole canvas out gives.
TEST_F(LayoutOnChange, ASubtreeLaidOutAloneMatchesTheWholeCanvasLaidOut) {
    // Beside the row: a panel with a masked list of rows, sized by their texts, under a canvas group.
    GameObject* panel = Widget("Panel", nullptr, {300, 200}, {0, -180});
    WithImage(panel);
    panel->AddComponent<CanvasGroup>();
    GameObject* viewport = Widget("Viewport", panel, {280, 120});
    // The mask makes the partial layout deal with clipping too: items scrolled or pushed past the
    // viewport must be drawn and hit as they are after a whole layout.
    viewport->AddComponent<RectMask2D>();
    GameObject* list = Widget("List", viewport, {280, 0});
    auto* vertical = list->AddComponent<VerticalLayoutGroup>();
    vertical->SetChildControlHeight(true);
    vertical->SetChildControlWidth(true);
    // The list's height follows from its children, so a change in one item travels up to the list
    // and from there to the items below it. The four preferred heights of 30 add up to the
    // viewport's 120, and one item grown to 50 reaches past it.
    list->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    std::vector<GameObject*> items;
    for (int i = 0; i < 4; ++i) {
        GameObject* item = Widget("Item" + std::to_string(i), list);
        WithImage(item, {0, 0.5f, 1, 1});
        GameObject* caption = Widget("Caption", item);
        RectOf(caption)->SetAnchors({0, 0}, {1, 1});
        caption->AddComponent<Text>()->SetText("item");
        items.push_back(item);
        item->AddComponent<LayoutElement>()->SetPreferredHeight(30);
    }
    // The badge stands apart from both the row and the panel, so it can serve as the widget that a
    // change in the list leaves alone.
    GameObject* badge = Widget("Badge", nullptr, {40, 40}, {300, 200});
    WithImage(badge, {1, 0, 0, 1});
    ASSERT_TRUE(Settle());

    struct Snapshot {
        std::vector<std::string> lines;
    };
    // Records three views of the interface as text: the computed values of each active widget, the
    // draw commands, and the object hit at each of 20 by 15 points spread over the window.
    // Comparing lines shows in a failure which widget or point differs. Stream output keeps six
    // significant digits, so rounding noise below that does not count as a difference.
    const auto snap = [&] {
        Snapshot s;
        std::vector<GameObject*> stack{canvasObject};
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            // Inactive objects are left out, as their computed values may be left from an earlier
            // pass. Their children are still pushed and drop out by the same test.
            if (const RectTransform* r = RectOf(go); r && go->activeInHierarchy()) {
                const RectTransform::Computed& c = r->computed();
                std::ostringstream o;
                o << go->name() << " " << c.rect.x << "," << c.rect.y << "," << c.rect.width << "," << c.rect.height << " m "
                  << c.toCanvas.a << "," << c.toCanvas.b << "," << c.toCanvas.c << "," << c.toCanvas.d << "," << c.toCanvas.tx
                  << "," << c.toCanvas.ty << " g " << c.alpha << c.interactable << c.blocksRaycasts;
                s.lines.push_back(o.str());
            }
            for (Transform* t : go->transform()->Children()) stack.push_back(t->gameObject());
        }
        // The index 0 is enough because the fixture's canvas is the only one in this test.
        for (const UiDrawCommand& cmd : ui->BuildDrawLists().at(0).commands) {
            std::ostringstream o;
            o << "draw " << static_cast<int>(cmd.kind) << " " << cmd.rect.x << "," << cmd.rect.y << "," << cmd.rect.width << ","
              << cmd.rect.height << " " << cmd.transform.tx << "," << cmd.transform.ty << "," << cmd.transform.a << " "
              << cmd.color.a << " " << cmd.text;
            s.lines.push_back(o.str());
        }
        // The points start at 20 and go in steps of 40, to 780 across and 580 down, in window
        // pixels.
        for (float y = 20; y < 600; y += 40)
            for (float x = 20; x < 800; x += 40) {
                const GameObject* hit = ui->Raycast({x, y});
                s.lines.push_back("hit " + std::to_string(x) + "," + std::to_string(y) + " " + (hit ? hit->name() : "-"));
            }
        return s;
    };

    struct Case {
        const char* what;
        std::function<void()> change;
        GameObject* untouched;  // laid out by the last whole layout and not since
    };
    // The changes are not undone, so later cases run on a list already grown, scrolled and faded.
    // Each names a widget outside the subtree it can move.
    const Case cases[] = {
        {"a label's text in the row", [&] { labels[0]->GetComponent<Text>()->SetText("abcdefgh"); }, panel},
        {"the row's position", [&] { R(row).SetAnchoredPosition({0, 60}); }, panel},
        {"a list item's height", [&] { items[1]->GetComponent<LayoutElement>()->SetPreferredHeight(50); }, row},
        {"the list scrolled inside its mask", [&] { R(list).SetAnchoredPosition({0, 10}); }, row},
        {"the panel's group fades", [&] { panel->GetComponent<CanvasGroup>()->SetAlpha(0.5f); }, row},
        {"a badge turned and grown", [&] {
             badge->transform()->SetLocalEulerAngles({0, 0, 30});
             badge->transform()->SetLocalScale({1.5f, 1.5f, 1});
         }, panel},
        {"the list's spacing", [&] { vertical->SetSpacing(2); }, badge},
        {"the panel's size", [&] { R(panel).SetSizeDelta({320, 220}); }, row},
    };
    for (const Case& c : cases) {
        canvas->layoutDirty = true;  // each case starts from a whole layout
        ASSERT_TRUE(Settle()) << c.what;
        // Taken after the whole layout, so an unchanged value later means this widget was left out
        // of the partial one.
        const uint64_t untouchedPass = R(c.untouched).computed().pass;
        const uint64_t before = ui->layoutCount();
        c.change();
        ASSERT_TRUE(Settle()) << c.what;
        EXPECT_GT(ui->layoutCount(), before) << c.what;
        EXPECT_EQ(R(c.untouched).computed().pass, untouchedPass) << c.what << ": laid out with the change";
        // The first picture shows the canvas as the partial layout left it. Then the whole canvas
        // is laid out with nothing else changed, so a difference between the two pictures can only
        // come from what the partial layout missed.
        const Snapshot alone = snap();
        canvas->layoutDirty = true;
        ui->RunLayout();
        const Snapshot whole = snap();
        EXPECT_EQ(alone.lines, whole.lines) << c.what;
    }
}

// A change that makes a subtree draw or hit more or fewer things than before lays the whole canvas
// out, with the same results.
TEST_F(LayoutOnChange, ASubtreeThatNoLongerFitsItsOldListsLaysTheWholeCanvasOut) {
    // The button is 200 below the centre, at y = 100 counted upwards, which is 500 in window
    // pixels. That is clear of the row, so nothing else is hit there once the button is no longer
    // a target.
    GameObject* button = Widget("Button", nullptr, {100, 50}, {0, -200});
    Image* image = WithImage(button);
    GameObject* other = Widget("Other", nullptr, {50, 50}, {200, -200});
    WithImage(other);
    ASSERT_TRUE(Settle());
    // The other image has no part in the change. Its pass rising is the sign that the whole canvas
    // was laid out and not just the button.
    const uint64_t otherPass = R(other).computed().pass;
    image->SetRaycastTarget(false);  // one hit target fewer
    rt.Step(0.02f);
    EXPECT_GT(R(other).computed().pass, otherPass);
    EXPECT_EQ(ui->Raycast({400, 500}), nullptr);
    image->SetRaycastTarget(true);
    // Going back from no target to one changes the count again, and the frame must bring the
    // button back into the hit list.
    rt.Step(0.02f);
    EXPECT_EQ(ui->Raycast({400, 500}), button);
}

// No frame runs between the settings and the hit tests, so Raycast itself has to take account of
// what has changed since the last pass.
TEST_F(LayoutOnChange, HitsFollowRaycastSettingsWithoutAMove) {
    Button* b = MakeButton("Button", nullptr, {100, 100}, {0, -200});
    const Vector2 centre{400, 500};  // window pixels, y down
    EXPECT_EQ(ui->Raycast(centre), b->gameObject());
    b->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(ui->Raycast(centre), nullptr);
    b->GetComponent<Image>()->SetRaycastTarget(true);
    // The image is a target again by now, so only the new group can be what hides the button.
    b->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_EQ(ui->Raycast(centre), nullptr);
}

TEST_F(Layout, CanvasesOfOneSortingOrderDrawInTheOrderTheyWereEnabled) {
    // Each canvas draws one image whose red channel names it.
    auto make = [&](float red, int order) {
        GameObject* go = rt.CreateGameObject("Canvas" + std::to_string(red));
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>()->sortingOrder = order;
        GameObject* fill = rt.CreateGameObject("Fill", go->transform());
        fill->AddComponent<RectTransform>();
        WithImage(fill, {red, 0, 0, 1});
        return go;
    };
    // Turns the drawing order into letters: a red of 0.1 becomes A, 0.2 becomes B and so on.
    // Rounding absorbs the error in the float product. Lists without commands are skipped, which
    // leaves out the fixture's empty canvas.
    auto drawn = [&] {
        std::string names;
        for (const UiDrawList& l : ui->BuildDrawLists())
            if (!l.commands.empty()) names += static_cast<char>('A' + std::lround(l.commands.front().color.r * 10) - 1);
        return names;
    };
    GameObject* a = make(0.1f, 1);
    make(0.2f, 1);
    GameObject* c = make(0.3f, 1);
    make(0.4f, -1);
    // D was made last but has the lowest sorting order, so it draws first; the three others share
    // an order and keep that of their creation.
    EXPECT_EQ(drawn(), "DABC");
    a->SetActive(false);  // its place in the system's list goes to another canvas
    EXPECT_EQ(drawn(), "DBC");
    // Switching on counts as arriving anew. A goes behind B and C, its equals in sorting order,
    // and does not get its old place back.
    a->SetActive(true);
    EXPECT_EQ(drawn(), "DBCA");
    // A higher sorting order outweighs the order of enabling: C moves behind A although A was
    // enabled later.
    c->GetComponent<Canvas>()->sortingOrder = 2;
    EXPECT_EQ(drawn(), "DBAC");
    rt.DestroyImmediate(a);
    EXPECT_EQ(drawn(), "DBC");
}

// Pools switch canvases off and on many times between passes: each draws once, where its last switch on
// puts it, and is hit only once laid out again.
TEST_F(Layout, CanvasesSwitchedOffAndOnBetweenPassesDrawOnceInTheirNewPlace) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> switches;  // canvas (0 = A), on
        const char* drawn;
    };
    // The expected letters follow from the last switch on of each canvas. In "crossed" A and B
    // both go off, then A comes back before B, and C, never touched, stays ahead of them: CAB.
    const std::vector<Case> cases = {
        {"off and on", {{0, false}, {0, true}}, "BCA"},
        {"off and on three times", {{0, false}, {0, true}, {0, false}, {0, true}, {0, false}, {0, true}}, "BCA"},
        {"nested", {{1, false}, {0, false}, {0, true}, {1, true}}, "CAB"},
        {"crossed", {{0, false}, {1, false}, {0, true}, {1, true}}, "CAB"},
        {"left off", {{0, false}, {0, true}, {0, false}}, "BC"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A runtime of its own for each case keeps the enabling order of one case from reaching
        // the next, and there is no fixture canvas in it.
        Runtime world;
        // The runtime takes ownership of the system, so the reference is good for as long as world
        // lives.
        UiSystem& system = *world.AddSystem(std::make_unique<UiSystem>(world));
        system.SetScreenSize(kScreen);
        std::vector<GameObject*> canvases;
        for (int i = 0; i < 3; ++i) {
            GameObject* go = world.CreateGameObject("Canvas");
            go->AddComponent<RectTransform>();
            go->AddComponent<Canvas>();
            GameObject* fill = world.CreateGameObject("Fill", go->transform());
            fill->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
            fill->AddComponent<Image>()->color = {0.1f * static_cast<float>(i + 1), 0, 0, 1};
            canvases.push_back(go);
        }
        auto drawn = [&] {
            std::string names;
            for (const UiDrawList& l : system.BuildDrawLists())
                if (!l.commands.empty()) names += static_cast<char>('A' + std::lround(l.commands.front().color.r * 10) - 1);
            return names;
        };
        ASSERT_EQ(drawn(), "ABC");
        // The switches run back to back with no pass between them, so a canvas can leave and
        // return more than once before the system looks at its list again.
        for (const auto& [i, on] : k.switches) canvases[static_cast<size_t>(i)]->SetActive(on);
        EXPECT_EQ(drawn(), k.drawn);
        EXPECT_EQ(drawn(), k.drawn);  // and again once the pass has settled the lists
        // The three fills overlap at the centre of the window, so the hit must go to the canvas
        // drawn last.
        const GameObject* top = system.Raycast({400, 300});
        // The last letter names that canvas: for "BCA" it is A, index 0, and for "BC" it is C,
        // index 2. Its first child is the fill.
        EXPECT_EQ(top, canvases[static_cast<size_t>(k.drawn[std::strlen(k.drawn) - 1] - 'A')]->transform()->GetChild(0)->gameObject());
    }
}

}  // namespace
}  // namespace ui_test
