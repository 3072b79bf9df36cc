/*
 * Builds widgets from JSON scene text, by cloning, from registry entries and directly in code,
 * then checks that they are placed, drawn, wired and clicked as their data says. Scene building
 * and the registry checks look component types up by name, so those tests call
 * RegisterUiComponents first. TestMenu is the receiving end of scene-wired calls: a button holds a
 * target object, a method name and an argument, and a press finds the method the script exposed.
 * The fixture supplies the runtime, the interface system and a driver that addresses widgets by
 * path.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RegisterUi.h"

namespace ui_test {
namespace {

// A menu script with a method that content wires a button to.
struct TestMenu : MonoBehaviour {
    int opened = 0;
    std::string lastArgument;
    // A persistent call finds its method by name at the moment of the press, so the name has to be
    // exposed before the first press. The lambda captures this, which ties the exposed method to
    // the lifetime of the component.
    void Awake() override {
        ExposeMethod("Open", [this](const std::string& a) {
            ++opened;
            lastArgument = a;
        });
    }
};

using Content = UiFixture;

TEST_F(Content, WidgetsArePlacedAndWiredFromSceneData) {
    RegisterUiComponents();
    ComponentRegistry::Instance().Register<TestMenu>("TestMenu");
    SceneBuilder builder(rt, nullptr, nullptr);
    // Links in the scene text go by id, not by name, and run both ways: the button on Play targets
    // "menu", which stands earlier in the text, while the slider on Level takes "fill", its own
    // child, which only comes later. A builder that resolved ids as it met them would miss the
    // second one.
    const auto roots = builder.Build(Json::parse(R"([
      {"name": "Menu", "id": "menu", "components": [{"type": "TestMenu"}]},
      {"name": "Hud", "components": [
          {"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 5}}],
       "children": [
        {"name": "Play", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": {"x": 200, "y": 80}, "anchoredPosition": {"x": 0, "y": -100}}},
            {"type": "Image", "fields": {"sprite": "button", "color": {"r": 0.2, "g": 0.4, "b": 0.6, "a": 1}}},
            {"type": "Button", "fields": {"onClick": {"persistentCalls": [
                {"target": "menu", "method": "Open", "argument": "shop"}]}}}],
         "children": [
          {"name": "Label", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeDelta": {"x": 0, "y": 0}}},
              {"type": "Text", "fields": {"text": "<color=#FFFFFF>PLAY</color>", "fontSize": 40, "alignment": 4, "raycastTarget": false}}]}]},
        {"name": "Level", "id": "level", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": {"x": 300, "y": 20}}},
            {"type": "Slider", "fields": {"fillRect": "fill", "minValue": 0, "maxValue": 10, "value": 4, "interactable": false}},
            {"type": "InputField", "fields": {"text": "a name far too long", "characterLimit": 6}}],
         "children": [
          {"name": "Fill", "id": "fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}])"),
                                     nullptr, "hud.json");
    ASSERT_TRUE(builder.Ok()) << builder.Errors().front();
    // EndBuild is called on each root before anything is read or clicked. The click further down
    // needs TestMenu::Awake to have exposed Open by then.
    for (GameObject* r : roots) r->EndBuild();

    EXPECT_EQ(driver.TextOf("Hud/Play/Label"), "PLAY");
    // The slider fills its range from minValue to maxValue: (4 - 0) / (10 - 0) = 0.4.
    EXPECT_FLOAT_EQ(driver.FillOf("Hud/Level"), 0.4f);
    EXPECT_EQ(driver.Get<Canvas>("Hud")->sortingOrder, 5);
    // The character limit also cuts text that comes from scene data: the first six characters of
    // "a name far too long", space included, are "a name".
    EXPECT_EQ(driver.Get<InputField>("Hud/Level")->text(), "a name");

    // The scene-wired call keeps running when code clears and replaces the run-time listeners.
    Button* play = driver.Get<Button>("Hud/Play");
    int codeListener = 0;
    play->onClick.AddListener([&] { ++codeListener; });
    // RemoveAllListeners drops the listener added just before it but leaves persistentCalls alone,
    // so the click below opens the menu once and codeListener stays at 0.
    play->onClick.RemoveAllListeners();
    EXPECT_TRUE(driver.Click("Hud/Play"));
    const TestMenu* menu = roots[0]->GetComponent<TestMenu>();
    EXPECT_EQ(menu->opened, 1);
    EXPECT_EQ(menu->lastArgument, "shop");
    EXPECT_EQ(codeListener, 0);

    rt.Step(0.02f);
    const auto& lists = ui->BuildDrawLists();
    ASSERT_EQ(lists.size(), 2u);  // the fixture's empty canvas first: its sorting order is lower
    EXPECT_EQ(lists[1].sortingOrder, 5);
    // A parent draws before its children, and siblings draw in order: the image of Play, the text
    // of its label, then the slider's fill. The text command carries the label without its colour
    // tags.
    ASSERT_GE(lists[1].commands.size(), 3u);
    EXPECT_EQ(lists[1].commands[0].sprite, "button");
    EXPECT_EQ(lists[1].commands[1].text, "PLAY");
    EXPECT_EQ(lists[1].commands[1].hAlign, UiHAlign::Center);
}

TEST_F(Content, ClonedRowsAreIndependentWidgetsInTheList) {
    RegisterUiComponents();
    GameObject* list = Widget("List", nullptr, {300, 400});
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->SetChildForceExpandHeight(false);
    layout->SetSpacing(10);
    Button* templateButton = MakeButton("Row", list, {300, 50});
    Text* label = Widget("Label", templateButton->gameObject())->AddComponent<Text>();
    label->SetText("template");
    label->SetRaycastTarget(false);

    std::vector<int> clicked;
    for (int i = 0; i < 3; ++i) {
        // The clone brings the button's children along, so each row has its own Label to rename.
        // Changing it must not write through to the template, which the path lookups below verify.
        GameObject* row = Instantiate(templateButton->gameObject(), list->transform());
        row->SetName("Row" + std::to_string(i));
        row->GetComponentInChildren<Text>()->SetText("item " + std::to_string(i));
        // The index is captured by value, since i changes with each turn of the loop; the vector
        // is captured by reference so that the rows report into one place.
        row->GetComponent<Button>()->onClick.AddListener([&clicked, i] { clicked.push_back(i); });
    }
    templateButton->gameObject()->SetActive(false);  // the template stays hidden, out of the layout

    EXPECT_EQ(driver.TextOf("Canvas/List/Row1/Label"), "item 1");
    EXPECT_EQ(driver.TextOf("Canvas/List/Row/Label"), "template");
    EXPECT_TRUE(driver.Click("Canvas/List/Row2"));
    EXPECT_TRUE(driver.Click("Canvas/List/Row0"));
    EXPECT_EQ(clicked, (std::vector<int>{2, 0}));
    const Rect first = CanvasRect(driver.Find("Canvas/List/Row0"));
    const Rect second = CanvasRect(driver.Find("Canvas/List/Row1"));
    // Rows are 50 high with a spacing of 10, so each starts 60 below the one before. Canvas y
    // points up, which is why the first row has the larger y.
    EXPECT_FLOAT_EQ(first.y - second.y, 60);
    // Row0 touches the top of the list only because the inactive template, an earlier sibling,
    // takes no space.
    EXPECT_FLOAT_EQ(first.yMax(), CanvasRect(list).yMax());
}

// Each type is made, written, read into a second instance and written again. Comparing the two
// JSON values finds a field that is lost or altered on the way without needing equality on the
// components. The instances are freshly made, so the values that travel are the ones a new
// component starts with.
TEST_F(Content, EveryWidgetTypeWritesAndReadsBackItsFields) {
    RegisterUiComponents();
    const char* names[] = {"RectTransform", "Canvas", "CanvasGroup", "RectMask2D", "Image", "Text", "Button",
                           "Toggle", "Slider", "ScrollRect", "InputField", "LayoutElement", "HorizontalLayoutGroup",
                           "VerticalLayoutGroup", "GridLayoutGroup", "ContentSizeFitter", "UiAnimation"};
    for (const char* name : names) {
        const ComponentRegistry::Entry* entry = ComponentRegistry::Instance().Find(name);
        ASSERT_NE(entry, nullptr) << name;
        const std::unique_ptr<Component> original = entry->record.make();
        ASSERT_NE(original, nullptr) << name;
        Json written;
        entry->record.write(*original, written);
        EXPECT_TRUE(written.is_object()) << name;
        const std::unique_ptr<Component> copy = entry->record.make();
        // A context of its own for each type keeps one type's error out of the message for the
        // next.
        ReadContext ctx(nullptr);
        EXPECT_TRUE(entry->record.read(*copy, written, ctx)) << name << ": " << ctx.Error();
        Json again;
        entry->record.write(*copy, again);
        EXPECT_EQ(again, written) << name;
    }
    // A wrongly typed field is an error naming the field, not a crash.
    const ComponentRegistry::Entry* image = ComponentRegistry::Instance().Find("Image");
    const std::unique_ptr<Component> broken = image->record.make();
    ReadContext ctx(nullptr);
    EXPECT_FALSE(image->record.read(*broken, Json::parse(R"({"fillAmount": "full"})"), ctx));
    EXPECT_NE(ctx.Error().find("fillAmount"), std::string::npos) << ctx.Error();
}

TEST_F(Content, ACallToAMissingMethodIsLoggedAndTheOthersRun) {
    GameObject* target = rt.CreateGameObject("Target");
    TestMenu* menu = target->AddComponent<TestMenu>();
    Button* b = MakeButton("Play");
    // Of the three calls one names a method that was never exposed, one is good and one has no
    // target. The good one stands in the middle, so opened reaches 1 only if the failure before it
    // does not end the loop.
    b->onClick.persistentCalls.push_back({target, "Missing", ""});
    b->onClick.persistentCalls.push_back({target, "Open", ""});
    b->onClick.persistentCalls.push_back({nullptr, "Open", ""});
    // The capture has to exist before the press, or the line about the missing method would go by
    // unseen.
    LogCapture log;
    EXPECT_TRUE(b->Press());
    EXPECT_EQ(menu->opened, 1);
    bool logged = false;
    for (const LogLine& line : log.Lines()) logged = logged || line.text.find("Missing") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(Content, WorldSpaceCanvasesDrawInTheWorld) {
    GameObject* bar = rt.CreateGameObject("HealthBar");
    bar->transform()->SetPosition({1, 2, 3});
    RectTransform* r = bar->AddComponent<RectTransform>();
    r->SetSizeDelta({100, 10});
    Canvas* c = bar->AddComponent<Canvas>();
    c->renderMode = CanvasRenderMode::WorldSpace;
    // At 0.01 world units per canvas unit the 100 by 10 canvas is 1 by 0.1 in the world, centred
    // on the object at (1, 2, 3). Its left edge is then at 1 - 0.5 = 0.5 and its top at 2 + 0.05 =
    // 2.05.
    c->worldUnitsPerCanvasUnit = 0.01f;
    Button* b = MakeButton("Fill", bar, {100, 10});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    rt.Step(0.02f);
    // The pointer refers into the lists that BuildDrawLists hands out, so the checks that use it
    // come before anything else is asked of the interface system.
    const UiDrawList* list = nullptr;
    for (const UiDrawList& l : ui->BuildDrawLists())
        if (l.mode == UiCanvasMode::WorldSpace) list = &l;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->canvasSize, Vector2(100, 10));
    // Canvas corners (top-left origin, y down) land around the object's position.
    const glm::vec4 topLeft = list->worldFromCanvas * glm::vec4(0, 0, 0, 1);
    const glm::vec4 bottomRight = list->worldFromCanvas * glm::vec4(100, 10, 0, 1);
    EXPECT_NEAR(topLeft.x, 0.5f, 1e-5);
    EXPECT_NEAR(topLeft.y, 2.05f, 1e-5);
    EXPECT_NEAR(bottomRight.x, 1.5f, 1e-5);
    EXPECT_NEAR(bottomRight.y, 1.95f, 1e-5);
    EXPECT_NEAR(bottomRight.z, 3, 1e-5);
    ASSERT_EQ(list->commands.size(), 1u);
    // The button sits at the centre of its canvas, and the origin of its local rectangle maps to
    // (50, 5) in canvas units, half of 100 by 10.
    EXPECT_EQ(list->commands[0].transform.Apply({0, 0}), Vector2(50, 5));
    EXPECT_EQ(ui->Raycast({400, 300}), nullptr) << "no camera sees it";
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace ui_test
