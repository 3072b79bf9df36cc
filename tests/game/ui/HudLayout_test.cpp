/*
 * Builds the HUD prefabs of the real content on six screen sizes and checks the resulting
 * rectangles. The content is loaded once for the suite, while each screen size gets a new runtime
 * and UI system, so no layout carries over. For each size the screen is set first, the prefabs are
 * built and stepped, and the corners of each widget are reduced to an upright box in pixels. Those
 * boxes are then compared with the screen and with each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"

namespace {

using engine::Vector2;

struct Box {
    float x0, y0, x1, y1;
};

// The head-up display of the content (level panel, counters, vitals and minimap) laid out on screens
// of both orientations.
class HudLayoutTest : public ::testing::Test {
protected:
    // A failed load returns before loaded is set, and SetUp then fails each test with it instead
    // of running on half-read content.
    static void SetUpTestSuite() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT)) << db.Errors().front();
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        loaded = true;
    }

    // Also called by the test itself before each screen size. The UI system is tied to one
    // runtime, so the pointer has to be taken again whenever the runtime is replaced.
    void SetUp() override {
        ASSERT_TRUE(loaded);
        rt = std::make_unique<engine::Runtime>();
        ui = &engine::UiSystem::Ensure(*rt);
    }

    // Builds the HUD prefabs on a screen of the given size and lays them out.
    void Build(Vector2 screen) {
        // The size is set before the build so the widgets are laid out for it from the first step;
        // EndBuild completes each root before that step.
        ui->SetScreenSize(screen);
        engine::SceneBuilder b(*rt, &db, &prefabs);
        for (engine::GameObject* r :
             b.Build(engine::Json::parse(R"([{"prefab": "hud", "id": "hud"}, {"prefab": "hudResources", "id": "hudResources"},
                                     {"prefab": "vitalsHud", "id": "vitalsHud"}, {"prefab": "skillsHud", "id": "skillsHud"},
                                     {"prefab": "uiHub", "id": "uiHub"},
                                     {"prefab": "shopHud", "id": "shopHud"}])"),
                     nullptr, "test"))
            r->EndBuild();
        ASSERT_TRUE(b.Ok()) << b.Errors().front();
        rt->Step(0.02f);
    }

    engine::GameObject* Find(const std::string& id) const {
        for (const auto& o : rt->Objects())
            if (o->ContentId() == id) return o.get();
        return nullptr;
    }

    // The widget's rectangle in screen pixels.
    Box ScreenBox(const std::string& id) const {
        const engine::GameObject* go = Find(id);
        EXPECT_NE(go, nullptr) << id;
        const engine::RectTransform* r = go ? engine::RectOf(go) : nullptr;
        // A missing widget gives an empty box, which also fails the test's height check.
        if (!r) return {0, 0, 0, 0};
        // Starts inside out, so the first corner replaces all four values.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& c : r->GetWorldCorners()) {
            b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y);
            b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
        }
        return b;
    }

    static inline engine::AssetDatabase db;
    static inline engine::PrefabLibrary prefabs;
    static inline bool loaded = false;
    std::unique_ptr<engine::Runtime> rt;
    engine::UiSystem* ui = nullptr;
};

// Every piece stays on the screen, keeps a readable size and overlaps no other, from a small phone in
// portrait to a wide window in landscape.
TEST_F(HudLayoutTest, PiecesFitTheScreenWithoutOverlapInBothOrientations) {
    const std::vector<std::string> pieces{"levelPanel", "hudCounters", "upgradeButton", "healthBar", "shieldBar",
                                          "miniMap", "skillQuestButton", "shopButton"};
    for (const Vector2 screen : {Vector2(540, 960), Vector2(1080, 1920), Vector2(720, 1600), Vector2(960, 540),
                                 Vector2(1920, 1080), Vector2(2400, 1080)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        SetUp();
        Build(screen);
        Find("skillQuestButton")->SetActive(true);  // shown once the Skill item is owned
        rt->Step(0.02f);
        std::vector<Box> boxes;
        for (const std::string& id : pieces) {
            const Box b = ScreenBox(id);
            EXPECT_GE(b.x0, 0) << id;
            EXPECT_GE(b.y0, 0) << id;
            EXPECT_LE(b.x1, screen.x) << id;
            EXPECT_LE(b.y1, screen.y) << id;
            // The limit is 12 pixels on a 960 high screen and grows with the height: 24 at 1920,
            // 6.75 at 540.
            EXPECT_GE(b.y1 - b.y0, screen.y / 960 * 12) << id << " too small to read";
            boxes.push_back(b);
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                // Two boxes are apart when one ends before the other begins on either axis; edges
                // that just touch count as apart.
                const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
                EXPECT_TRUE(apart) << pieces[i] << " overlaps " << pieces[j];
            }
    }
}

}  // namespace
