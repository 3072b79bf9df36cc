/*
 * Checks a toggle button that resizes a panel over time, and a resource list that is rebuilt from
 * a template row. Make builds the toggle with its panel, entries and listeners, and completes it
 * with EndBuild once the fields are set. The toggle tests then let game time run and read sizes,
 * stored state and the counts of open and close events. The list test uses the same fixture but
 * builds its own objects and does not call Make.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "game/ui/RessourcesButton.h"
#include "game/ui/ShopRessourcesPanel.h"
#include "UpgradeMenuFixture.h"

namespace upgrades_test {
namespace {

using engine::Vector2;

// The mission panel's toggle over a panel of three entries, two of them active.
class MissionToggleTest : public InterfaceTest {
protected:
    // A stored state has to be in the preferences before this call, because the toggle picks its
    // starting state while it is being built and started. The counters are cleared since one test
    // calls this several times.
    void Make(bool defaultOpen) {
        opened = closed = 0;
        engine::GameObject* canvas = rt->CreateGameObject("HUD");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* go = rt->CreateGameObjectForBuild("Toggle", canvas->transform());
        go->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 60});
        go->AddComponent<engine::Image>();
        engine::Button* button = go->AddComponent<engine::Button>();
        toggle = go->AddComponent<RessourcesButton>();
        engine::GameObject* panel = rt->CreateGameObject("Panel", canvas->transform());
        auto* rect = panel->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({200, 40});
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* entry = rt->CreateGameObject("Entry" + std::to_string(i), panel->transform());
            entry->AddComponent<engine::RectTransform>();
            entry->SetActive(i < 2);
        }
        engine::GameObject* arrow = rt->CreateGameObject("Arrow", go->transform());
        toggle->ButtonQuest = button;
        toggle->Panel = rect;
        toggle->Arrow = arrow->AddComponent<engine::RectTransform>();
        toggle->targetSizeButton = {220, 70};
        // One size per number of active entries: two active entries open the panel to a height of
        // 160, three to 220. The closed size is the one the panel had at the start, 200 by 40.
        toggle->targetSizePanel = {{200, 100}, {200, 160}, {200, 220}};
        toggle->duration = 0.5f;
        toggle->isResizing = true;
        toggle->defaultOpeningState = defaultOpen;
        // The listeners are added before EndBuild, so an opening that happens at the start is
        // counted too.
        toggle->OnOpen.AddListener([this] { ++opened; });
        toggle->OnClose.AddListener([this] { ++closed; });
        go->EndBuild();
        Step();
    }
    Vector2 PanelSize() const { return toggle->Panel->sizeDelta(); }
    Vector2 OwnSize() const { return engine::RectOf(toggle->gameObject())->sizeDelta(); }

    RessourcesButton* toggle = nullptr;
    int opened = 0, closed = 0;
};

TEST_F(MissionToggleTest, TheStoredStateOrTheDefaultDecidesHowThePanelStarts) {
    struct Case {
        const char* name;
        int stored;  // -1: absent
        bool defaultOpen, open;
    };
    // A stored value wins over the default, and only 1 means open: the stored 7 gives a closed
    // panel although the default is open.
    const Case cases[] = {
        {"absent, closed by default", -1, false, false}, {"absent, open by default", -1, true, true},
        {"stored 0", 0, true, false},                    {"stored 1", 1, false, true},
        {"any other value", 7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.stored >= 0) prefs().SetInt("isOpen", c.stored);
        Make(c.defaultOpen);
        // The resize takes 0.5 seconds, so 0.6 lets an opening at the start reach its final size.
        RunFor(0.6f);
        EXPECT_EQ(toggle->isOpen(), c.open);
        EXPECT_EQ(PanelSize(), c.open ? Vector2(200, 160) : Vector2(200, 40)) << "two active entries";
        EXPECT_EQ(opened, c.open ? 1 : 0);
        EXPECT_EQ(closed, 0) << "closing a closed panel raises nothing";
        TearDown();
    }
}

TEST_F(MissionToggleTest, APressResizesOverTheDurationWithTheButtonLockedAndStoresTheState) {
    Make(false);
    ASSERT_TRUE(driver->Click("HUD/Toggle"));
    // The event comes with the press, before the panel has reached its size.
    EXPECT_EQ(opened, 1);
    // Half of the duration has passed, so the height must lie strictly between 40 and 160. The 0.3
    // seconds below bring the total to 0.55, past the end.
    RunFor(0.25f);
    EXPECT_FALSE(toggle->ButtonQuest->interactable) << "locked while it resizes";
    EXPECT_GT(PanelSize().y, 40);
    EXPECT_LT(PanelSize().y, 160);
    EXPECT_FALSE(prefs().HasKey("isOpen")) << "stored once the resize ends";
    RunFor(0.3f);
    EXPECT_EQ(PanelSize(), Vector2(200, 160));
    EXPECT_EQ(OwnSize(), Vector2(220, 70));
    EXPECT_TRUE(toggle->ButtonQuest->interactable);
    EXPECT_EQ(prefs().GetInt("isOpen", -1), 1);

    // A third entry shows: the open panel re-fits to it.
    toggle->Panel->transform()->GetChild(2)->gameObject()->SetActive(true);
    // The test asks for the new fit itself after activating the entry. The panel stays open, so no
    // further open event is involved.
    toggle->ResizePanel();
    RunFor(0.6f);
    EXPECT_EQ(PanelSize(), Vector2(200, 220));

    ASSERT_TRUE(driver->Click("HUD/Toggle"));
    RunFor(0.6f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(PanelSize(), Vector2(200, 40));
    EXPECT_EQ(OwnSize(), Vector2(200, 60));
    EXPECT_EQ(prefs().GetInt("isOpen", -1), 0);
    toggle->CloseMenu();
    EXPECT_EQ(closed, 1) << "already closed";
}

// The required-resources list of a shop item, rebuilt from its hidden row template.
TEST_F(MissionToggleTest, ShopSlotsAreRebuiltInCallOrderWithTheirTickOrShortfall) {
    engine::GameObject* go = nullptr;
    ShopRessourcesPanel* panel = Build<ShopRessourcesPanel>("Needs", &go);
    engine::GameObject* row = rt->CreateGameObjectForBuild("Row", go->transform());
    RessourcesSlot* slot = row->AddComponent<RessourcesSlot>();
    const auto child = [&](const char* name) { return rt->CreateGameObject(name, row->transform()); };
    slot->resourceAmount = child("Amount")->AddComponent<engine::Text>();
    slot->missingAmount = child("Missing")->AddComponent<engine::Text>();
    slot->resourceIcon = child("Icon")->AddComponent<engine::Image>();
    slot->check = child("Check")->AddComponent<engine::Image>();
    // The slot's fields are set before its build ends, and the row is hidden afterwards so that it
    // serves only as a template.
    row->EndBuild();
    row->SetActive(false);
    engine::GameObject* container = rt->CreateGameObject("Slots", go->transform());
    panel->ResourcesSlotPrefab = slot;
    panel->slotsContainer = container->transform();
    go->EndBuild();

    // This row exists to be cleared. It must leave both the list and the container, and the step
    // lets the removal take effect before the children are counted.
    panel->SetUpSlot("4", "", "sprite:res_gems", RT::gems, true);
    panel->ClearSlots();
    Step();
    struct Line {
        const char* required;
        const char* missing;
        RT type;
        bool available;
    };
    // The middle line is the one in short supply, so a tick or a shortfall carried over from a
    // neighbouring row would show.
    const Line lines[] = {{"120", "", RT::money, true}, {"8", "(3)", RT::screws, false}, {"2", "", RT::gems, true}};
    for (const Line& l : lines) panel->SetUpSlot(l.required, l.missing, "sprite:res_x", l.type, l.available);
    Step();
    ASSERT_EQ(panel->slotss.size(), 3u);
    ASSERT_EQ(container->transform()->childCount(), 3) << "the cleared row is gone";
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RessourcesSlot* s = panel->slotss[i].Get();
        // List order and child order must both match the call order. The fatal check keeps the
        // lines below from comparing the wrong row.
        ASSERT_EQ(s->transform(), container->transform()->GetChild(static_cast<int>(i)));
        EXPECT_EQ(s->GetType(), lines[i].type);
        // Every row must own its texts: if the copies still wrote to the template's, the three
        // amounts could not differ.
        EXPECT_EQ(s->resourceAmount->text(), lines[i].required);
        EXPECT_EQ(s->missingAmount->text(), lines[i].missing);
        // Tick and shortfall exclude each other: the row for screws shows (3) and no tick, the
        // other two show the tick alone.
        EXPECT_EQ(s->check->gameObject()->activeSelf(), lines[i].available);
        EXPECT_EQ(s->missingAmount->gameObject()->activeSelf(), !lines[i].available);
    }
    EXPECT_FALSE(row->activeSelf()) << "the template stays hidden";
}

}  // namespace
}  // namespace upgrades_test
