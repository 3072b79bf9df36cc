/*
 * Checks the small interface components: the notice banner, the on-screen keyboard for the
 * player's name, the item catalogue and an object that hides itself. The tests build a component
 * with its callbacks held back, fill in its fields and only then call EndBuild, so that its
 * start-up code finds them set. Timers and queued input take effect as Step advances frames.
 * Results are read from the text component, the preference store and the captured log.
 */
#include "ServicesFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/state/services/InterfaceHelpers.h"

namespace services_test {
namespace {

using Helpers = ServicesTest;

TEST_F(Helpers, BannerHidesThreeSecondsAfterTheFirstOfOverlappingNotices) {
    engine::GameObject* bannerObject = rt->CreateGameObject("Banner");
    engine::Text* banner = bannerObject->AddComponent<engine::Text>();
    bannerObject->SetActive(false);
    engine::GameObject* go = nullptr;
    NotificationManager* n = Build<NotificationManager>("Notifications", &go);
    n->notificationText = banner;
    go->EndBuild();
    ASSERT_EQ(NotificationManager::Instance(), n);

    const engine::Color red{1, 0, 0, 1};
    n->ShowNotification("Area unlocked", red);
    EXPECT_TRUE(bannerObject->activeSelf());
    EXPECT_EQ(banner->text(), "Area unlocked");
    EXPECT_EQ(banner->color, red);
    Step(100, 0.02f);  // 2 s
    n->ShowNotification("Second", engine::Color{0, 1, 0, 1});
    // 2.9 s and 3.1 s lie five frames either side of the 3 s limit, so rounding in the summed 0.02
    // s steps cannot flip the result.
    Step(45, 0.02f);  // 2.9 s
    EXPECT_TRUE(bannerObject->activeSelf());
    Step(10, 0.02f);  // 3.1 s: the first notice's hide also takes the second
    EXPECT_FALSE(bannerObject->activeSelf());
    // The second notice came at 2 s, so its hide is due at 5 s. This one comes at 3.1 s and would
    // last until 6.1 s if each notice had a timer of its own.
    n->ShowNotification("Third", red);
    Step(85, 0.02f);  // 4.8 s
    EXPECT_TRUE(bannerObject->activeSelf());
    Step(15, 0.02f);  // 5.1 s: the second notice's hide, still due, takes the third
    EXPECT_FALSE(bannerObject->activeSelf());

    // A second manager gives way to the first.
    NotificationManager* other = Build<NotificationManager>("Other", &go);
    go->EndBuild();
    Step(1);
    EXPECT_EQ(NotificationManager::Instance(), n);
    (void)other;
}

TEST_F(Helpers, KeyboardLimitsTheNameAndStoresLobyWhenEmpty) {
    engine::GameObject* boxObject = rt->CreateGameObject("Box");
    engine::Text* box = boxObject->AddComponent<engine::Text>();
    engine::GameObject* go = nullptr;
    KeyBoardManager* k = Build<KeyBoardManager>("Keyboard", &go);
    k->textBox = box;
    k->maxLetter = 10;
    go->EndBuild();
    Step(1);
    ASSERT_EQ(KeyBoardManager::Instance(), k);

    // CallMethod reaches AddLetter by its name with a string argument. The ten letters fill the
    // box to maxLetter exactly, and each accepted letter saves the name at once, without waiting
    // for a frame.
    for (const char* l : {"S", "c", "r", "a", "p", "b", "o", "t", "X", "Y"}) k->CallMethod("AddLetter", l);
    EXPECT_EQ(prefs().GetString("PlayerName"), "ScrapbotXY");
    // The key is removed first because the text alone cannot show whether the eleventh letter
    // saved again; a key that came back would.
    prefs().DeleteKey("PlayerName");
    k->AddLetter("Z");
    EXPECT_EQ(box->text(), "ScrapbotXY");
    EXPECT_FALSE(prefs().HasKey("PlayerName")) << "an ignored letter saves nothing";

    // Ten deletions empty the box. The box and the stored name then differ: the box shows nothing
    // while the preference holds Loby.
    for (int i = 0; i < 10; ++i) k->DeleteLetter();
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(prefs().GetString("PlayerName"), "Loby");
    k->DeleteLetter();
    EXPECT_EQ(prefs().GetString("PlayerName"), "Loby");

    // Letters beyond ASCII count as one each and delete whole.
    k->AddLetter("é");
    k->AddLetter("로");
    // In UTF-8 the last letter takes three bytes and the one before it two, so deleting by bytes
    // would leave a broken sequence.
    k->DeleteLetter();
    EXPECT_EQ(box->text(), "é");
}

TEST_F(Helpers, PlayerNameIsPlainText) {
    engine::GameObject* boxObject = rt->CreateGameObject("Box");
    engine::Text* box = boxObject->AddComponent<engine::Text>();
    engine::GameObject* go = nullptr;
    KeyBoardManager* k = Build<KeyBoardManager>("Keyboard", &go);
    k->textBox = box;
    // The three strings have 11 + 4 + 3 = 18 characters, so the limit cuts none of them.
    k->maxLetter = 40;
    go->EndBuild();
    Step(1);
    for (const char* l : {"<color=red>", "%s%n", "{0}"}) k->AddLetter(l);
    EXPECT_FALSE(box->richText());
    EXPECT_EQ(box->shownText(), "<color=red>%s%n{0}");
    EXPECT_EQ(prefs().GetString("PlayerName"), "<color=red>%s%n{0}");
}

TEST_F(Helpers, PhysicalKeyboardTypesIntoTheName) {
    // The UI system is there before the keyboard starts, as the checks below expect the keyboard's
    // object to be selected by then and to take the queued text and keys.
    engine::UiSystem& ui = engine::UiSystem::Ensure(*rt);
    engine::GameObject* boxObject = rt->CreateGameObject("Box");
    engine::Text* box = boxObject->AddComponent<engine::Text>();
    engine::GameObject* go = nullptr;
    KeyBoardManager* k = Build<KeyBoardManager>("Keyboard", &go);
    k->textBox = box;
    k->maxLetter = 4;
    go->EndBuild();
    Step(1);
    EXPECT_EQ(ui.selectedGameObject(), go);
    // Without the control character this gives three letters, so only the first letter of the next
    // text still fits into the limit of 4.
    ui.QueueText("Rob\x01");
    ui.QueueText("otto");
    Step(1);
    EXPECT_EQ(box->text(), "Robo") << "control characters are dropped and the limit holds";
    ui.QueueKey(engine::UiKey::Backspace);
    Step(1);
    EXPECT_EQ(box->text(), "Rob");
    EXPECT_EQ(prefs().GetString("PlayerName"), "Rob");
}

TEST_F(Helpers, ItemCatalogueNamesIconsAndOwnership) {
    engine::GameObject* go = nullptr;
    ItemsManager* items = Build<ItemsManager>("Items", &go);
    items->RatPass = {ItemsManager::CollectableItemType::RatPass, "sprite:item_ratpass", "Rats Pass", "ITEM_RATPASS"};
    items->SkillQuest = {ItemsManager::CollectableItemType::Skill, "sprite:item_skill", "Skill Book", "ITEM_SKILL"};
    go->EndBuild();
    using T = ItemsManager::CollectableItemType;
    EXPECT_EQ(items->GetItemIcon(T::Skill), "sprite:item_skill");
    EXPECT_EQ(items->GetItemName(T::RatPass), "Rats Pass");
    // The French name cannot come from the literal set above, so it proves that the name is looked
    // up by its key.
    LocalizationService::Instance().SelectLocale({"fr", "French"});
    EXPECT_EQ(items->GetItemName(T::RatPass), "Pass des rats");

    engine::LogCapture log;
    EXPECT_EQ(items->GetItemName(static_cast<T>(9)), "Unknown");
    EXPECT_EQ(items->GetItemIcon(static_cast<T>(9)), "");
    EXPECT_TRUE(log.Contains("GetItemName: Unknown item type."));
    EXPECT_TRUE(log.Contains("GetItemIcon: Unknown item type."));

    EXPECT_FALSE(ItemsManager::isItemUnlocked(T::Skill));
    // The value is 0 on purpose: a check of the value would call the item locked, a check for the
    // key calls it owned.
    prefs().SetInt("Skillunlocked", 0);
    EXPECT_TRUE(ItemsManager::isItemUnlocked(T::Skill)) << "ownership is the key's existence";
    EXPECT_FALSE(ItemsManager::isItemUnlocked(T::Weapon3));
}

TEST_F(Helpers, ObjectDesactivationHidesItsObject) {
    engine::GameObject* go = nullptr;
    ObjectDesactivation* d = Build<ObjectDesactivation>("Flash", &go);
    go->EndBuild();
    // The method is named by a string, so the compiler will not notice if the two drift apart; the
    // returned value does.
    EXPECT_TRUE(d->CallMethod("Desactivate"));
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace services_test
