/*
 * Runs the library against the engine's real components, to check the bindings it installs by
 * itself and not the fakes. The base fixture still swaps the fakes in first; SetUp then puts the
 * saved defaults back before a test body creates anything. Interface tests add a UI system with a
 * known screen size and build a canvas with widgets under it, while the others need just the
 * runtime. Each test sets up objects, steps fixed frame times and compares engine state with
 * values worked out from those times.
 */
#include "engine/scene/physics/ConstantForce.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/Material.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "library/core/TolvaneTools.h"
#include "library/helpers/CanvasHelper.h"
#include "library/tools/lights/LightParameter.h"
#include "library/tools/physics/GravityModifier.h"
#include "tests/library/LibraryFixture.h"

using namespace library_test;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

// The library's own bindings to the engine's components, without the test stand-ins.
class EngineBindingsTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The fakes went in when the fixture was constructed, so the defaults can only be restored
        // afterwards. The fixture's destructor later writes the same saved table again, which
        // changes nothing.
        TolvaneLibrary::Core::Bindings() = bindings.Defaults();
    }
};

class EngineInterfaceTest : public EngineBindingsTest {
protected:
    engine::UiSystem* ui = nullptr;
    engine::GameObject* canvas = nullptr;

    void SetUp() override {
        EngineBindingsTest::SetUp();
        // This state is static and outlives a test, so a previous test's screen values and
        // subscribers would otherwise leak into this one.
        TolvaneLibrary::Helpers::CanvasHelper::screenChangeVarsInitialized = false;
        TolvaneLibrary::Helpers::CanvasHelper::onResolutionChange.Clear();
        // The runtime takes ownership; the raw pointer is kept to change the screen size later and
        // is valid as long as the runtime.
        ui = rt.AddSystem(std::make_unique<engine::UiSystem>(rt));
        ui->SetScreenSize(Vector2(800, 600));
    }

    // Returns the canvas still under construction, so a test can add children and helpers first.
    // The caller must finish with EndBuild.
    engine::GameObject* MakeCanvas() {
        canvas = rt.CreateGameObjectForBuild("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        return canvas;
    }

    engine::GameObject* Widget(const char* name, engine::GameObject* parent) {
        engine::GameObject* go = rt.CreateGameObject(name, parent->transform());
        go->AddComponent<engine::RectTransform>();
        return go;
    }
};

TEST_F(EngineInterfaceTest, PanelSlidesAndArrowTurnsOnTheEnginesRectangles) {
    MakeCanvas()->EndBuild();
    engine::GameObject* panel = Widget("panel", canvas);
    engine::GameObject* arrow = Widget("arrow", panel);
    StepCalling(0.125f, [&] {
        TolvaneTools::PositionUI(panel->transform(), Vector2(0, 200), 0.25f);
        TolvaneTools::EulerUI(arrow->GetComponent<engine::RectTransform>(), 90, 0.25f);
    });
    // With the starting frame this makes 0.375 s, one frame more than the 0.25 s tweens need, so
    // the end values must also hold once reached.
    rt.Run(2, 0.125f);
    EXPECT_EQ(panel->GetComponent<engine::RectTransform>()->anchoredPosition(), Vector2(0, 200));
    EXPECT_NEAR(arrow->transform()->localEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(EngineInterfaceTest, FadeWritesTheImageElseTheText) {
    MakeCanvas()->EndBuild();
    // The label has a text and no image, which is what sends the fade to the text. The red channel
    // must survive, as only the alpha is tweened.
    engine::GameObject* label = Widget("label", canvas);
    auto* text = label->AddComponent<engine::Text>();
    text->color = Color{1, 0, 0, 1};
    StepCalling(0.125f, [&] { TolvaneTools::OpacityImageUI(label->transform(), 0, 0.25f); });
    rt.Run(2, 0.125f);
    EXPECT_EQ(text->color, (Color{1, 0, 0, 0}));
}

TEST_F(EngineInterfaceTest, CanvasHelperFitsTheScreenAndHearsResolutionChanges) {
    using TolvaneLibrary::Helpers::CanvasHelper;
    MakeCanvas();
    engine::GameObject* safe = rt.CreateGameObjectForBuild("SafeArea", canvas->transform());
    auto* safeRect = safe->AddComponent<engine::RectTransform>();
    canvas->AddComponent<CanvasHelper>();
    // The helper wakes after its SafeArea child is in place, because the build ends last.
    canvas->EndBuild();
    int changes = 0;
    CanvasHelper::onResolutionChange.Subscribe([&] { ++changes; });
    rt.Step(0.02f);
    EXPECT_EQ(safeRect->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(safeRect->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(CanvasHelper::GetCanvasSize(), Vector2(800, 600));
    ui->SetScreenSize(Vector2(600, 800));
    rt.Run(2, 0.02f);
    // The subscription was made before the first step, so a count of one also rules out an extra
    // event from the initial fit.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(CanvasHelper::isLandscape);
}

TEST_F(EngineBindingsTest, ColorMaterialTweensTheRenderersOwnMaterial) {
    engine::GameObject* go = rt.CreateGameObject("crate");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->color = Color{0, 0, 0, 1};
    auto shared = std::make_unique<engine::Material>();
    shared->color = Color{0, 0, 0, 1};
    renderer->SetSharedMaterial(shared.get());
    StepCalling(0.25f, [&] { TolvaneTools::ColorMaterial(go->transform(), Color{1, 1, 1, 1}, 0.5f); });
    // The tween already advances in the frame that starts it: 0.25 s of 0.5 s takes black half way
    // to white, 0.5.
    EXPECT_FLOAT_EQ(renderer->DrawColor().r, 0.5f);
    rt.Run(2, 0.25f);
    EXPECT_EQ(renderer->DrawColor(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(shared->color, (Color{0, 0, 0, 1}));  // others sharing it are untouched
}

TEST_F(EngineBindingsTest, LightParameterDrivesTheEnginesLight) {
    engine::GameObject* go = rt.CreateGameObject("lamp");
    auto* light = go->AddComponent<engine::Light>();
    auto* lamp = go->AddComponent<TolvaneLibrary::Tools::Lights::LightParameter>();
    lamp->modifyRange = true;
    lamp->ranges = {4, 8};
    lamp->timeRange = 0.5f;
    rt.Step(0.25f);
    // The first frame shows the start of the pair; the second is 0.25 s into 0.5 s, so 4 + (8 - 4)
    // * 0.5 = 6.
    EXPECT_EQ(light->range, 4.0f);
    rt.Step(0.25f);
    EXPECT_EQ(light->range, 6.0f);
}

// A floating body's constant force cancels the world's gravity: it keeps its height.
TEST_F(EngineBindingsTest, FloatingBodyHoversAgainstGravity) {
    engine::PhysicsSystem::Of(rt);
    struct Case {
        bool floating;
        float factor;
    };
    float x = 0;
    // The factor is a force added on top of gravity: 0 leaves a plain fall and -9.81 doubles it.
    // Spacing the bodies 10 apart keeps them from touching.
    for (const Case c : {Case{true, 0}, Case{false, 0}, Case{false, -9.81f}}) {
        engine::GameObject* go = rt.CreateGameObject("body");
        go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::ConstantForce>();
        auto* g = go->AddComponent<TolvaneLibrary::Tools::Physics::GravityModifier>();
        g->isFloating = c.floating;
        g->gravityFactor = c.factor;
        go->transform()->SetPosition(Vector3(x += 10, 0, 0));
    }
    // One second in all: a plain fall covers about 4.9 units and a doubled one about 9.8, so the
    // limits below leave room for integration error.
    rt.Run(50, 0.02f);
    std::vector<float> ys;
    // The checks index by case, so they rely on the runtime listing objects in the order they were
    // created.
    for (const auto& o : rt.Objects())
        if (o->GetComponent<engine::Rigidbody>()) ys.push_back(o->transform()->position().y);
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_NEAR(ys[0], 0.0f, 1e-3f);  // floating
    EXPECT_LT(ys[1], -4.0f);          // plain gravity
    EXPECT_LT(ys[2], ys[1] * 1.9f);   // twice as heavy
}

}  // namespace
