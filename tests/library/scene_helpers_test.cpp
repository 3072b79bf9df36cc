/*
 * Tests the library's scene components one by one against the fakes: the magnet, the gravity
 * modifier, the lamp cycler and the canvas helper. A test creates the object, sets public fields
 * before the first step so that start-up sees them, then steps fixed times and reads the fake
 * components or the object's state. The canvas tests also drive the fake screen and reset the
 * helper's static state, since it is shared between tests. The last test builds the four
 * components from JSON to check that their names and fields are registered.
 */
#include "engine/content/SceneBuilder.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "library/RegisterLibrary.h"
#include "library/helpers/CanvasHelper.h"
#include "library/tools/lights/LightParameter.h"
#include "library/tools/physics/GravityModifier.h"
#include "library/tools/physics/Magnet.h"
#include "tests/library/LibraryFixture.h"

using namespace library_test;
using TolvaneLibrary::Core::ScreenOrientation;
using TolvaneLibrary::Helpers::CanvasHelper;
using TolvaneLibrary::Tools::Lights::LightParameter;
using TolvaneLibrary::Tools::Physics::GravityModifier;
using TolvaneLibrary::Tools::Physics::Magnet;

namespace {

// Masks select a layer by its bit, so this one is 1 << 9 = 512, the mask used in the JSON at the
// end.
constexpr int kPickupLayer = 9;

class MagnetTest : public LibraryTest {
protected:
    engine::GameObject* Pickup(const Vector3& at) {
        engine::GameObject* go = rt.CreateGameObject("pickup");
        go->SetLayer(kPickupLayer);
        go->transform()->SetPosition(at);
        return go;
    }
    // The mask is set before any frame runs, because the magnet gathers its items when it starts.
    Magnet* MakeMagnet(int mask) {
        engine::GameObject* go = rt.CreateGameObject("magnet");
        Magnet* m = go->AddComponent<Magnet>();
        m->SetLayerMask(mask);
        return m;
    }
};

TEST_F(MagnetTest, PullAcceleratesEveryFrameInRange) {
    engine::GameObject* coin = Pickup(Vector3(4, 0, 0));
    Magnet* magnet = MakeMagnet(1 << kPickupLayer);
    magnet->SetEnableMagnet(true);
    rt.Step(0.02f);  // start and first pull
    float distance = 4;
    // Each frame removes dt * speed of the remaining distance, then the speed grows by 0.1. So 4
    // becomes 4 * (1 - 0.06) = 3.76, then 3.76 * (1 - 0.062) = 3.52688.
    for (float speed : {3.0f, 3.1f, 3.2f, 3.3f}) {
        // The first pull already happened in the step above, so the round for speed 3 only checks
        // it.
        if (speed > 3.0f) rt.Step(0.02f);
        const float expected = distance * (1 - 0.02f * speed);
        EXPECT_NEAR(coin->transform()->position().x, expected, 1e-4f) << speed;
        distance = expected;
    }
    // After four pulls the stored speed is the one for the fifth: 3 + 4 * 0.1.
    EXPECT_NEAR(magnet->m_listItems.front().speed, 3.4f, 1e-5f);
}

TEST_F(MagnetTest, LeavesItemsOutOfRangeAndCollectsThoseThatArrive) {
    engine::GameObject* far = Pickup(Vector3(0, 0, 6));
    // At 0.05 from the magnet this one already counts as arrived, so it is destroyed and not
    // pulled any further.
    engine::GameObject* near = Pickup(Vector3(0.05f, 0, 0));
    engine::GameObject* otherLayer = rt.CreateGameObject("scenery");
    otherLayer->transform()->SetPosition(Vector3(1, 0, 0));
    Magnet* magnet = MakeMagnet(1 << kPickupLayer);
    magnet->SetEnableMagnet(true);
    // A handle can still be asked after its object is destroyed, where the raw pointer would
    // dangle.
    const engine::Handle<engine::GameObject> nearHandle(near);
    rt.Run(2, 0.02f);
    EXPECT_FALSE(nearHandle);
    EXPECT_EQ(far->transform()->position(), Vector3(0, 0, 6));
    EXPECT_EQ(otherLayer->transform()->position(), Vector3(1, 0, 0));
    // The far item stays listed although it is out of range, so it could be pulled if it came
    // closer. The collected one is gone from the list.
    EXPECT_EQ(magnet->m_listItems.size(), 1u);
}

TEST_F(MagnetTest, DisabledMagnetAndObjectsMadeAfterStartAreLeftAlone) {
    Magnet* magnet = MakeMagnet(1 << kPickupLayer);
    // The magnet starts in this step and lists what exists now; the pickup made next is on the
    // right layer and in range, yet is never listed.
    rt.Step(0.02f);
    engine::GameObject* late = Pickup(Vector3(1, 0, 0));
    magnet->SetEnableMagnet(true);
    rt.Run(3, 0.02f);
    EXPECT_EQ(late->transform()->position(), Vector3(1, 0, 0));
}

TEST_F(MagnetTest, MagnetOnAListedLayerCollectsItself) {
    // A mask of -1 has all bits set, so the magnet's own layer is included. Its distance to itself
    // is 0, which counts as arrived.
    Magnet* magnet = MakeMagnet(-1);
    magnet->SetEnableMagnet(true);
    const engine::Handle<engine::GameObject> self(magnet->gameObject());
    rt.Step(0.02f);
    EXPECT_FALSE(self);
}

TEST_F(MagnetTest, ItemDestroyedElsewhereIsDropped) {
    engine::GameObject* coin = Pickup(Vector3(3, 0, 0));
    Magnet* magnet = MakeMagnet(1 << kPickupLayer);
    magnet->SetEnableMagnet(true);
    // The coin has to be listed and pulled once before it is destroyed, or there would be no stale
    // entry to drop.
    rt.Step(0.02f);
    engine::Destroy(coin);
    rt.Run(2, 0.02f);
    EXPECT_TRUE(magnet->m_listItems.empty());
    EXPECT_EQ(ErrorCount(), 0);
}

class GravityModifierTest : public LibraryTest {};

TEST_F(GravityModifierTest, FloatingCancelsGravityOtherwiseUsesTheFactor) {
    struct Case {
        bool floating;
        float factor;
        float expected;
    };
    // The fake gravity is -9.81 on y, so floating needs +9.81 to cancel it. Without floating, the
    // factor becomes the y force as it stands, sign included.
    for (const Case c : {Case{true, 0, 9.81f}, Case{false, -20, -20}}) {
        engine::GameObject* go = rt.CreateGameObject("body");
        FakeConstantForce* force = go->AddComponent<FakeConstantForce>();
        GravityModifier* g = go->AddComponent<GravityModifier>();
        g->isFloating = c.floating;
        g->gravityFactor = c.factor;
        rt.Step(0.02f);
        EXPECT_EQ(force->relativeForce, Vector3(0, c.expected, 0));
    }
}

// Without a test binding the library reads the running physics world's gravity.
TEST_F(GravityModifierTest, FloatingReadsThePhysicsWorldsGravity) {
    engine::PhysicsSystem::Of(rt);
    engine::Physics::SetGravity(Vector3(0, -20, 0));
    // Just the gravity source goes back to the default; the force is still written to a fake. The
    // fixture's destructor restores the whole table, so this needs no undoing.
    TolvaneLibrary::Core::Bindings().gravity = bindings.Defaults().gravity;
    engine::GameObject* go = rt.CreateGameObject("balloon");
    FakeConstantForce* force = go->AddComponent<FakeConstantForce>();
    go->AddComponent<GravityModifier>()->isFloating = true;
    rt.Step(0.02f);
    EXPECT_EQ(force->relativeForce, Vector3(0, 20, 0));
}

TEST_F(GravityModifierTest, WithoutAConstantForceItLogsAndDoesNothing) {
    // The component is added alone on purpose: with no force to find, it must report that once and
    // leave the frame undisturbed.
    rt.CreateGameObject("body")->AddComponent<GravityModifier>();
    rt.Step(0.02f);
    EXPECT_EQ(logs.Count("needs a constant-force component"), 1);
}

class LightParameterTest : public LibraryTest {
protected:
    FakeLight* light = nullptr;
    // Also points the light member at the new lamp's light, so after a second call the earlier
    // light is no longer reachable through it.
    LightParameter* MakeLamp() {
        engine::GameObject* go = rt.CreateGameObject("lamp");
        light = go->AddComponent<FakeLight>();
        return go->AddComponent<LightParameter>();
    }
};

TEST_F(LightParameterTest, SelectedFirstWithTwoColoursCyclesThroughThree) {
    const Color own{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    LightParameter* lamp = MakeLamp();
    light->color = own;
    lamp->selectedIsFirst = true;
    lamp->modifyColor = true;
    // The light's own red is put in front of these, giving the cycle red, green, blue and back to
    // red; that is why the list ends with three entries.
    lamp->colors = {green, blue};
    lamp->timeColor = 0.5f;
    // Each step: A at a full clock, half way, then B when the clock has run out; 0.5 s plus a frame.
    std::vector<Color> seen;
    for (int i = 0; i < 12; ++i) {
        rt.Step(0.25f);
        seen.push_back(light->color);
    }
    // The blends are written from the target back to the start, matching a clock that runs down
    // from full. The comparison is exact, so they use the same lerp function.
    const Color half1 = Color::LerpUnclamped(green, own, 0.5f);
    const Color half2 = Color::LerpUnclamped(blue, green, 0.5f);
    const Color half3 = Color::LerpUnclamped(own, blue, 0.5f);
    // A pair takes three frames (start, half, end), so each end colour shows twice in a row: once
    // as the end and once as the start of the next pair. Twelve frames cover the three pairs and
    // the first one again.
    const std::vector<Color> expected{own, half1, green, green, half2, blue, blue, half3, own, own, half1, green};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(lamp->colors.size(), 3u);
}

TEST_F(LightParameterTest, IntensityAndRangeCycleWithoutTheOwnValue) {
    LightParameter* lamp = MakeLamp();
    // A value outside the list, so the first check proves that the light's own intensity is
    // replaced and not blended in.
    light->intensity = 7;
    lamp->modifyIntensity = true;
    lamp->intensities = {1, 3};
    lamp->timeIntensity = 0.5f;
    lamp->modifyRange = true;
    lamp->ranges = {10, 20, 30};
    // One frame uses up the whole range time, so the range goes from start to end with no value
    // between, while the intensity is still half way at 2.
    lamp->timeRange = 0.25f;
    rt.Step(0.25f);
    EXPECT_EQ(light->intensity, 1.0f);  // takes the list's first value
    EXPECT_EQ(light->range, 10.0f);
    rt.Step(0.25f);
    EXPECT_EQ(light->intensity, 2.0f);
    EXPECT_EQ(light->range, 20.0f);
    rt.Step(0.25f);
    EXPECT_EQ(light->range, 20.0f);  // the next pair, starting at its A
    rt.Step(0.25f);
    EXPECT_EQ(light->range, 30.0f);
}

// A cycle needs two values, and selectedIsFirst adds the light's own as one of them. So an empty
// list gives the "none" message without it and the "only one" message with it.
TEST_F(LightParameterTest, TooShortListsLogTheLampsLineAndLeaveTheLightAlone) {
    struct Case {
        bool selectedIsFirst;
        int which;  // 0 colour, 1 intensity, 2 range
        size_t count;
        const char* message;
    };
    const Case cases[] = {
        {false, 0, 1, ") : Une seule couleur est sélectionnée"},
        {false, 0, 0, ") : Aucune couleur sélectionnée"},
        {true, 0, 0, ") : Une seule couleur est sélectionnée"},
        {false, 1, 1, ") : Une seule intensité est sélectionnée"},
        {false, 1, 0, ") : Aucune intensité sélectionnée"},
        {false, 2, 1, ") : Une seule range est sélectionnée"},
        {true, 2, 0, ") : Une seule range est sélectionnée"},
        {false, 2, 0, ") : Aucune range sélectionnée"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Lamps from earlier rounds stay in the runtime, but their modify flags are off by then,
        // so the count below covers this round alone.
        logs.Clear();
        LightParameter* lamp = MakeLamp();
        lamp->gameObject()->SetName("Lampe1");
        lamp->selectedIsFirst = c.selectedIsFirst;
        const Color beforeColor = light->color;
        const float beforeIntensity = light->intensity, beforeRange = light->range;
        switch (c.which) {
            case 0:
                lamp->modifyColor = true;
                lamp->colors.assign(c.count, Color{0, 0, 0, 1});
                break;
            case 1:
                lamp->modifyIntensity = true;
                lamp->intensities.assign(c.count, 5.0f);
                break;
            default:
                lamp->modifyRange = true;
                lamp->ranges.assign(c.count, 5.0f);
                break;
        }
        rt.Run(3, 0.25f);
        // Three frames but one message: the lamp switches its modify flag off after logging, which
        // the last check of the loop confirms.
        EXPECT_EQ(logs.Count(std::string("Lampe (Lampe1") + c.message), 1);
        EXPECT_EQ(light->color, beforeColor);
        EXPECT_EQ(light->intensity, beforeIntensity);
        EXPECT_EQ(light->range, beforeRange);
        EXPECT_FALSE(lamp->modifyColor || lamp->modifyIntensity || lamp->modifyRange);
    }
}

TEST_F(LightParameterTest, ZeroStepTimeSwitchesWithoutBlendingToNaN) {
    LightParameter* lamp = MakeLamp();
    lamp->modifyIntensity = true;
    lamp->intensities = {1, 3};
    // A blend position is time divided by duration, and 0 / 0 would be NaN. The test asks just for
    // a real number, not for a particular value in a given frame.
    lamp->timeIntensity = 0;
    for (int i = 0; i < 4; ++i) {
        rt.Step(0.02f);
        EXPECT_FALSE(std::isnan(light->intensity));
    }
}

class CanvasHelperTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The helper keeps its screen values and events in statics, so leftovers from another test
        // would hide a first change or call dead subscribers.
        CanvasHelper::screenChangeVarsInitialized = false;
        CanvasHelper::onOrientationChange.Clear();
        CanvasHelper::onResolutionChange.Clear();
        bindings.screen.mobilePlatform = true;
        bindings.screen.orientation = ScreenOrientation::Portrait;
        bindings.screen.resolution = Vector2(1080, 1920);
        // The safe area runs from y 60 to 1860 of 1920, leaving 60 pixels free at both ends.
        bindings.screen.safeArea = {Vector2(0, 60), Vector2(1080, 1800)};
    }

    FakeRect* safeArea = nullptr;
    // With withSafeArea false, safeArea keeps pointing at the child of an earlier canvas, or stays
    // null if there was none.
    CanvasHelper* MakeCanvas(bool withSafeArea = true) {
        engine::GameObject* go = rt.CreateGameObjectForBuild("canvas");
        go->AddComponent<FakeCanvas>();
        go->AddComponent<FakeRect>()->size = Vector2(1080, 1920);
        if (withSafeArea) {
            engine::GameObject* child = rt.CreateGameObjectForBuild("SafeArea", go->transform());
            safeArea = child->AddComponent<FakeRect>();
            safeArea->size = Vector2(1080, 1800);
        }
        // The helper is added after the child and the build ended last, so it finds a complete
        // canvas when it wakes.
        CanvasHelper* helper = go->AddComponent<CanvasHelper>();
        go->EndBuild();
        return helper;
    }
};

TEST_F(CanvasHelperTest, FitsTheSafeAreaChildAtStart) {
    MakeCanvas();
    rt.Step(0.02f);
    // Anchors are fractions of the canvas pixel size: 60 / 1920 = 0.03125 at the bottom and (60 +
    // 1800) / 1920 = 0.96875 at the top.
    EXPECT_EQ(safeArea->anchorMin, Vector2(0, 60.0f / 1920));
    EXPECT_EQ(safeArea->anchorMax, Vector2(1, 1860.0f / 1920));
    EXPECT_EQ(CanvasHelper::GetCanvasSize(), Vector2(1080, 1920));
    EXPECT_EQ(CanvasHelper::GetSafeAreaSize(), Vector2(1080, 1800));
}

TEST_F(CanvasHelperTest, SafeAreaThatOnlyMovesIsNotReapplied) {
    MakeCanvas();
    rt.Step(0.02f);
    const Vector2 min = safeArea->anchorMin;
    // The helper watches the size of the safe area and not its position, so this move alone leaves
    // the anchors as they were.
    bindings.screen.safeArea.position = Vector2(0, 100);
    rt.Run(2, 0.02f);
    EXPECT_EQ(safeArea->anchorMin, min);
    bindings.screen.safeArea.size = Vector2(1080, 1700);
    rt.Step(0.02f);
    // The size change triggers a new fit, which also picks up the earlier move: the bottom is 100
    // / 1920 and the top (100 + 1700) / 1920.
    EXPECT_EQ(safeArea->anchorMin, Vector2(0, 100.0f / 1920));
    EXPECT_EQ(safeArea->anchorMax, Vector2(1, 1800.0f / 1920));
}

TEST_F(CanvasHelperTest, OrientationChangeOnMobileRaisesItsEvent) {
    MakeCanvas();
    MakeCanvas(false);  // only the first helper watches: one event per change
    int raised = 0;
    CanvasHelper::onOrientationChange.Subscribe([&] { ++raised; });
    rt.Step(0.02f);
    // Orientation and resolution change together, as on a turned device, and must still raise a
    // single orientation event.
    bindings.screen.orientation = ScreenOrientation::LandscapeLeft;
    bindings.screen.resolution = Vector2(1920, 1080);
    rt.Run(2, 0.02f);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(CanvasHelper::isLandscape);
    EXPECT_EQ(CanvasHelper::lastResolution, Vector2(1920, 1080));
}

TEST_F(CanvasHelperTest, ResolutionChangeOnDesktopRaisesItsEvent) {
    bindings.screen.mobilePlatform = false;
    MakeCanvas();
    int raised = 0;
    CanvasHelper::onResolutionChange.Subscribe([&] { ++raised; });
    // The first step records the starting resolution, so it raises nothing; a change is measured
    // against that record.
    rt.Step(0.02f);
    EXPECT_EQ(raised, 0);
    bindings.screen.resolution = Vector2(1920, 1080);
    rt.Run(2, 0.02f);
    EXPECT_EQ(raised, 1);
    // The fake orientation is still Portrait here, so on desktop the landscape flag must come from
    // the width and height.
    EXPECT_TRUE(CanvasHelper::isLandscape);
}

TEST_F(CanvasHelperTest, DestroyedHelpersLeaveTheListAndTheNextOneWatches) {
    CanvasHelper* first = MakeCanvas(false);
    MakeCanvas();
    // The first helper made is the one that watches, so destroying it checks that the role passes
    // to the next in the list.
    engine::Destroy(first->gameObject());
    rt.Step(0.02f);
    ASSERT_EQ(CanvasHelper::helpers.size(), 1u);
    EXPECT_EQ(CanvasHelper::GetSafeAreaSize(), Vector2(1080, 1800));
    bindings.screen.safeArea.size = Vector2(1000, 1000);
    rt.Step(0.02f);
    // The safe area still starts at y 60, so its top is (60 + 1000) / 1920, while the width gives
    // 1000 / 1080.
    EXPECT_EQ(safeArea->anchorMax, Vector2(1000.0f / 1080, 1060.0f / 1920));
}

TEST_F(CanvasHelperTest, ZeroSizedCanvasLeavesTheAnchorsAlone) {
    MakeCanvas();
    rt.Step(0.02f);
    const Vector2 before = safeArea->anchorMax;
    for (const auto& o : rt.Objects())
        if (auto* c = o->GetComponent<FakeCanvas>()) c->pixelSize = Vector2(0);
    // Changing the safe area's size makes the helper try a new fit; without it the anchors would
    // stay put for the wrong reason.
    bindings.screen.safeArea.size = Vector2(10, 10);
    rt.Step(0.02f);
    EXPECT_EQ(safeArea->anchorMax, before);
}

// The helpers are placed by scenes: each is made by name with its fields from content.
TEST_F(LibraryTest, SceneHelpersArePlaceableFromContent) {
    // The builder looks components up by type name, so registration has to come before Build.
    TolvaneLibrary::RegisterLibraryComponents();
    engine::SceneBuilder builder(rt, nullptr, nullptr);
    const auto roots = builder.Build(engine::Json::parse(R"([
        {"name": "Magnet", "components": [{"type": "Magnet", "fields": {"m_LayerMask": 512, "m_enableMagnet": true,
            "distanceToMagnet": 8, "distanceToDestroy": 0.5, "speedIncreaseMagnet": 0.2}}]},
        {"name": "Float", "components": [{"type": "GravityModifier", "fields": {"isFloating": true}}]},
        {"name": "Lamp", "components": [{"type": "LightParameter", "fields": {"modifyColor": true,
            "colors": [{"r": 1, "g": 0, "b": 0, "a": 1}, {"r": 0, "g": 0, "b": 1, "a": 1}], "timeColor": 2}}]},
        {"name": "Canvas", "components": [{"type": "CanvasHelper"}]}])"),
                                     nullptr, "helpers.json");
    ASSERT_TRUE(builder.Ok()) << builder.Errors().front();
    // Build leaves the roots under construction, and they are finished here once the result is
    // known to be good. No frame is stepped, so the fields are checked before any Update can
    // change them.
    for (auto* r : roots) r->EndBuild();
    const Magnet* magnet = roots[0]->GetComponent<Magnet>();
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->layerMask(), 512);
    EXPECT_TRUE(magnet->enableMagnet());
    EXPECT_EQ(magnet->distanceToMagnet, 8.0f);
    EXPECT_EQ(magnet->speedIncreaseMagnet, 0.2f);
    EXPECT_TRUE(roots[1]->GetComponent<GravityModifier>()->isFloating);
    const LightParameter* lamp = roots[2]->GetComponent<LightParameter>();
    ASSERT_EQ(lamp->colors.size(), 2u);
    EXPECT_EQ(lamp->colors[1], (Color{0, 0, 1, 1}));
    EXPECT_EQ(lamp->timeColor, 2.0f);
    EXPECT_NE(roots[3]->GetComponent<CanvasHelper>(), nullptr);
}

}  // namespace
