/*
 * Pins down the JSON that ToJson and ToJsonValue produce for the fixture records. A test fills a
 * record, serializes it, and compares either the whole text or the dump of single members, so
 * member order, indentation and number format are checked along with the values. Handles to named,
 * unnamed, empty and destroyed objects show how references are written.
 */
#include <gtest/gtest.h>

#include "tests/engine/serialization/Records.h"

namespace {

using namespace fixture;

TEST(JsonWrite, PrettyTextListsMembersInDeclaredOrderWithTheirForms) {
    Area area;
    area.locked = false;
    area.lvlRequired = 4;
    // The sub-area keeps its default locked value, which is why the expected text has true there
    // and false on the outer area.
    area.subAreas.resize(1);
    area.subAreas[0].costs.push_back({50, "screws"});
    EXPECT_EQ(ToJson(area),
              "{\n"
              "    \"locked\": false,\n"
              "    \"lvlRequired\": 4,\n"
              "    \"subAreas\": [\n"
              "        {\n"
              "            \"locked\": true,\n"
              "            \"costs\": [\n"
              "                {\n"
              "                    \"amount\": 50,\n"
              "                    \"resource\": \"screws\"\n"
              "                }\n"
              "            ]\n"
              "        }\n"
              "    ]\n"
              "}");
    // Passing false drops line breaks and spaces but must keep the same members in the same order.
    EXPECT_EQ(ToJson(area, false), R"({"locked":false,"lvlRequired":4,"subAreas":[{"locked":true,"costs":[{"amount":50,"resource":"screws"}]}]})");
}

TEST(JsonWrite, ValueFormsOfEveryKind) {
    Everything e;
    e.mood = Mood::Angry;
    e.grade = GradeHigh;
    e.uv = {0.5f, 1};
    e.plane = {1, 2, 3, 4};
    e.rotation = Quaternion(0.5f, 0.1f, 0.2f, 0.3f);  // w first in the constructor
    e.color = {1, 0.5f, 0.25f, 0};
    e.slots = {7, 8, 9};
    e.flags = {true, false};
    e.curve = {0.1f, -2};
    e.icon.path = "icons/gem";
    const Json j = ToJsonValue(e);

    // Comparing the names as a list catches a missing, extra or reordered member, which the
    // lookups by name below would not notice.
    std::vector<std::string> names;
    for (const auto& [name, value] : j.items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"flag", "count", "big", "small", "speed", "precise", "title", "mood",
                                                "grade", "uv", "position", "plane", "rotation", "color", "cost",
                                                "areas", "slots", "flags", "curve", "icon", "weapon", "arsenal"}));
    // Enums are written as their number, not their name.
    EXPECT_EQ(j["mood"].dump(), "3");
    EXPECT_EQ(j["grade"].dump(), "200");
    EXPECT_EQ(j["uv"].dump(), R"({"x":0.5,"y":1.0})");
    // position was not set above, and neither were cost, weapon and arsenal, so their lines pin
    // the record's default values.
    EXPECT_EQ(j["position"].dump(), R"({"x":1.0,"y":2.0,"z":3.0})");
    EXPECT_EQ(j["plane"].dump(), R"({"x":1.0,"y":2.0,"z":3.0,"w":4.0})");
    EXPECT_EQ(j["rotation"].dump(), R"({"x":0.1,"y":0.2,"z":0.3,"w":0.5})");
    EXPECT_EQ(j["color"].dump(), R"({"r":1.0,"g":0.5,"b":0.25,"a":0.0})");
    EXPECT_EQ(j["cost"].dump(), R"({"amount":0,"resource":"money"})");
    EXPECT_EQ(j["slots"].dump(), "[7,8,9]");
    EXPECT_EQ(j["flags"].dump(), "[true,false]");
    EXPECT_EQ(j["curve"].dump(), "[0.1,-2.0]");  // the float's shortest form, not 0.10000000149011612
    EXPECT_EQ(j["icon"].dump(), R"("asset:icons/gem")");
    EXPECT_TRUE(j["weapon"].is_null());
    EXPECT_EQ(j["arsenal"].dump(), "[]");
}

TEST(JsonWrite, ReferencesWriteTheTargetsContentIdOrNull) {
    Weapon sword;
    sword.SetContentId("weapon.sword");
    Weapon unnamed;  // made at run time: no id to name it by
    Everything e;
    e.weapon = &sword;
    e.arsenal = {Handle<Weapon>(&sword), Handle<Weapon>(&unnamed), Handle<Weapon>()};
    {
        Weapon gone;
        gone.SetContentId("weapon.gone");
        // The handle outlives gone, which is destroyed at the end of this block, so its entry has
        // to come out as null rather than be read through a dead pointer.
        e.arsenal.push_back(&gone);
    }
    const Json j = ToJsonValue(e);
    EXPECT_EQ(j["weapon"], "weapon.sword");
    // Entries without an id keep their place as null, so the array still has four elements.
    EXPECT_EQ(j["arsenal"].dump(), R"(["weapon.sword",null,null,null])");
}

TEST(JsonWrite, InvalidUtf8IsReplacedNotThrown) {
    Cost cost;
    // Neither 0xFF nor 0xFE can occur in valid UTF-8; the two bytes become two U+FFFD characters,
    // EF BF BD in UTF-8.
    cost.resource = "gem\xff\xfe";
    std::string text;
    ASSERT_NO_THROW(text = ToJson(cost, false));
    EXPECT_EQ(text, "{\"amount\":0,\"resource\":\"gem\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

TEST(JsonWrite, DerivedRecordsWriteBaseFieldsFirst) {
    Weapon w;
    w.power = 5;
    w.fireRate = 0.75f;
    EXPECT_EQ(ToJson(w, false), R"({"power":5,"fireRate":0.75})");
}

}  // namespace
