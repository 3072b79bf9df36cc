/*
 * Builds the main scene's interface in a fresh runtime for each test, and gives tests short
 * helpers for pressing widgets and reading text, sounds, haptics, balances and preferences. Loaded
 * content is held in static members and reused, while SetUp replaces the preferences and makes a
 * new runtime. The managers are built first and the interface second, then one step is run before
 * the test body starts. After that a test drives everything by asking the hub for something,
 * stepping the clock and pressing buttons through the driver.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/media/AudioSystem.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/RegisterGame.h"
#include "game/play/RatsManager.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"
#include "game/world/NarrativeManager.h"
#include "tests/game/MainScene.h"

namespace popups_test {

// Every interface prefab of the main scene, as the scene places them, on a portrait phone screen,
// with the managers the hub's pop-ups and notices read: audio, the wallet, the items catalogue and
// the creature catalogue. Presses go through the real pointer path.
class PopUpScene : public ::testing::Test {
protected:
    // Fifty steps make a second, so a duration given to RunFor is in effect rounded up to a
    // multiple of 0.02 s.
    static constexpr float dt = 0.02f;

    // GoogleTest calls this for each suite that derives from the fixture, so the flag keeps the
    // second and later suites from loading the content again. A failed ASSERT returns before the
    // flag is set, and SetUp checks the flag.
    static void SetUpTestSuite() {
        if (loaded) return;
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT)) << db.Errors().front();
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        loaded = true;
    }

    void SetUp() override {
        ASSERT_TRUE(loaded);
        engine::Log::SetQuiet(true);
        // Replaced before the runtime exists, so components that read preferences while being
        // built get this test's store and not the unlocks saved by the test before.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        LocalizationService::Instance().Reset();
        LocalizationService::Instance().SetFolder(std::filesystem::path(SCRAPBOT_CONTENT) / "localization");
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        rt = std::make_unique<engine::Runtime>();
        engine::PhysicsSystem::Of(*rt);
        audioSystem = &engine::AudioSystem::Of(*rt);
        ui = &engine::UiSystem::Ensure(*rt);
        ui->SetScreenSize({540, 960});
        driver = std::make_unique<engine::UiTestDriver>(*rt, *ui);
        // Gives each slot its own type and an icon name the tests can predict: gems gets
        // "sprite:res_gems".
        for (int i = 0; i < ResourceTypeCount; ++i) {
            RessourcesType* slot = resources.Slot(static_cast<ResourceType>(i));
            slot->type = static_cast<ResourceType>(i);
            slot->icon = "sprite:res_" + std::string(ToString(slot->type));
        }
        BuildManagers();
        BuildInterface();
    }

    // The driver holds references to the runtime and its interface system, so it goes first. The
    // runtime goes while the wallet data and sound clips its components point to are still alive
    // as members of the fixture.
    void TearDown() override {
        driver.reset();
        rt.reset();
        HapticManager::UseGamepadRumble();
        LocalizationService::Instance().Reset();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    // The components are wired between creating the object and EndBuild, so each pointer is in
    // place when the object is completed. The content ids given to the clips are the names Sounds
    // counts by.
    void BuildManagers() {
        engine::GameObject* m = rt->CreateGameObjectForBuild("Managers");
        menuSound.SetContentId("sfx_menu");
        gemSound.SetContentId("sfx_gem");
        audio = m->AddComponent<AudioManager>();
        audio->audioS = m->AddComponent<engine::AudioSource>();
        audio->menuSound = &menuSound;
        audio->gemSound = &gemSound;
        wallet = m->AddComponent<ResourcesManager>();
        wallet->data = &resources;
        auto* items = m->AddComponent<ItemsManager>();
        items->RatPass = {ItemsManager::CollectableItemType::RatPass, "sprite:item_ratpass", "Rats Pass", "ITEM_RATPASS"};
        items->SkillQuest = {ItemsManager::CollectableItemType::Skill, "sprite:item_skill", "Skill Book", "ITEM_SKILL"};
        rats = m->AddComponent<RatsManager>();
        narrative = m->AddComponent<NarrativeManager>();
        m->EndBuild();
    }

    // The main scene's instances of the prefabs of content/prefabs/ui/.
    void BuildInterface() {
        std::set<std::string> uiPrefabs;
        // The prefab ids are read from the content folder, so a prefab added to a file there is
        // picked up without a change here.
        for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(SCRAPBOT_CONTENT) / "prefabs" / "ui")) {
            std::ifstream in(file.path());
            const engine::Json doc = engine::Json::parse(in);
            for (const engine::Json& p : doc["prefabs"]) uiPrefabs.insert(p["id"].get<std::string>());
        }
        std::ifstream in(std::filesystem::path(SCRAPBOT_CONTENT) / "scenes" / "main.json");
        const engine::Json scene = engine::Json::parse(in);
        engine::Json nodes = engine::Json::array();
        // Scene objects that name no prefab, or one from elsewhere, are left out, so the rest of
        // the world is not built.
        for (const engine::Json& o : scene["objects"])
            if (o.contains("prefab") && uiPrefabs.contains(o["prefab"].get<std::string>())) nodes.push_back(o);
        testscene::AsAReturningPlayer();
        engine::SceneBuilder b(*rt, &db, &prefabs);
        // Build returns before the loop begins, so all the roots exist when the first one is
        // completed and may look for the others.
        for (engine::GameObject* r : b.Build(nodes, nullptr, "test")) r->EndBuild();
        ASSERT_TRUE(b.Ok()) << b.Errors().front();
        hub = UIManager::Instance();
        ASSERT_NE(hub, nullptr);
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt->Step(dt);
    }
    // The small tolerance stops float rounding in the clock from costing one step too many. A zero
    // or negative duration runs no step.
    void RunFor(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-4f) rt->Step(dt);
    }
    // A press of a button with the menus' feedback acts once its bounce is over.
    bool Press(const std::string& path) {
        // The hit is noted before time passes, because the press may close the very widget it
        // landed on. The wait is run after a miss too.
        const bool hit = driver->Click(path);
        RunFor(0.2f);
        return hit;
    }

    // Looks up by content id, not by the name path the driver takes, and finds inactive objects as
    // well. The first match wins, and null means there is none.
    engine::GameObject* Find(const std::string& id) const {
        for (const auto& o : rt->Objects())
            if (o->ContentId() == id) return o.get();
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& id) const {
        engine::GameObject* go = Find(id);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool Visible(const std::string& path) const { return driver->IsVisible(path); }
    std::string TextOf(const std::string& path) const { return driver->TextOf(path); }
    float Balance(ResourceType t) const { return resources.AvailableAmount(t); }
    // Counts from the clearing in SetUp, so a test that expects a second impact compares with 2.
    int Haptics(HapticTypes type) const {
        int n = 0;
        for (const auto& p : HapticManager::Recorded()) n += p.type == type ? 1 : 0;
        return n;
    }
    // Without a recorder the answer is -1, so that a check for zero plays fails instead of passing
    // by accident.
    int Sounds(const std::string& id) const {
        engine::RecordingAudioBackend* r = audioSystem->recorder();
        return r ? r->CountOf(id) : -1;
    }
    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }

    static inline engine::AssetDatabase db;
    static inline engine::PrefabLibrary prefabs;
    static inline bool loaded = false;

    // Declared above the runtime, so that if the members are destroyed without TearDown the
    // runtime still goes before the data and clips it points to.
    RessourcesData resources;
    engine::AudioClip menuSound, gemSound;
    std::unique_ptr<engine::Runtime> rt;
    // The plain pointers here are not owned by the fixture and are of no use once TearDown has
    // dropped the runtime.
    engine::AudioSystem* audioSystem = nullptr;
    engine::UiSystem* ui = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;
    AudioManager* audio = nullptr;
    ResourcesManager* wallet = nullptr;
    RatsManager* rats = nullptr;
    NarrativeManager* narrative = nullptr;
    UIManager* hub = nullptr;
};

// Paths of the widgets as the player finds them.
inline const std::string rewardPopUp = "UIHub/PopUpRewardCanvas/PopUpReward";
// Inline variables of one header are initialised in the order they are defined, so a base path
// must stay above the paths built from it.
inline const std::string rewardCollect = rewardPopUp + "/Card/CollectButton";
inline const std::string rewardAmount = rewardPopUp + "/Card/Amount";
inline const std::string itemPopUp = "UIHub/PopUpItemCanvas/PopUpItem";
inline const std::string itemCollect = itemPopUp + "/Card/CollectButton";
inline const std::string itemName = itemPopUp + "/Card/Name";
inline const std::string giftChest = "UIHub/GiftChestCanvas/GiftChest";

}  // namespace popups_test
