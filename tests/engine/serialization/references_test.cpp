/*
 * Checks how object references travel through JSON as content ids. The fixture puts two weapons
 * and a robot in a table resolver, and most tests read a JSON string into a record through a
 * ReadContext that points at that resolver, then look at the record's handles. A failed read must
 * leave the record as it was and put a message with the member's path in the context.
 */
#include <gtest/gtest.h>

#include "tests/engine/serialization/Records.h"

namespace {

using namespace fixture;

class References : public testing::Test {
protected:
    // An object's content id and its key in the table have to match: writing takes the id from the
    // object, reading looks it up in the table.
    References() {
        sword.SetContentId("weapon.sword");
        axe.SetContentId("weapon.axe");
        tank.SetContentId("robot.tank");
        resolver.objects = {{"weapon.sword", &sword}, {"weapon.axe", &axe}, {"robot.tank", &tank}};
        ctx.resolver = &resolver;
    }

    // Members are destroyed in reverse order, so target and resolver go before the objects they
    // point to.
    Weapon sword, axe;
    Robot tank;
    TableResolver resolver;
    ReadContext ctx;
    Everything target;
};

TEST_F(References, RoundTripThroughContentIds) {
    Everything source;
    source.weapon = &axe;
    source.arsenal = {Handle<Weapon>(&sword), Handle<Weapon>(), Handle<Weapon>(&axe)};
    ASSERT_TRUE(FromJsonOverwrite(ToJson(source), target, ctx)) << ctx.Error();
    EXPECT_EQ(target.weapon.Get(), &axe);
    // Fatal on a wrong size, since the lines below index the array.
    ASSERT_EQ(target.arsenal.size(), 3u);
    EXPECT_EQ(target.arsenal[0].Get(), &sword);
    EXPECT_FALSE(target.arsenal[1]);
    EXPECT_EQ(target.arsenal[2].Get(), &axe);
}

TEST_F(References, NullClearsAReference) {
    // Starting from a set handle proves that null clears it; a reader that skipped null would
    // leave the sword here.
    target.weapon = &sword;
    ASSERT_TRUE(FromJsonOverwrite(R"({"weapon": null})", target, ctx)) << ctx.Error();
    EXPECT_FALSE(target.weapon);
}

struct BadReference {
    const char* text;
    const char* error;
};

// GoogleTest calls this to print the JSON of a failing case instead of the struct's raw bytes.
void PrintTo(const BadReference& input, std::ostream* out) { *out << input.text; }

class RejectedReferences : public References, public testing::WithParamInterface<BadReference> {};

TEST_P(RejectedReferences, NameThePathAndChangeNothing) {
    // These values differ from the inputs so that a half-applied read shows up: two cases give
    // count 2 ahead of the bad weapon, and count must still be 1. The arsenal cases begin with a
    // valid id, yet the array must stay empty.
    target.weapon = &sword;
    target.count = 1;
    EXPECT_FALSE(FromJsonOverwrite(GetParam().text, target, ctx));
    EXPECT_EQ(ctx.Error(), GetParam().error);
    EXPECT_EQ(target.weapon.Get(), &sword);
    EXPECT_EQ(target.count, 1);
    EXPECT_TRUE(target.arsenal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedReferences,
    testing::Values(BadReference{R"({"count": 2, "weapon": "weapon.bow"})",
                                 "weapon: unknown reference \"weapon.bow\" (wanted fixture::Weapon)"},
                    BadReference{R"({"count": 2, "weapon": "robot.tank"})",
                                 "weapon: reference \"robot.tank\" is a fixture::Robot, not a fixture::Weapon"},
                    BadReference{R"({"arsenal": ["weapon.axe", "robot.tank"]})",
                                 "arsenal[1]: reference \"robot.tank\" is a fixture::Robot, not a fixture::Weapon"},
                    BadReference{R"({"arsenal": ["weapon.axe", 3]})",
                                 "arsenal[1]: expected a reference id (string or null), got number"}));

TEST_F(References, WithoutAResolverOnlyNullReads) {
    // Null needs no lookup and so works without a resolver, while an id fails and leaves the old
    // handle in place.
    ReadContext bare;
    target.weapon = &sword;
    EXPECT_FALSE(FromJsonOverwrite(R"({"weapon": "weapon.axe"})", target, bare));
    EXPECT_EQ(bare.Error(), "weapon: cannot resolve reference \"weapon.axe\": no resolver");
    EXPECT_EQ(target.weapon.Get(), &sword);
    EXPECT_TRUE(FromJsonOverwrite(R"({"weapon": null})", target, bare));
    EXPECT_FALSE(target.weapon);
}

TEST_F(References, KeepReferencesSkipsThemAndReadsTheRest) {
    ReadContext keep;
    keep.keepReferences = true;
    target.weapon = &sword;
    target.arsenal = {Handle<Weapon>(&axe)};
    // With references kept, the values are not even checked: an unknown id and the number 7 pass.
    // The arsenal also keeps its single entry instead of growing to three.
    ASSERT_TRUE(FromJsonOverwrite(R"({"count": 5, "weapon": "no.such.id", "arsenal": [null, "x", 7]})", target, keep))
        << keep.Error();
    EXPECT_EQ(target.count, 5);
    EXPECT_EQ(target.weapon.Get(), &sword);
    ASSERT_EQ(target.arsenal.size(), 1u);
    EXPECT_EQ(target.arsenal[0].Get(), &axe);
}

TEST_F(References, ResolverIsAskedForTheHandlesTargetType) {
    // Gives back a preset answer whatever the id and notes the requested type. Keeping a pointer
    // to the type_info is fine, as such objects live until the program ends.
    struct TypeRecorder : ReferenceResolver {
        const std::type_info* wanted = nullptr;
        Object* answer = nullptr;
        Object* Resolve(std::string_view, const std::type_info& type) override {
            wanted = &type;
            return answer;
        }
    } recorder;
    recorder.answer = &axe;
    ReadContext typed(&recorder);
    ASSERT_TRUE(FromJsonOverwrite(R"({"weapon": "weapon.axe"})", target, typed)) << typed.Error();
    ASSERT_NE(recorder.wanted, nullptr);
    EXPECT_EQ(*recorder.wanted, typeid(Weapon));
    EXPECT_EQ(target.weapon.Get(), &axe);
}

}  // namespace
