/*
 * Builds small widget trees under one canvas, drives them, and checks either the widgets' own
 * state or the draw commands made from them. Input comes through the fixture's driver, or is
 * queued on the interface and handled by ProcessQueuedInput; rt.Step advances time and runs the
 * widgets' updates. BuildDrawLists then turns the tree into an ordered command list, so an index
 * into it also checks what is drawn beneath what. Tests change a field and build the lists again
 * to see the effect, which makes the order of statements within a test significant.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiAnimation.h"

namespace ui_test {
namespace {

// ---- colour tags

struct TagCase {
    // The source string doubles as the failure message, so each case names itself when it fails.
    const char* source;
    const char* plain;
    std::vector<std::pair<uint32_t, uint32_t>> runs;  // start, 0xRRGGBBAA
};

// Packs a colour into the same layout as the table's literals so that runs compare as whole
// numbers. Adding 0.5 before the cast rounds to nearest: 0x80 stored as 128 / 255 comes back as
// 128 instead of possibly being cut to 127. Channels are expected to lie between 0 and 1, as
// nothing clamps them here.
uint32_t Hex(const Color& c) {
    auto b = [](float f) { return static_cast<uint32_t>(f * 255.0f + 0.5f); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

// Run starts index the plain text, with the tags already removed. In the nested case x, y and z
// sit at 0, 1 and 2, and closing the inner tag returns to the outer colour rather than to the
// base. Text without a valid tag yields no runs at all, and no empty run is left before a leading
// tag or after a closing tag that ends the text.
TEST(RichText, ColourTagsBecomeRunsAndEverythingElseStaysLiteral) {
    const Color base{1, 1, 1, 1};
    const TagCase cases[] = {
        {"plain", "plain", {}},
        {"<color=#FF0000>red</color> rest", "red rest", {{0, 0xFF0000FF}, {3, 0xFFFFFFFF}}},
        {"a <color=#00ff0080>half</color>", "a half", {{0, 0xFFFFFFFF}, {2, 0x00FF0080}}},
        {"<color=#112233>x<color=#445566>y</color>z</color>", "xyz", {{0, 0x112233FF}, {1, 0x445566FF}, {2, 0x112233FF}}},
        {"<color=#12345>bad</color>", "<color=#12345>bad</color>", {}},
        {"<color=red>named</color>", "<color=red>named</color>", {}},
        {"<color=#GG0000>x", "<color=#GG0000>x", {}},
        {"unclosed <color=#FF0000", "unclosed <color=#FF0000", {}},
        {"stray </color> close", "stray </color> close", {}},
        {"<b>bold</b>", "<b>bold</b>", {}},
        {"<color=#FF0000>open only", "open only", {{0, 0xFF0000FF}}},
    };
    for (const TagCase& c : cases) {
        const RichText r = ParseColorTags(c.source, base);
        EXPECT_EQ(r.plain, c.plain) << c.source;
        // The runs are rebuilt as pairs because those have the equality that the comparison with
        // the table needs.
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        for (const UiColorRun& run : r.runs) runs.emplace_back(run.start, Hex(run.color));
        EXPECT_EQ(runs, c.runs) << c.source;
    }
}

using Widgets = UiFixture;

TEST_F(Widgets, TextContentIsNeverAFormat) {
    GameObject* go = Widget("Label");
    Text* t = go->AddComponent<Text>();
    // The string mixes printf and brace placeholders, so passing it through either kind of
    // formatter would change it or read arguments that do not exist.
    t->SetText("%s %d %n {0} {} 100%");
    EXPECT_EQ(driver.TextOf("Canvas/Label"), "%s %d %n {0} {} 100%");
    const auto& lists = ui->BuildDrawLists();
    ASSERT_EQ(lists[0].commands.size(), 1u);
    EXPECT_EQ(lists[0].commands[0].text, t->text());
}

TEST_F(Widgets, TaggedTextIsDrawnInRunsFadedWithItsGroups) {
    GameObject* panel = Widget("Panel");
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = Widget("Inner", panel);
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* go = Widget("Label", inner);
    Text* t = go->AddComponent<Text>();
    t->color = {1, 1, 1, 0.8f};
    // The tag covers the text from index 6, since "Gold: " is six characters long; the first run
    // holds those six in the text's own colour.
    t->SetText("Gold: <color=#FFD700>12</color>");
    t->alignment = TextAnchor::MiddleRight;
    EXPECT_EQ(driver.TextOf("Canvas/Panel/Inner/Label"), "Gold: 12");
    const UiDrawCommand cmd = ui->BuildDrawLists()[0].commands.at(0);
    EXPECT_EQ(cmd.kind, UiDrawKind::Text);
    EXPECT_EQ(cmd.text, "Gold: 12");
    // Nested groups multiply: 0.5 * 0.5 = 0.25, and the text's own alpha of 0.8 brings the result
    // to 0.2.
    EXPECT_FLOAT_EQ(cmd.color.a, 0.8f * 0.25f);
    ASSERT_EQ(cmd.colorRuns.size(), 2u);
    EXPECT_EQ(cmd.colorRuns[1].start, 6u);
    EXPECT_FLOAT_EQ(cmd.colorRuns[1].color.g, 215.0f / 255.0f);
    // A tag with six digits gives no alpha of its own, so its run ends up as faded as the rest of
    // the text.
    EXPECT_FLOAT_EQ(cmd.colorRuns[1].color.a, 0.8f * 0.25f);
    EXPECT_EQ(cmd.hAlign, UiHAlign::Right);
    EXPECT_EQ(cmd.vAlign, UiVAlign::Middle);

    // Raw text shows its tags literally.
    t->SetRichText(false);
    EXPECT_EQ(driver.TextOf("Canvas/Panel/Inner/Label"), t->text());
}

TEST_F(Widgets, FilledImagesCarryTheirFillAndHiddenOnesDrawNothing) {
    GameObject* bar = Widget("Bar", nullptr, {200, 20});
    Image* img = WithImage(bar, {0, 1, 0, 1});
    img->type = ImageType::Filled;
    img->fillMethod = ImageFillMethod::Horizontal;
    img->fillAmount = 0.25f;
    img->sprite = "bar";
    // The driver reads the fill from the widget, while the checks below read it from the draw
    // command, so the two paths are compared separately.
    EXPECT_FLOAT_EQ(driver.FillOf("Canvas/Bar"), 0.25f);
    UiDrawCommand cmd = ui->BuildDrawLists()[0].commands.at(0);
    EXPECT_EQ(cmd.kind, UiDrawKind::Image);
    EXPECT_EQ(cmd.fillMethod, UiFillMethod::Horizontal);
    EXPECT_FLOAT_EQ(cmd.fillAmount, 0.25f);
    EXPECT_EQ(cmd.sprite, "bar");

    img->fillMethod = ImageFillMethod::Radial360;
    img->fillOrigin = 2;
    img->fillClockwise = false;
    cmd = ui->BuildDrawLists()[0].commands.at(0);
    EXPECT_EQ(cmd.fillMethod, UiFillMethod::Radial360);
    EXPECT_EQ(cmd.fillOrigin, 2);
    EXPECT_FALSE(cmd.fillClockwise);
    EXPECT_EQ(cmd.imageType, UiImageType::Simple);  // a filled image is not sliced

    // The image still holds Radial360 and its origin here. The fill settings count only while the
    // type is Filled, so the command must report None.
    for (const auto& [type, drawn] : {std::pair{ImageType::Sliced, UiImageType::Sliced},
                                      std::pair{ImageType::Tiled, UiImageType::Tiled}}) {
        img->type = type;
        cmd = ui->BuildDrawLists()[0].commands.at(0);
        EXPECT_EQ(cmd.imageType, drawn);
        EXPECT_EQ(cmd.fillMethod, UiFillMethod::None);
    }
    // Back to Filled, because the next check relies on fillAmount having an effect.
    img->type = ImageType::Filled;

    img->fillAmount = 0;
    EXPECT_TRUE(ui->BuildDrawLists()[0].commands.empty());
    // The fill is restored first so that the zero alpha alone is the reason nothing is drawn.
    img->fillAmount = 1;
    bar->AddComponent<CanvasGroup>()->SetAlpha(0);
    EXPECT_TRUE(ui->BuildDrawLists()[0].commands.empty());
    EXPECT_FALSE(driver.IsVisible("Canvas/Bar"));
}

TEST_F(Widgets, ATextHandsItsFontAndGradientToTheRendererAndAFontChangeRelaysIt) {
    GameObject* crit = Widget("Crit");
    // The fitter ties the rectangle's width to the measured text, which is what makes a font
    // change matter to layout.
    crit->AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);  // sized by its text
    Text* t = crit->AddComponent<Text>();
    t->SetText("CRIT!");
    t->enableVertexGradient = true;
    t->colorGradient = {{1, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    UiDrawCommand cmd = ui->BuildDrawLists()[0].commands.at(0);
    EXPECT_EQ(cmd.font, "");
    EXPECT_TRUE(cmd.gradient);
    EXPECT_EQ(cmd.gradientCorners[0], (Color{1, 1, 0, 1}));
    EXPECT_EQ(cmd.gradientCorners[3], (Color{1, 0, 0, 1}));

    // The count is read only after layout has settled; otherwise a pending pass would raise it and
    // look like the work of the colour change below.
    ui->RunLayout();  // a first layout is checked by a second one
    const uint64_t layouts = ui->layoutCount();
    t->colorGradient.topLeft = {0, 1, 0, 1};  // drawing only
    t->enableVertexGradient = false;
    cmd = ui->BuildDrawLists()[0].commands.at(0);
    EXPECT_FALSE(cmd.gradient);
    // Gradient changes leave the text's measurements alone, so they must not cost a layout pass.
    EXPECT_EQ(ui->layoutCount(), layouts);
    t->SetFont("font:nonlatin");  // another face measures differently
    cmd = ui->BuildDrawLists()[0].commands.at(0);
    EXPECT_EQ(cmd.font, "font:nonlatin");
    EXPECT_GT(ui->layoutCount(), layouts);
}

// The shadow is the text itself drawn again beneath it, so it always reads what the text reads.
TEST_F(Widgets, ATextShadowFollowsTheTextBeneathItInOneFadedColour) {
    GameObject* panel = Widget("Panel");
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Text* t = Widget("Xp", panel)->AddComponent<Text>();
    t->SetText("<color=#FFD700>3</color>/6");
    t->enableVertexGradient = true;
    t->shadowColor = {0, 0, 0, 0.6f};
    t->shadowDistance = {2, -3};
    // This is a copy of the commands, and the two references below point into it. They must not be
    // used once commands is assigned again further down.
    auto commands = ui->BuildDrawLists()[0].commands;
    // The shadow comes first in the list so that the text is drawn over it.
    ASSERT_EQ(commands.size(), 2u);
    const UiDrawCommand& shadow = commands[0];
    const UiDrawCommand& text = commands[1];
    EXPECT_EQ(shadow.text, "3/6");
    EXPECT_TRUE(shadow.colorRuns.empty()) << "one colour, whatever the tags";
    EXPECT_FALSE(shadow.gradient);
    // The shadow fades with the group as the text does: 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(shadow.color.a, 0.6f * 0.5f);
    EXPECT_FLOAT_EQ(shadow.rect.x, text.rect.x + 2);
    EXPECT_FLOAT_EQ(shadow.rect.y, text.rect.y - 3);
    EXPECT_EQ(text.colorRuns.size(), 2u);
    EXPECT_TRUE(text.gradient);

    t->SetText("4/6");
    commands = ui->BuildDrawLists()[0].commands;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].text, "4/6");
    t->shadowColor.a = 0;
    EXPECT_EQ(ui->BuildDrawLists()[0].commands.size(), 1u) << "a transparent shadow draws nothing";
}

TEST_F(Widgets, AWidgetOnAPlainObjectGetsARectangle) {
    // The object is created directly rather than through Widget, so adding the Image is the step
    // after which a rectangle must exist.
    GameObject* go = rt.CreateGameObject("Loose", canvasObject->transform());
    go->AddComponent<Image>();
    ASSERT_NE(RectOf(go), nullptr);
    EXPECT_EQ(RectOf(go)->widgets().size(), 1u);
    EXPECT_TRUE(driver.IsVisible("Canvas/Loose"));
}

// The rectangle's cache keeps, per kind, the first enabled widget in the order they were enabled, and
// every graphic in that order, through widgets turned off and on again.
TEST_F(Widgets, TheRectanglesCacheFollowsItsWidgetsThroughDisableAndEnable) {
    GameObject* go = Widget("Stack");
    Image* back = go->AddComponent<Image>();
    Text* label = go->AddComponent<Text>();
    auto* group = go->AddComponent<CanvasGroup>();
    RectTransform* r = RectOf(go);
    using Graphics = std::vector<Graphic*>;
    EXPECT_EQ(r->graphics(), (Graphics{back, label}));
    EXPECT_EQ(r->text(), label);
    EXPECT_EQ(r->group(), group);
    // Turning a widget off removes it from the order altogether, so turning it on again puts it at
    // the end instead of in its old place.
    back->SetEnabled(false);
    EXPECT_EQ(r->graphics(), (Graphics{label}));
    back->SetEnabled(true);
    EXPECT_EQ(r->graphics(), (Graphics{label, back})) << "enabled again: now after the text";
    label->SetEnabled(false);
    EXPECT_EQ(r->text(), nullptr);
    EXPECT_EQ(r->group(), group);
    // Deactivating the object empties the cache although back and group are still enabled
    // themselves. The label was already off, so reactivating brings back only the other two.
    go->SetActive(false);
    EXPECT_TRUE(r->graphics().empty());
    EXPECT_EQ(r->group(), nullptr);
    go->SetActive(true);
    // The label is enabled last and therefore follows back, which restores the order the test
    // began with.
    label->SetEnabled(true);
    EXPECT_EQ(r->graphics(), (Graphics{back, label}));
    EXPECT_EQ(r->text(), label);
    EXPECT_EQ(r->group(), group);
}

TEST_F(Widgets, AWidgetThatThrowsInItsUpdateDoesNotStopTheInterface) {
    // Throws on each late update. The exception must be contained within rt.Step, since letting it
    // out would end the test before its checks.
    struct Faulty : UiBehaviour {
        void UiLateUpdate(float) override { throw std::runtime_error("broken widget"); }
    };
    GameObject* broken = Widget("Broken");
    broken->AddComponent<Faulty>();
    WithImage(broken);
    Button* b = MakeButton("After");
    b->colors.disabledColor = {0.1f, 0.1f, 0.1f, 1};
    b->interactable = false;
    rt.Step(0.02f);
    // One command for each of the two images: the widget that threw is still drawn, and so is the
    // one created after it.
    EXPECT_EQ(ui->BuildDrawLists()[0].commands.size(), 2u);
    // The disabled tint shows that the button's own update ran in the same step as the throw.
    EXPECT_EQ(b->GetComponent<Image>()->tint, b->colors.disabledColor);
}

TEST_F(Widgets, VisibilityFollowsActiveStateCanvasAndAlpha) {
    GameObject* panel = Widget("Panel");
    WithImage(panel);
    EXPECT_TRUE(driver.IsVisible("Canvas/Panel"));
    canvas->SetEnabled(false);
    EXPECT_FALSE(driver.IsVisible("Canvas/Panel"));
    // A disabled canvas contributes no list at all, rather than an empty one, so indexing [0] here
    // would be out of range.
    EXPECT_TRUE(ui->BuildDrawLists().empty());
    canvas->SetEnabled(true);
    canvasObject->SetActive(false);
    EXPECT_FALSE(driver.IsVisible("Canvas/Panel"));
    EXPECT_NE(driver.Find("Canvas/Panel"), nullptr);  // inactive widgets are still found
}

TEST_F(Widgets, MasksClipTheirChildrenInTheDrawList) {
    GameObject* view = Widget("View", nullptr, {100, 100});
    view->AddComponent<RectMask2D>();
    WithImage(Widget("Item", view));
    const auto& cmds = ui->BuildDrawLists()[0].commands;
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, UiDrawKind::PushClip);
    // The view is centred on the canvas: (400, 300) less half of 100 on each axis gives (350,
    // 250).
    EXPECT_EQ(cmds[0].rect, (UiRect{350, 250, 100, 100}));
    EXPECT_EQ(cmds[1].kind, UiDrawKind::Rect);
    EXPECT_EQ(cmds[2].kind, UiDrawKind::PopClip);

    // An item scrolled wholly out of the mask is not drawn; one beside the mask still is.
    R(driver.Find("Canvas/View/Item")).SetAnchoredPosition({0, 300});
    WithImage(Widget("Beside", nullptr, {10, 10}, {300, 0}));
    const auto& after = ui->BuildDrawLists()[0].commands;
    // The clip pair stays balanced even with nothing between its two ends. The widget beside the
    // mask comes after the pop, so it is drawn unclipped.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].kind, UiDrawKind::PushClip);
    EXPECT_EQ(after[1].kind, UiDrawKind::PopClip);
    EXPECT_EQ(after[2].kind, UiDrawKind::Rect);
}

TEST_F(Widgets, SliderClampsShowsItsFillAndFollowsDrags) {
    GameObject* go = Widget("Volume", nullptr, {200, 20});
    WithImage(go);
    Slider* s = go->AddComponent<Slider>();
    GameObject* fill = Widget("Fill", go);
    // With no extra size the fill spans exactly its anchors, so moving anchorMax is enough to show
    // the value.
    R(fill).SetSizeDelta({0, 0});
    s->fillRect = &R(fill);
    s->minValue = 10;
    s->maxValue = 20;
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(15);
    // The anchor is the value's share of the range: (15 - 10) / (20 - 10) = 0.5.
    EXPECT_FLOAT_EQ(R(fill).anchorMax().x, 0.5f);
    s->SetValue(99);
    EXPECT_FLOAT_EQ(s->value(), 20);
    // NaN fails every ordered comparison, so a plain clamp could let it through; the slider falls
    // back to its minimum.
    s->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value(), 10);
    // Listeners hear the value after clamping, 20 and not 99.
    EXPECT_EQ(heard, (std::vector<float>{15, 20, 10}));

    // Pressing at three quarters of the track sets the value there.
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Volume", centre));
    // The track is 200 wide, so 50 right of its centre is 150 / 200 = 0.75 along, and 10 + 0.75 *
    // 10 = 17.5.
    driver.Down(centre + Vector2(50, 0));
    EXPECT_FLOAT_EQ(s->value(), 17.5f);
    driver.Move(centre + Vector2(-100, 0));
    driver.Up(centre + Vector2(-100, 0));
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_FLOAT_EQ(driver.FillOf("Canvas/Volume"), 0);

    // Display only: drags change nothing.
    s->interactable = false;
    // An accepted press at the centre would have set 15.
    driver.Down(centre);
    EXPECT_FLOAT_EQ(s->value(), 10);
}

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsCheckMark) {
    GameObject* go = Widget("Sound", nullptr, {40, 40});
    WithImage(go);
    Toggle* t = go->AddComponent<Toggle>();
    Image* check = WithImage(Widget("Check", go, {30, 30}));
    t->graphic = check;
    std::vector<bool> heard;
    t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    driver.Click("Canvas/Sound");
    // The toggle starts on, so the first click turns it off.
    EXPECT_FALSE(t->isOn());
    // The check mark is looked at after a step, which gives the toggle an update in which to hide
    // it.
    rt.Step(0.02f);
    EXPECT_FALSE(check->enabled());
    driver.Click("Canvas/Sound");
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    t->SetIsOnWithoutNotify(false);
    // The count stays at the two clicks, so code can set the state without setting off its own
    // listener.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Widgets, InputFieldTakesTypedTextUpToItsLimitInCharacters) {
    GameObject* go = Widget("Name", nullptr, {300, 40});
    WithImage(go);
    InputField* field = go->AddComponent<InputField>();
    GameObject* label = Widget("Label", go);
    Text* shown = label->AddComponent<Text>();
    field->textComponent = shown;
    // The limit counts characters, not bytes: the accepted text below has five characters in six
    // bytes.
    field->characterLimit = 5;
    std::string ended;
    field->onEndEdit.AddListener([&](std::string s) { ended = std::move(s); });

    ui->QueueText("ignored while not focused");
    ui->ProcessQueuedInput();
    EXPECT_EQ(field->text(), "");

    driver.Click("Canvas/Name");
    EXPECT_TRUE(field->isFocused());
    ui->QueueText("h\xC3\xA9llo world");  // 'é' is one character of two bytes
    ui->QueueText("\xFF");                // a stray byte is dropped
    ui->ProcessQueuedInput();
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    // Four characters are removed, including the two-byte one as a whole. Removing single bytes
    // would leave half of it behind.
    ui->QueueKey(UiKey::Backspace);
    ui->QueueKey(UiKey::Backspace);
    ui->QueueKey(UiKey::Backspace);
    ui->QueueKey(UiKey::Backspace);
    ui->ProcessQueuedInput();
    EXPECT_EQ(field->text(), "h");
    // One character is already there, so only four more fit, which cuts the tag to "<col".
    ui->QueueText("<color=#FF0000>x");
    ui->QueueKey(UiKey::Enter);
    ui->ProcessQueuedInput();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "h<col");
    rt.Step(0.02f);
    EXPECT_EQ(driver.TextOf("Canvas/Name/Label"), "h<col");  // shown as typed, not as a tag

    field->contentType = InputContentType::IntegerNumber;
    // Zero means no limit; the five characters kept below would not fit under a limit of zero.
    field->characterLimit = 0;
    // Number filtering drops the letter and the point but keeps the digits around them, along with
    // the leading minus. It applies to text set from code as well as to typing.
    field->SetText("-12a3.4");
    EXPECT_EQ(field->text(), "-1234");
}

// A 200 high view over content 1000 high, which leaves 800 to scroll. The content hangs from the
// view's top edge, so its anchored y is 0 at the start and grows as the content moves up.
// Scrolling is vertical and clamped unless a test changes it, and the button inside gives drags
// something to compete with.
class Scrolling : public UiFixture {
protected:
    void SetUp() override {
        GameObject* view = Widget("Scroll", nullptr, {200, 200});
        WithImage(view);
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = ScrollMovementType::Clamped;
        GameObject* contentObject = Widget("Content", view, {0, 1000});
        RectTransform& c = R(contentObject);
        // Anchoring to the top edge and stretching across the width, with the pivot at the top,
        // makes the anchored y equal to the distance scrolled.
        c.SetAnchorMin({0, 1});
        c.SetAnchorMax({1, 1});
        c.SetPivot({0.5f, 1});
        scroll->content = &c;
        content = &c;
        item = MakeButton("Item", contentObject, {100, 50});
        RectTransform& ir = R(item->gameObject());
        ir.SetAnchors({0.5f, 1}, {0.5f, 1});
        ir.SetAnchoredPosition({0, -50});
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* item = nullptr;
};

TEST_F(Scrolling, NormalizedPositionRunsFromTopToBottom) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // content top at the view's top
    scroll->SetVerticalNormalizedPosition(0);
    // 1000 - 200 = 800, the far end of the range; halfway is 400.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 800);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400);
}

TEST_F(Scrolling, DraggingMovesTheContentAndCancelsTheButtonUnderThePointer) {
    int clicks = 0;
    item->onClick.AddListener([&] { ++clicks; });
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Scroll/Content/Item", centre));
    // The drag starts on the button and would click it if the scroll view did not take over the
    // pointer.
    driver.Drag(centre, centre - Vector2(30, 120));  // upwards on screen
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);  // horizontal is off
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 120);
    // Dragging past the end stops there when clamped.
    driver.Drag(centre, centre + Vector2(0, 500));
    // Unclamped this would be 120 - 500 = -380.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(Scrolling, ReleasedContentKeepsMovingAndSlowsDown) {
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Scroll", centre));
    driver.Down(centre);
    for (int i = 1; i <= 5; ++i) {
        // Each move is measured from the start, so the pointer advances 20 per frame. The step
        // between moves supplies the elapsed time from which a speed can be worked out.
        driver.Move(centre - Vector2(0, 20.0f * static_cast<float>(i)));
        rt.Step(1.0f / 60);
    }
    driver.Up(centre - Vector2(0, 100));
    const float released = content->anchoredPosition().y;
    const float speed = scroll->velocity.y;
    EXPECT_GT(speed, 100);
    rt.Step(1.0f / 60);
    const float after = content->anchoredPosition().y;
    EXPECT_GT(after, released);
    EXPECT_LT(scroll->velocity.y, speed);
    // Ten seconds is long enough for the speed to reach exactly zero, not just a small remainder.
    rt.Run(600, 1.0f / 60);
    EXPECT_EQ(scroll->velocity.y, 0);
    EXPECT_LE(content->anchoredPosition().y, 800);  // clamped at the end
}

TEST_F(Scrolling, ElasticContentSpringsBackAfterBeingPulledPastItsEnd) {
    scroll->movementType = ScrollMovementType::Elastic;
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Scroll", centre));
    driver.Drag(centre, centre + Vector2(0, 150));  // pull the top down past the start
    const float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -150);  // resisted, not followed one to one
    rt.Run(120, 1.0f / 60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

TEST_F(Scrolling, TheMouseWheelScrollsTheViewUnderThePointer) {
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Scroll/Content/Item", centre));
    UiPointerInput wheel{0, UiPointerPhase::Scroll, centre};
    wheel.scrollDelta = {0, -2};  // two notches down
    ui->QueuePointer(wheel);
    ui->ProcessQueuedInput();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 2 * scroll->scrollSensitivity);
    // From two notches down, ten up would land eight beyond the top without the clamp.
    wheel.scrollDelta = {0, 10};  // far up: stops at the top
    ui->QueuePointer(wheel);
    ui->ProcessQueuedInput();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(Scrolling, ContentShorterThanTheViewStaysAtItsTop) {
    content->SetSizeDelta({0, 100});
    // The content is 100 high in a view of 200, so there is no distance to scroll and any
    // requested position has to resolve to the top.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    Vector2 centre;
    ASSERT_TRUE(driver.ScreenCenterOf("Canvas/Scroll", centre));
    driver.Drag(centre, centre - Vector2(0, 80));
    rt.Run(60, 1.0f / 60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
}

TEST_F(Widgets, AnimationClipsPlayRewindAndReportTheirLength) {
    GameObject* go = Widget("Badge");
    WithImage(go);
    UiAnimation* anim = go->AddComponent<UiAnimation>();
    UiAnimationClip pop;
    pop.name = "Pop";
    pop.length = 0.5f;
    // Keys are pairs of time and value, blended linearly: at 0.25 of 0.5 seconds the scale is 1.5
    // and the y position is 50.
    pop.curves.push_back({"", UiAnimatedProperty::ScaleXY, {{0, 1}, {0.5f, 2}}});
    pop.curves.push_back({"", UiAnimatedProperty::AnchoredPositionY, {{0, 0}, {0.5f, 100}}});
    anim->clips.push_back(pop);
    EXPECT_FLOAT_EQ(anim->GetClipLength("Pop"), 0.5f);
    // A missing clip is reported as -1, which no real length can be.
    EXPECT_FLOAT_EQ(anim->GetClipLength("Missing"), -1);
    EXPECT_FALSE(anim->Play("Missing"));

    ASSERT_TRUE(anim->Play("Pop"));
    rt.Step(0.25f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-4);
    EXPECT_NEAR(R(go).anchoredPosition().y, 50, 1e-3);
    // One second in all, twice the clip's length, so it has ended; the last key's value stays
    // applied.
    rt.Run(20, 0.05f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2);

    anim->Rewind("Pop");
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1);
    anim->Play("Pop");
    rt.Step(0.1f);
    // 0.1 / 0.5 is a fifth of the way from 1 to 2. The next step reaches 0.2 seconds and 1.4,
    // where a restart would show 1.2 again.
    EXPECT_NEAR(go->transform()->localScale().x, 1.2f, 1e-4);
    // Playing the running clip again continues it; playing it from a time restarts there.
    anim->Play("Pop");
    rt.Step(0.1f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.4f, 1e-4);
    anim->Play("Pop", 0);
    // The first key is applied by Play itself, with no step in between.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1);
    EXPECT_TRUE(anim->IsPlaying("Pop"));
}

}  // namespace
}  // namespace ui_test
