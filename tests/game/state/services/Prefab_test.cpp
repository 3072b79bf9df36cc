/*
 * Loads the prefabs from the game's content, instantiates the services object and checks that its
 * parts are present and wired to each other. This covers what the compiler cannot: component
 * references, icons and translation keys that exist only as content.
 */
#include "ServicesFixture.h"
#include "engine/content/SceneBuilder.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/state/services/TimeManager.h"

namespace services_test {
namespace {

using ServicesPrefab = ServicesTest;

// The prefab the main scene places: every service on one object, wired from content.
TEST_F(ServicesPrefab, BuildsEveryServiceFromContent) {
    engine::PrefabLibrary prefabs;
    ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
    // Instantiate finds the prefab by name through the main library. The pointer is cleared right
    // after the call because the library is local to this test and would otherwise leave it
    // dangling.
    engine::PrefabLibrary::SetMain(&prefabs);
    engine::GameObject* go = engine::Instantiate("gameServices");
    engine::PrefabLibrary::SetMain(nullptr);
    ASSERT_NE(go, nullptr);
    EXPECT_NE(go->GetComponent<LocalizationManager>(), nullptr);
    EXPECT_NE(go->GetComponent<CoinsRewardInternet>(), nullptr);
    EXPECT_NE(go->GetComponent<TimeManager>(), nullptr);
    EXPECT_NE(go->GetComponent<HapticManager>(), nullptr);
    const AudioManager* audio = go->GetComponent<AudioManager>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->audioS.Get(), go->GetComponent<engine::AudioSource>());
    const ItemsManager* items = ItemsManager::Instance();
    ASSERT_NE(items, nullptr);
    using T = ItemsManager::CollectableItemType;
    for (T t : {T::RatPass, T::Skill, T::Weapon1, T::Weapon2, T::Weapon3}) {
        EXPECT_FALSE(items->GetItemIcon(t).empty()) << ItemsManager::TypeName(t);
        EXPECT_TRUE(LocalizationService::Instance().HasKey(
            [&] {
                // The entries are separate members, so the type has to be mapped to one by hand.
                // Weapon3 is the default branch, so a type added to the loop needs its own case
                // here.
                switch (t) {
                    case T::RatPass: return items->RatPass.key;
                    case T::Skill: return items->SkillQuest.key;
                    case T::Weapon1: return items->Weapon1.key;
                    case T::Weapon2: return items->Weapon2.key;
                    default: return items->Weapon3.key;
                }
            }(),
            Localization::defaultTable))
            << ItemsManager::TypeName(t);
    }
    EXPECT_EQ(items->SkillQuest.item, T::Skill);
}

}  // namespace
}  // namespace services_test
