/*
 * Checks the TolvaneTools tweens that act on a component found through the target: rectangle
 * position and angle, image, text or sprite opacity, and material colour. Fake components from the
 * fixture hold the values the tweens write, and the captured logs show the refusals. As with the
 * transform tweens, the calling frame already counts as the first step.
 */
#include "library/core/TolvaneTools.h"
#include "tests/library/LibraryFixture.h"

using namespace library_test;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

class TweenUiTest : public LibraryTest {};

TEST_F(TweenUiTest, PositionUIMovesTheAnchoredPositionOfTheRectangle) {
    engine::GameObject* panel = rt.CreateGameObject("panel");
    FakeRect* rect = panel->AddComponent<FakeRect>();
    rect->anchoredPosition = Vector2(100, 0);
    bool completed = false;
    StepCalling(0.125f, [&] { TolvaneTools::PositionUI(panel->transform(), Vector2(0, 50), 0.5f, 0, {}, [&] { completed = true; }); });
    // With t = 0.125 / 0.5 = 0.25, x goes from 100 to 75 and y from 0 to 12.5.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 75.0f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 12.5f);
    rt.Run(4, 0.125f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, 50));
}

TEST_F(TweenUiTest, EulerUITurnsToAnAbsoluteAngleAboutZ) {
    engine::GameObject* icon = rt.CreateGameObject("icon");
    icon->AddComponent<FakeRect>();
    // Starting at 90 separates an absolute target from a relative one: adding 270 would end at a
    // full turn and read as 0.
    icon->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
    StepCalling(0.125f, [&] { TolvaneTools::EulerUI(icon->transform(), 270, 0.25f); });
    rt.Run(2, 0.125f);
    EXPECT_NEAR(icon->transform()->localEulerAngles().z, 270.0f, 1e-3f);
}

// The checks that fail log the library's own line, start nothing and never complete.
TEST_F(TweenUiTest, TargetsWithoutTheRightComponentLogAndStartNothing) {
    struct Case {
        const char* message;
        // Gives the differing signatures one shape, so a single loop can start each tween and hand
        // it a completion action.
        std::function<engine::RoutineHandle(engine::Component*, std::function<void()>)> call;
    };
    const Case cases[] = {
        {"Le composant n'est pas un élément d'UI",
         [](engine::Component* c, std::function<void()> done) { return TolvaneTools::PositionUI(c, Vector2(1), 0.1f, 0, {}, done); }},
        {"Le composant n'est pas un élément d'UI",
         [](engine::Component* c, std::function<void()> done) { return TolvaneTools::EulerUI(c, 90, 0.1f, 0, {}, done); }},
        {"Le composant n'est pas une image",
         [](engine::Component* c, std::function<void()> done) { return TolvaneTools::OpacityImageUI(c, 0, 0.1f, 0, {}, done); }},
        {"Le composant n'a pas de MeshRenderer",
         [](engine::Component* c, std::function<void()> done) { return TolvaneTools::ColorMaterial(c, Color{}, 0.1f, 0, {}, done); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Two cases share the same message, so lines left from the one before would spoil the
        // count of 1.
        logs.Clear();
        engine::GameObject* bare = rt.CreateGameObject("bare");
        bool completed = false;
        engine::RoutineHandle h;
        // The plain transform is a valid component, which gets the call past a null check and on
        // to the search for the missing one.
        StepCalling(0.02f, [&] { h = c.call(bare->transform(), [&] { completed = true; }); });
        rt.Run(10, 0.02f);
        EXPECT_FALSE(h);
        EXPECT_FALSE(completed);
        EXPECT_EQ(logs.Count(c.message), 1);
        EXPECT_EQ(rt.routines().Count(), 0u);
    }
}

TEST_F(TweenUiTest, OpacityKeepsTheColourChannelsAndPrefersTheImage) {
    engine::GameObject* go = rt.CreateGameObject("fade");
    // The text is added before the image, so the image's precedence cannot come from the order of
    // adding.
    FakeText* text = go->AddComponent<FakeText>();
    FakeImage* image = go->AddComponent<FakeImage>();
    image->color = Color{0.2f, 0.4f, 0.6f, 1};
    text->color = Color{1, 1, 1, 1};
    StepCalling(0.125f, [&] { TolvaneTools::OpacityImageUI(go->transform(), 0, 0.5f); });
    // Alpha falls from 1 to 0 and stands at 0.75 after a quarter of the duration; the colour
    // channels are written back unchanged.
    EXPECT_FLOAT_EQ(image->color.a, 0.75f);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f);
    rt.Run(4, 0.125f);
    EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(text->color, (Color{1, 1, 1, 1}));  // untouched while the image exists
}

TEST_F(TweenUiTest, OpacityFallsBackToTheNextTargetWhenTheImageGoes) {
    engine::GameObject* go = rt.CreateGameObject("fade");
    FakeImage* image = go->AddComponent<FakeImage>();
    FakeText* text = go->AddComponent<FakeText>();
    image->color = Color{0, 0, 0, 1};
    bool completed = false;
    StepCalling(0.125f, [&] {
        TolvaneTools::OpacityImageUI(go->transform(), 0, 0.5f, 0, {}, [&] { completed = true; });
        // Destroyed after the tween has captured the image's colour, so later steps must look for
        // another component to write to.
        engine::Destroy(image);
    });
    rt.Step(0.125f);  // the image is gone at the end of the calling frame
    // The fallback does not restart the blend: this is the second step, t = 0.5.
    EXPECT_FLOAT_EQ(text->color.a, 0.5f);
    EXPECT_EQ(text->color.r, 0.0f);  // blended from the image's colour at call time
    rt.Run(3, 0.125f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(text->color.a, 0.0f);
}

TEST_F(TweenUiTest, OpacityOnASpriteRenderer) {
    engine::GameObject* go = rt.CreateGameObject("sprite");
    FakeSprite* sprite = go->AddComponent<FakeSprite>();
    // The sprite's colour is never set here, so the expected result relies on the fake starting
    // out white.
    StepCalling(0.125f, [&] { TolvaneTools::OpacityImageUI(go->transform(), 0.5f, 0.25f); });
    rt.Run(2, 0.125f);
    EXPECT_EQ(sprite->color, (Color{1, 1, 1, 0.5f}));
}

TEST_F(TweenUiTest, ColorMaterialBlendsEveryChannel) {
    engine::GameObject* go = rt.CreateGameObject("mesh");
    FakeMeshRenderer* renderer = go->AddComponent<FakeMeshRenderer>();
    renderer->color = Color{0, 0, 0, 0};
    StepCalling(0.25f, [&] { TolvaneTools::ColorMaterial(go->transform(), Color{1, 0.5f, 0.25f, 1}, 1); });
    rt.Step(0.25f);
    // Alpha is blended like the other channels. The values are exact binary fractions, which
    // allows comparison without a tolerance.
    EXPECT_EQ(renderer->color, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    rt.Run(3, 0.25f);
    EXPECT_EQ(renderer->color, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(TweenUiTest, NullTargetsStartNothing) {
    // These calls need no running frame, as they return an empty handle at once. Each null target
    // logs one error, hence the count of 2.
    EXPECT_FALSE(TolvaneTools::Scale(nullptr, Vector3(1), 1));
    EXPECT_FALSE(TolvaneTools::PositionUI(nullptr, Vector2(1), 1));
    EXPECT_EQ(ErrorCount(), 2);
}

}  // namespace
