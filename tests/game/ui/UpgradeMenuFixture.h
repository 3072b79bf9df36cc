/*
 * Gives each test a fresh runtime with a UI system, a test driver and a wallet, and lets it build
 * scenes from the content's own prefabs. The asset database and prefab library are loaded once and
 * shared, while the services that outlive a test are reset around it. A test builds its objects,
 * moves simulated time on in fixed frames and then looks objects up by content id.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/RegisterGame.h"
#include "game/state/ResourcesManager.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/PlayerData.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"

namespace upgrades_test {

using RT = ResourceType;

// The real interface prefabs on a 540x960 screen, over a wallet of the fixture's balances, with a
// fresh preference store and a recorder of design events.
class InterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // This runs once for each derived suite, but the flag is common to them, so the content is
        // loaded only once. After a failed load it stays false and SetUp stops the tests.
        if (loaded) return;
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT)) << db.Errors().front();
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        loaded = true;
    }

    void SetUp() override {
        ASSERT_TRUE(loaded);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        // The sink captures this fixture, so it has to be removed before the fixture goes. Events
        // sent without fields are stored with an empty set.
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields* fields, float) {
            events.push_back({id, fields ? *fields : hoplark::HLFields{}});
        });
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<RT>(i))->type = static_cast<RT>(i);
        for (int i = 0; i < ResourceTypeCount; ++i)
            resources.Slot(static_cast<RT>(i))->icon = "sprite:res_" + std::string(ToString(static_cast<RT>(i)));
        rt = std::make_unique<engine::Runtime>();
        LocalizationService::Instance().Reset();
        LocalizationService::Instance().SetFolder(std::string(SCRAPBOT_CONTENT) + "/localization");
        ui = &engine::UiSystem::Ensure(*rt);
        ui->SetScreenSize({540, 960});
        driver = std::make_unique<engine::UiTestDriver>(*rt, *ui);
        engine::GameObject* go = nullptr;
        wallet = Build<ResourcesManager>("Wallet", &go);
        // The wallet works on the fixture's own data, so tests can read and set balances without
        // going through it. The pointer is set before the object is finished.
        wallet->data = &resources;
        go->EndBuild();
    }

    void TearDown() override {
        // The driver was made from references to the runtime and its UI system, so it goes first.
        // The sink is cleared after the runtime, so events sent during its destruction still have
        // a place to go.
        driver.reset();
        rt.reset();
        DesignEvents::SetSink({});
        HapticManager::UseGamepadRumble();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        LocalizationService::Instance().Reset();
    }

    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }

    // Leaves the object unfinished: the caller sets the component's fields and then calls EndBuild
    // on the object handed back through out.
    template <class T>
    T* Build(const std::string& name, engine::GameObject** out = nullptr) {
        engine::GameObject* go = rt->CreateGameObjectForBuild(name);
        T* c = go->AddComponent<T>();
        if (out) *out = go;
        return c;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt->Step(0.02f);
    }
    void RunFor(float seconds) {
        // The small tolerance keeps rounding in the clock from adding a frame: 0.6 seconds are 30
        // frames of 0.02.
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-4f) rt->Step(0.02f);
    }
    int EventCount(const std::string& id) const {
        int n = 0;
        for (const auto& e : events) n += e.id == id ? 1 : 0;
        return n;
    }
    float Balance(RT t) const { return resources.AvailableAmount(t); }
    void SetBalance(RT t, float v) { resources.Slot(t)->SetCurrentAmount(v); }

    // The HUD prefabs and the hub with its menus, as the main scene holds them.
    static constexpr const char* kInterface = R"([{"prefab": "hud", "id": "hud"},
        {"prefab": "hudResources", "id": "hudResources"}, {"prefab": "vitalsHud", "id": "vitalsHud"},
        {"prefab": "skillsHud", "id": "skillsHud"}, {"prefab": "uiHub", "id": "uiHub"},
        {"prefab": "shopHud", "id": "shopHud"}])";

    // Instances of the content's prefabs (a JSON list of scene objects), started.
    void BuildScene(const std::string& objects = kInterface) {
        engine::SceneBuilder b(*rt, &db, &prefabs);
        for (engine::GameObject* r : b.Build(engine::Json::parse(objects), nullptr, "test")) r->EndBuild();
        // The message is evaluated only on failure, so front() is not called on the empty list of
        // a good build.
        ASSERT_TRUE(b.Ok()) << b.Errors().front();
        Step();
    }

    engine::GameObject* Find(const std::string& id) const {
        // The first object with the id wins, so ids should be unique in a test's scene.
        for (const auto& o : rt->Objects())
            if (o->ContentId() == id) return o.get();
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& id) const {
        engine::GameObject* go = Find(id);
        // Null stands for a missing object as well as for one without the component.
        return go ? go->GetComponent<T>() : nullptr;
    }

    struct SentEvent {
        std::string id;
        hoplark::HLFields fields;
    };

    static inline engine::AssetDatabase db;
    static inline engine::PrefabLibrary prefabs;
    static inline bool loaded = false;
    engine::UiSystem* ui = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;
    ResourcesManager* wallet = nullptr;
    PlayerData playerData;
    RessourcesData resources;
    std::unique_ptr<engine::Runtime> rt;
    std::vector<SentEvent> events;
};

}  // namespace upgrades_test
