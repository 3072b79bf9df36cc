/*
 * Checks the HUD's resource counters against a wallet: when a counter shows, what number it writes
 * and when it listens. Tests change balances through the wallet, whose change event makes the
 * counter of that kind rewrite its label and test again whether it should show. A counter starts
 * to listen a moment after it is shown, so a test that builds one or shows it again lets time pass
 * before it expects updates.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ui/ResourceObjectUI.h"
#include "UpgradeMenuFixture.h"

namespace upgrades_test {
namespace {

// The HUD's counters of the content, on the wallet of the fixture.
class ResourceWidgetsTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        BuildScene();
        RunFor(0.1f);  // the counters listen from 0.05 s after they are shown
    }

    // Looks a counter up by its kind's name followed by "Counter". The result is null for a kind
    // without one, such as xp, so TextOf() and Shown() need a kind that has a counter.
    ResourceObjectUI* CounterOf(RT kind) const { return Get<ResourceObjectUI>(std::string(ToString(kind)) + "Counter"); }
    std::string TextOf(RT kind) const { return CounterOf(kind)->resourceText->text(); }
    bool Shown(RT kind) const { return CounterOf(kind)->IsShown(); }
};

TEST_F(ResourceWidgetsTest, EveryKindHasACounterWithItsIcon) {
    for (int i = 0; i < ResourceTypeCount; ++i) {
        const auto kind = static_cast<RT>(i);
        const ResourceObjectUI* counter = CounterOf(kind);
        if (kind == RT::xp) {
            EXPECT_EQ(counter, nullptr) << "experience shows in the level panel";
            continue;
        }
        // ASSERT ends the test here, before the null pointer would be read below.
        ASSERT_NE(counter, nullptr) << ToString(kind);
        EXPECT_EQ(counter->resourceType, kind);
        EXPECT_EQ(counter->resourceIcon->sprite, resources.GetIcon(kind)) << ToString(kind);
    }
}

TEST_F(ResourceWidgetsTest, CountersRefreshOnTheCurrencyChangeWithSuffixedNumbers) {
    struct Case {
        RT kind;
        float amount;
        const char* text;
    };
    // The gains add up in order: 999 money and then 1 more make 1000, written 1.00K. Below a
    // thousand no decimals are shown, so 12.6 screws read 13.
    const Case cases[] = {
        {RT::money, 999, "999"},      {RT::money, 1, "1.00K"},       {RT::meat, 1234567, "1.23M"},
        {RT::gems, 1e9f, "1.00B"},    {RT::screws, 12.6f, "13"},     {RT::pearl2, 2500, "2.50K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        wallet->AddRessources(c.kind, c.amount);
        EXPECT_EQ(TextOf(c.kind), c.text);
        EXPECT_TRUE(Shown(c.kind));
    }
    // Only the counter of the changed kind is rewritten.
    SetBalance(RT::gems, 5);
    wallet->AddRessources(RT::money, 1);
    // The gems balance is 5 by now, yet the label keeps the text from the table's gain of 1e9:
    // neither the direct write nor the money change touched it.
    EXPECT_EQ(TextOf(RT::gems), "1.00B");
}

TEST_F(ResourceWidgetsTest, ACounterHiddenWhileZeroComesBackAtTheNextGain) {
    EXPECT_FALSE(Shown(RT::screws));
    EXPECT_TRUE(Shown(RT::money)) << "the everyday currencies show at 0";
    wallet->AddRessources(RT::screws, 8);
    EXPECT_TRUE(Shown(RT::screws));
    // Visibility and layout go together: a shown counter takes its place in the row, a hidden one
    // gives it up.
    EXPECT_FALSE(CounterOf(RT::screws)->GetComponent<engine::LayoutElement>()->ignoreLayout());
    wallet->RemoveRessources(RT::screws, 8);
    EXPECT_FALSE(Shown(RT::screws));
    EXPECT_TRUE(CounterOf(RT::screws)->GetComponent<engine::LayoutElement>()->ignoreLayout()) << "no gap in the HUD";
    wallet->AddRessources(RT::screws, 1);
    EXPECT_TRUE(Shown(RT::screws));
}

TEST_F(ResourceWidgetsTest, AFragmentCounterWaitsUntilAskedForOrObtained) {
    struct Case {
        const char* how;
        bool needed;
        float gain;
    };
    for (const Case& c : {Case{"an upgrade row asks for it", true, 0}, Case{"the first one is gained", false, 1}}) {
        SCOPED_TRACE(c.how);
        // The fixture is set up anew for each case, because the mark and the balance left by the
        // first would already show the counter in the second.
        SetUp();
        EXPECT_FALSE(Shown(RT::blueFragment));
        wallet->AddRessources(RT::money, 1);  // another kind's change re-tests the marks
        EXPECT_FALSE(Shown(RT::blueFragment));
        if (c.needed) {
            // The mark is written before the change is announced, since the counter tests its
            // marks when it hears of a change.
            prefs().SetInt("resourceNeededblueFragment", 1);
            wallet->CurrencyChange(RT::blueFragment);
        } else {
            wallet->AddRessources(RT::blueFragment, c.gain);
        }
        EXPECT_TRUE(Shown(RT::blueFragment));
        // Marks and gains count per kind, so another fragment stays hidden.
        EXPECT_FALSE(Shown(RT::redFragment));
    }
}

TEST_F(ResourceWidgetsTest, AHiddenCounterStopsListeningAndOneAddButtonListenerSurvivesToggling) {
    ResourceObjectUI* crystal = CounterOf(RT::crystal);
    // Counted relative to the start, because the other counters listen to the same event.
    const int listening = wallet->OnCurrencyChange.Count();
    crystal->gameObject()->SetActive(false);
    EXPECT_EQ(wallet->OnCurrencyChange.Count(), listening - 1);
    wallet->AddRessources(RT::crystal, 40);
    EXPECT_EQ(TextOf(RT::crystal), "0");
    // Shown again it listens after 0.05 s and reads the balance it missed.
    crystal->gameObject()->SetActive(true);
    // One frame is shorter than the delay, so the label still holds the old text.
    Step();
    EXPECT_EQ(TextOf(RT::crystal), "0");
    RunFor(0.06f);
    EXPECT_EQ(TextOf(RT::crystal), "40");

    // A counter with an add button, switched off and on three times, holds one click listener.
    engine::GameObject* go = nullptr;
    ResourceObjectUI* counter = Build<ResourceObjectUI>("GemsWithAdd", &go);
    engine::GameObject* add = rt->CreateGameObject("Add", go->transform());
    add->AddComponent<engine::RectTransform>();
    engine::Button* button = add->AddComponent<engine::Button>();
    counter->resourceType = RT::gems;
    counter->ButtonAdd = add;
    go->EndBuild();
    for (int i = 0; i < 3; ++i) {
        // Each round waits past the 0.05 s, so the counter is really listening before it is
        // switched off.
        RunFor(0.06f);
        go->SetActive(false);
        go->SetActive(true);
    }
    RunFor(0.06f);
    // The counter was shown four times, once when built and three times in the loop; a click
    // listener added at each showing and left in place would make 4 here.
    EXPECT_EQ(button->onClick.ListenerCount(), 1);
}

}  // namespace
}  // namespace upgrades_test
