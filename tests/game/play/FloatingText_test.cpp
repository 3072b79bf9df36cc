/*
 * Spawns floating numbers from a small prefab library written inline and checks their text, scale,
 * gradient, icons and rise. The numbers are pooled, so much of the checking concerns reuse:
 * whatever one use changed must be back to the template's look at the next spawn. The library has
 * to be the main one before the first spawn, and the runtime is stepped by hand to let movement
 * and lifetime run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/RegisterGame.h"
#include "game/play/FloatingText.h"

namespace {

// A floating number with its label and both icons, pooled.
class FloatingTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        engine::Log::SetQuiet(true);
        // The component's fields name the child objects by id. Both icons start inactive, and the
        // sign, rise speed, critical colour and one second lifetime are the values the tests below
        // count on.
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "number", "root": {"name": "Number", "components": [
                {"type": "FloatingText", "fields": {"damageText": "numberLabel", "sign": "+", "riseSpeed": 2,
                    "iconMeat": "numberMeat", "iconOther": "numberOther",
                    "critColor": {"topLeft": {"r": 1, "g": 1, "b": 0, "a": 1}}}},
                {"type": "PoolLifetime", "fields": {"lifetime": 1}}],
              "children": [
                {"id": "numberLabel", "name": "Label", "components": [{"type": "Text"}]},
                {"id": "numberMeat", "name": "Meat", "active": false, "components": [{"type": "Image"}]},
                {"id": "numberOther", "name": "Other", "active": false, "components": [{"type": "Image"}]}]}},
            {"id": "plain", "root": {"name": "Plain"}}
        ]})"),
                                         "floating texts"));
        engine::PrefabLibrary::SetMain(&prefabs);
    }
    void TearDown() override { engine::PrefabLibrary::SetMain(nullptr); }

    static engine::Text& Label(const FloatingText& t) { return *t.damageText.Get(); }

    engine::PrefabLibrary prefabs;
    // Declared after the library, so it is destroyed first and its objects never outlive the
    // prefabs.
    engine::Runtime rt;
};

TEST_F(FloatingTexts, NumbersReadSignAmountAndSuffixAndACriticalOneIsLargerInItsGradient) {
    struct Case {
        const char* call;
        bool critical;
        std::string shown;
        float scale;
    };
    // The critical case sits in the middle on purpose of order: the xp case after it would show a
    // scale of 1.5 or a gradient left over from the previous use.
    const Case cases[] = {{"damage", false, "+12", 1}, {"damage", true, "+40", 1.5f}, {"xp", false, "+7xp", 1}};
    for (const Case& c : cases) {
        FloatingText* t = FloatingText::Spawn("number", {1, 2, 3});
        ASSERT_NE(t, nullptr);
        if (std::string(c.call) == "xp") t->SetXP("7");
        else t->SetDamage(c.critical ? "40" : "12", c.critical);
        EXPECT_EQ(Label(*t).text(), c.shown);
        EXPECT_FLOAT_EQ(t->transform()->localScale().x, c.scale) << c.shown;
        EXPECT_EQ(Label(*t).enableVertexGradient, c.critical) << c.shown;
        if (c.critical) {
            EXPECT_EQ(Label(*t).colorGradient.topLeft, engine::Color(1, 1, 0, 1));
        }
        // Back in its pool and out again: a fresh look, as its template.
        Pool::Return(t->gameObject());
        rt.Step(0.02f);
    }
}

TEST_F(FloatingTexts, IconsShowOnlyWhenSetAndAReusedNumberHidesThemAgain) {
    FloatingText* t = FloatingText::Spawn("number", {0, 0, 0});
    EXPECT_FALSE(t->iconMeat->gameObject()->activeSelf());
    EXPECT_FALSE(t->iconOther->gameObject()->activeSelf());
    // The flag picks the icon: false shows iconOther, true shows iconMeat.
    t->SetIcon("sprite:res_gems", false);
    EXPECT_TRUE(t->iconOther->gameObject()->activeSelf());
    EXPECT_EQ(t->iconOther->sprite, "sprite:res_gems");
    EXPECT_FALSE(t->iconMeat->gameObject()->activeSelf());
    t->SetIcon("", true);
    EXPECT_TRUE(t->iconMeat->gameObject()->activeSelf());

    // Its lifetime puts it away; the next spawn is the same object, icons hidden.
    for (int i = 0; i < 55; ++i) rt.Step(0.02f);
    // The 55 steps of 0.02 s make 1.1 s, just past the template's lifetime of 1.
    EXPECT_FALSE(t->gameObject()->activeInHierarchy());
    FloatingText* again = FloatingText::Spawn("number", {0, 0, 0});
    // Comparing with the old pointer works because the expired number was only deactivated and
    // kept by the pool.
    EXPECT_EQ(again, t);
    EXPECT_FALSE(again->iconMeat->gameObject()->activeSelf());
    EXPECT_FALSE(again->iconOther->gameObject()->activeSelf());
}

TEST_F(FloatingTexts, ANumberRisesAndATemplateWithoutOneGivesNothing) {
    FloatingText* t = FloatingText::Spawn("number", {0, 1, 0});
    for (int i = 0; i < 10; ++i) rt.Step(0.02f);
    // Ten steps are 0.2 s, so at speed 2 the number climbs 0.4, from 1 to 1.4. The tolerance of
    // 0.05 allows for one step more or less, which is 0.04.
    EXPECT_NEAR(t->transform()->position().y, 1 + 2 * 0.2f, 0.05f);
    // Two ways to get null: a prefab that exists but has no FloatingText, and an id the library
    // does not know.
    EXPECT_EQ(FloatingText::Spawn("plain", {0, 0, 0}), nullptr);
    EXPECT_EQ(FloatingText::Spawn("missing", {0, 0, 0}), nullptr);
}

}  // namespace
