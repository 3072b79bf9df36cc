#include <vector>

#include "HubFixture.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UiWidgets.h"

namespace hub_test {
namespace {

using Widgets = HubTest;

// The press feedback at once, the button locked during its bounce, the action once at its end.
TEST_F(Widgets, TheButtonPatternRunsItsActionOnceAfterTheBounce) {
    engine::GameObject* go = Object("Upgrade");
    engine::Button* button = go->AddComponent<engine::Button>();
    int ran = 0;
    ButtonPattern::Press(button, HapticTypes::MediumImpact, &menuSound, [&] { ++ran; });
    EXPECT_EQ(Haptics(HapticTypes::MediumImpact), 1);
    EXPECT_EQ(MenuSounds(), 1);
    EXPECT_FALSE(button->interactable);
    ButtonPattern::Press(button, HapticTypes::MediumImpact, &menuSound, [&] { ++ran; });
    Step(2);
    EXPECT_LT(go->transform()->localScale().x, 1.0f) << "it bounces down first";
    EXPECT_EQ(ran, 0);
    Step(6);
    EXPECT_EQ(ran, 1) << "a second press during the bounce is ignored";
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(Haptics(HapticTypes::MediumImpact), 1);
}

// A content button wired through the pattern: its onPressed calls run after the bounce.
TEST_F(Widgets, AContentButtonWithThePatternCallsItsListAfterTheBounce) {
    engine::GameObject* target = Object("Target", false);
    engine::GameObject* go = rt->CreateGameObjectForBuild("Claim");
    engine::Button* button = go->AddComponent<engine::Button>();
    ButtonPattern* pattern = go->AddComponent<ButtonPattern>();
    pattern->sound = &menuSound;
    pattern->onPressed.persistentCalls.push_back({engine::Handle<engine::Object>(target), "SetActive", "true"});
    go->EndBuild();
    Step();
    button->onClick.Invoke();
    EXPECT_FALSE(target->activeSelf());
    Step(8);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(MenuSounds(), 1);
}

TEST_F(Widgets, BounceInGrowsFromNothingToItsOwnScaleEachTimeItIsShown) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Panel");
    go->transform()->SetLocalScale({2, 2, 2});
    go->AddComponent<BounceIn>();
    go->EndBuild();
    EXPECT_LT(go->transform()->localScale().x, 1.0f) << "it starts from nothing";
    Step(30);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(2, 2, 2));
    // Hidden mid-bounce and shown again: the bounce still ends at the designed scale.
    go->SetActive(false);
    go->SetActive(true);
    Step(3);
    go->SetActive(false);
    go->SetActive(true);
    Step(30);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(2, 2, 2));
}

}  // namespace
}  // namespace hub_test
