#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/RegisterGame.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/ControlPanelManager.h"
#include "game/ui/UIManager.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/world/PortalActivator.h"
#include "game/world/PortalManager.h"

namespace {

using engine::Vector2;

constexpr const char* kMenu = "UIHub/ControlPanelMenuCanvas/ControlPanelMenu";

// The main scene of the content on a fresh install, the control panel of terminal 0 reached through the hub.
class ControlPanelContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        loaded = db.Load(SCRAPBOT_CONTENT) && prefabs.Load(SCRAPBOT_CONTENT);
    }

    void SetUp() override {
        ASSERT_TRUE(loaded);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        engine::AssetDatabase::SetMain(&db);
        engine::PrefabLibrary::SetMain(&prefabs);
    }

    void TearDown() override {
        driver.reset();
        runtime.reset();
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
        HapticManager::UseGamepadRumble();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    void Build(Vector2 screen) {
        driver.reset();
        runtime = std::make_unique<engine::Runtime>();
        engine::Runtime& rt = *runtime;
        engine::PhysicsSystem::Of(rt);
        engine::NavigationSystem::Ensure(rt);
        engine::RenderSystem::Ensure(rt);
        ui = &engine::UiSystem::Ensure(rt);
        engine::AddMediaSystems(rt, true);
        ui->SetScreenSize(screen);
        std::ifstream in(std::string(SCRAPBOT_CONTENT) + "/scenes/main.json");
        const engine::Json scene = engine::Json::parse(in);
        engine::SceneBuilder builder(rt, &db, &prefabs);
        builder.SetLogErrors(false);
        for (engine::GameObject* root : builder.Build(scene["objects"], nullptr, "main")) root->EndBuild();
        for (const auto& e : builder.Errors()) ADD_FAILURE() << e;
        rt.Step(0.02f);
        driver = std::make_unique<engine::UiTestDriver>(rt, *ui);
    }

    void Run(float seconds) { runtime->RunSeconds(seconds, 0.02f); }

    bool Press(const std::string& path, int pointer) {
        if (pointer == 0) return driver->Click(path);
        Vector2 at;
        if (!driver->ScreenCenterOf(path, at)) return false;
        driver->Down(at, pointer);
        driver->Up(at, pointer);
        return true;
    }

    struct Box {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    Box ScreenBox(const std::string& path) const {
        const engine::GameObject* go = driver->Find(path);
        EXPECT_NE(go, nullptr) << path;
        const engine::RectTransform* r = go ? engine::RectOf(go) : nullptr;
        Box b;
        if (!r) return b;
        for (const auto& c : r->GetWorldCorners()) {
            b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y);
            b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
        }
        return b;
    }

    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }

    static inline engine::AssetDatabase db;
    static inline engine::PrefabLibrary prefabs;
    static inline bool loaded = false;
    std::unique_ptr<engine::Runtime> runtime;
    engine::UiSystem* ui = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;
};

// Portrait with the mouse, landscape with a finger: the menu fits, its buttons are large enough to hit, a
// step is claimed through the reward pop-up, and the close button closes it.
TEST_F(ControlPanelContent, TheMenuFitsBothOrientationsAndAStepIsClaimedByMouseOrTouch) {
    struct Case {
        Vector2 screen;
        int pointer;
    };
    for (const Case c : {Case{{540, 960}, 0}, Case{{1280, 720}, 1}}) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        SetUp();
        prefs().SetInt("questPanelOpenned0", 1);  // its first guardian was called already
        prefs().SetInt("Intro", 1);  // past the first launch's intro and tutorial
        prefs().SetInt("TutoStep", 17);
        for (const char* pack : {"starterPack", "limitedPack", "premiumOffer"})  // no pack offer over the menu
            prefs().SetInt(std::string("IAP_BOUGHT") + pack, 1);
        Build(c.screen);
        ASSERT_NE(PortalManager::Instance(), nullptr);
        ASSERT_EQ(PortalManager::Instance()->portalActivators.size(), 5u) << "five terminals";
        ResourcesManager::Instance()->AddRessources(ResourceType::gears, 1);
        UIManager::Instance()->ActivateControlPanelMenu(true, 0);
        Run(0.6f);
        ASSERT_TRUE(driver->Find(kMenu) && driver->Find(kMenu)->activeInHierarchy());
        const Box panel = ScreenBox(std::string(kMenu) + "/Panel");
        EXPECT_GE(panel.x0, 0);
        EXPECT_GE(panel.y0, 0);
        EXPECT_LE(panel.x1, c.screen.x);
        EXPECT_LE(panel.y1, c.screen.y);
        const float unit = std::min(c.screen.x / 540, c.screen.y / 960);
        const std::string claim = std::string(kMenu) + "/Panel/Viewport/Rows/Step0/Claim";
        const Box button = ScreenBox(claim);
        EXPECT_GE(std::min(button.x1 - button.x0, button.y1 - button.y0), 44 * unit) << "too small to press";
        const engine::GameObject* title = driver->Find(std::string(kMenu) + "/Panel/Viewport/Rows/Step0/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetComponent<engine::Text>()->text(), Localization::GetText("CONTROL_PANEL_7"));
        EXPECT_EQ(ScreenBox(std::string(kMenu) + "/Panel/Viewport/Rows/Step1/Lock").x1 > 0, true);

        ASSERT_TRUE(Press(claim, c.pointer));
        Run(0.5f);
        ASSERT_TRUE(Press("UIHub/PopUpRewardCanvas/PopUpReward/Card/CollectButton", c.pointer));
        Run(1.0f);
        EXPECT_EQ(prefs().GetInt("questPanelCompleted00", 0), 1);
        EXPECT_EQ(prefs().GetInt("questPanelCompleted0", 0), 1);
        EXPECT_EQ(ResourcesManager::Instance()->data->AvailableAmount(ResourceType::gears), 0);

        UIManager::Instance()->ActivateControlPanelMenu(true, 0);
        Run(0.6f);
        ASSERT_TRUE(Press(std::string(kMenu) + "/Panel/CloseButton", c.pointer));
        Run(0.2f);
        EXPECT_FALSE(driver->Find(kMenu)->activeInHierarchy());
        TearDown();
    }
}

// Every terminal of every world can be repaired in play: its number fits the panel's keys and every row pays
// for it, each of its repair steps has a guardian, and each guardian drops the gear the next claim takes.
TEST_F(ControlPanelContent, EveryTerminalsStepsArePaidForByTheGearsItsGuardiansDrop) {
    Build({540, 960});
    const auto terminals = runtime->FindObjectsOfType<PortalActivator>(true);
    ASSERT_EQ(terminals.size(), 10u) << "the Earth's ring and the Ocean's";
    const auto rows = runtime->FindObjectsOfType<ControlPanelPropertyPanel>(true);
    ASSERT_FALSE(rows.empty());
    std::set<int> numbers;
    for (const PortalActivator* t : terminals) {
        SCOPED_TRACE(t->name());
        const int i = t->activatorIndex;
        EXPECT_TRUE(numbers.insert(i).second) << "two terminals share the number " << i;
        EXPECT_TRUE(i >= 0 && i < 10) << "outside the single-digit keys";
        for (const ControlPanelPropertyPanel* row : rows)
            EXPECT_GT(row->ressourceGiven.size(), static_cast<size_t>(i)) << row->name() << " pays nothing here";
        EXPECT_GE(t->ennemiSpawnDatas.size(), rows.size()) << "a claim without a guardian to give its gear";
        const RatSpawner* spawner = t->GetComponent<RatSpawner>();
        ASSERT_TRUE(spawner && !spawner->rats.empty());
        engine::GameObject* guardian = prefabs.TemplateOf(spawner->rats[0].ratPrefab, &db);
        ASSERT_NE(guardian, nullptr) << spawner->rats[0].ratPrefab;
        const RatAi* rat = guardian->GetComponent<RatAi>();
        ASSERT_NE(rat, nullptr);
        int gears = 0;
        for (const Drops& d : rat->dropResources)
            if (d.category == ResourceType::gears && prefabs.Find(d.prefab)) gears += d.amount;
        EXPECT_EQ(gears, 1) << spawner->rats[0].ratPrefab;
    }
}

}  // namespace
