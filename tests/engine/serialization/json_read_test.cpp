/*
 * Checks how JSON text becomes records and how records become text again. The tests fill a target,
 * read into it with FromJson or FromJsonOverwrite, and compare the result as values, as bits or as
 * text from ToJson; a ReadContext carries the error of a failed read. A second group calls
 * ParseJsonText directly and holds its tree against the one Json::parse builds. Two rules run
 * through the file: a failed read leaves its target as it was, and members absent from the text
 * keep their values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "tests/engine/serialization/Records.h"

namespace {

using namespace fixture;

// A custom type that reads a nested record with the public reader, as an asset reference might.
struct Boxed {
    Cost cost;
};

// Puts a custom type and a list of lists side by side, so that a failure in one can be checked for
// its effect on the other.
struct Crate {
    Boxed box;
    std::vector<std::vector<int>> grid;
    template <class V>
    void Reflect(V& v) {
        v("box", box);
        v("grid", grid);
    }
};

}  // namespace

// Has to stand before the first read or write of a Crate, since a specialization must be declared
// before anything would instantiate the general template for Boxed. It also has to be outside the
// unnamed namespace, because engine is not nested in it.
template <>
struct engine::JsonTraits<Boxed> {
    static void Write(const Boxed& value, Json& out) { out = ToJsonValue(value.cost); }
    // Hands on the caller's context, so that an inner failure gets the outer path in front:
    // "box.amount" rather than "amount".
    static bool Read(const Json& in, Boxed& value, ReadContext& ctx) { return FromJsonOverwrite(in, value.cost, ctx); }
};

namespace {

Everything Filled() {
    // Picks values at the edges of their types and different from the defaults, so that a field
    // skipped by the writer or the reader shows up. The weapon and arsenal handles stay empty,
    // since no resolver is involved here.
    Everything e;
    e.flag = true;
    e.count = -42;
    e.big = std::numeric_limits<int64_t>::min();
    e.small = 255;
    e.speed = 3.14159f;
    e.precise = 1.0 / 3.0;
    // Combines a multi-byte UTF-8 character, quotes and a newline to exercise escaping. The \xb6
    // escape ends before the n because n is not a hex digit.
    e.title = "Sch\xc3\xb6n \"quoted\"\n";
    e.mood = Mood::Sleepy;
    e.grade = GradeHigh;
    e.uv = {-1, 0.5f};
    e.position = {1e-7f, -0.0f, 123456.789f};
    e.plane = {1, 2, 3, 4};
    e.rotation = Quaternion(0.7071068f, 0, 0.7071068f, 0);
    e.color = {0.1f, 0.2f, 0.3f, 0.4f};
    e.cost = {50, "screws"};
    e.areas.resize(2);
    e.areas[1].locked = false;
    e.areas[1].lvlRequired = 7;
    e.areas[1].subAreas.resize(2);
    e.areas[1].subAreas[1].costs = {{1, "gems"}, {2, "keys"}};
    e.slots = {4, 5, 6};
    e.flags = {false, true, true};
    e.curve = {0.1f, 0.2f, std::numeric_limits<float>::denorm_min()};
    e.icon.path = "icons/robot";
    return e;
}

TEST(JsonRead, RoundTripOfEveryKindRestoresTheSameRecord) {
    const Everything original = Filled();
    const std::string text = ToJson(original);
    ReadContext ctx;
    const std::optional<Everything> copy = FromJson<Everything>(text, ctx);
    ASSERT_TRUE(copy) << ctx.Error();
    // Equal text covers all the fields at once, but it would miss a loss that the writer makes
    // both times. The checks below therefore compare chosen fields as values.
    EXPECT_EQ(ToJson(*copy), text);
    EXPECT_EQ(copy->big, original.big);
    EXPECT_EQ(copy->small, 255);
    EXPECT_EQ(copy->title, original.title);
    EXPECT_EQ(copy->mood, Mood::Sleepy);
    EXPECT_EQ(copy->rotation, original.rotation);
    // Since -0.0f == 0.0f, an ordinary comparison would not notice a lost sign.
    EXPECT_TRUE(std::signbit(copy->position.y));
    EXPECT_EQ(copy->areas[1].subAreas[1].costs[1].resource, "keys");
    EXPECT_EQ(copy->flags, original.flags);
    EXPECT_EQ(copy->icon, original.icon);
}

TEST(JsonRead, OverwriteKeepsAddressesAndMissingMembers) {
    Everything target = Filled();
    // These addresses are taken before the read and compared after it. The text has two areas, as
    // many as the target, so the vector has no need to grow and move its elements.
    const Cost* costAddress = &target.cost;
    const Area* firstArea = &target.areas[0];
    const std::vector<SubArea>* subAreas = &target.areas[1].subAreas;

    ReadContext ctx;
    ASSERT_TRUE(FromJsonOverwrite(R"({"cost": {"amount": 9},
                                      "areas": [{"lvlRequired": 2}, {"subAreas": [{"locked": false}]}],
                                      "position": {"y": 8}})",
                                  target, ctx))
        << ctx.Error();
    EXPECT_EQ(&target.cost, costAddress);
    EXPECT_EQ(target.cost.amount, 9);
    EXPECT_EQ(target.cost.resource, "screws");  // missing: kept
    EXPECT_EQ(&target.areas[0], firstArea);
    EXPECT_EQ(target.areas[0].lvlRequired, 2);
    EXPECT_TRUE(target.areas[0].locked);
    EXPECT_EQ(&target.areas[1].subAreas, subAreas);
    EXPECT_FALSE(target.areas[1].locked);  // kept from before
    EXPECT_EQ(target.areas[1].lvlRequired, 7);
    ASSERT_EQ(target.areas[1].subAreas.size(), 1u);  // the text's length
    EXPECT_FALSE(target.areas[1].subAreas[0].locked);
    // Vectors merge by member as records do: only y was given, so x and z keep their old values.
    EXPECT_EQ(target.position, Vector3(1e-7f, 8, 123456.789f));
    EXPECT_EQ(target.count, -42);
    EXPECT_EQ(target.title, Filled().title);
}

TEST(JsonRead, ElementsAddedByTheTextStartFromDefaults) {
    Everything target;
    target.areas.resize(1);
    target.areas[0].lvlRequired = 5;
    target.areas[0].locked = false;
    ReadContext ctx;
    // Area 0 already exists, so the empty object leaves its 5 and false alone. Areas 1 and 2 are
    // new, and so are the sub-area and the cost inside the last one; they start from the defaults
    // of their types.
    ASSERT_TRUE(FromJsonOverwrite(R"({"areas": [{}, {"lvlRequired": 3}, {"subAreas": [{"costs": [{}]}]}]})", target, ctx))
        << ctx.Error();
    ASSERT_EQ(target.areas.size(), 3u);
    EXPECT_EQ(target.areas[0].lvlRequired, 5);
    EXPECT_FALSE(target.areas[0].locked);
    EXPECT_EQ(target.areas[1].lvlRequired, 3);
    EXPECT_TRUE(target.areas[1].locked);  // default, not the neighbour's value
    EXPECT_EQ(target.areas[2].subAreas.at(0).costs.at(0).resource, "money");
}

TEST(JsonRead, UnknownMembersAndMembersOutOfOrderAreHandled) {
    Cost cost{1, "gems"};
    ReadContext ctx;
    // Members that the record does not declare are skipped whatever they hold, here a nested array
    // and a null. Known members are matched by name, so resource may come before amount.
    ASSERT_TRUE(FromJsonOverwrite(R"({"legacy": [1, {"deep": true}], "resource": "keys", "amount": 4, "zzz": null})",
                                  cost, ctx))
        << ctx.Error();
    EXPECT_EQ(cost.amount, 4);
    EXPECT_EQ(cost.resource, "keys");
}

TEST(JsonRead, FixedArraysReadWhatBothHave) {
    Everything target;
    target.slots = {1, 2, 3};
    ReadContext ctx;
    // A fixed array cannot change its length. The one element given replaces the first slot and
    // leaves 2 and 3; in the longer text below, the 7 has no slot and is dropped without an error.
    ASSERT_TRUE(FromJsonOverwrite(R"({"slots": [9]})", target, ctx));
    EXPECT_EQ(target.slots, (std::array<int, 3>{9, 2, 3}));
    ASSERT_TRUE(FromJsonOverwrite(R"({"slots": [4, 5, 6, 7]})", target, ctx));
    EXPECT_EQ(target.slots, (std::array<int, 3>{4, 5, 6}));
}

// Pairs a text with the complete message expected for it, including the path to the bad value.
struct BadInput {
    const char* text;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the text as the parameter;
// otherwise it would show the raw bytes of the two pointers.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.text; }

class JsonReadRejects : public testing::TestWithParam<BadInput> {};

// Every bad text is reported with its path and changes nothing, however far into the text it is.
TEST_P(JsonReadRejects, WithPathAndLeavesTargetUntouched) {
    Everything target = Filled();
    // The snapshot holds all the reflected fields, so one comparison after the failed read reveals
    // a change in any of them.
    const std::string before = ToJson(target);
    const std::size_t areaCount = target.areas.size();
    ReadContext ctx;
    EXPECT_FALSE(FromJsonOverwrite(GetParam().text, target, ctx));
    EXPECT_EQ(ctx.Error(), GetParam().error);
    EXPECT_EQ(ToJson(target), before);
    EXPECT_EQ(target.areas.size(), areaCount);
}

// In the first case a valid count, a new title and three good areas precede the bad level, so a
// reader that applied values as it went would be caught. 1e39 is a finite double and fails only as
// a float, whereas 1e999 overflows double and already counts as malformed. Positions are counted
// from 1: in {"count": } the closing brace is character 11. Many of the malformed messages embed
// the JSON library's own wording, so a change there requires new expectations here.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReadRejects,
    testing::Values(
        BadInput{R"({"count": 9, "title": "new", "areas": [{}, {}, {}, {"lvlRequired": "3"}]})",
                 "areas[3].lvlRequired: expected a number, got string"},
        BadInput{R"({"areas": [{"subAreas": [{"costs": [{"amount": 1}, {"amount": 2.5}]}]}]})",
                 "areas[0].subAreas[0].costs[1].amount: expected a whole number, got 2.5"},
        BadInput{R"({"count": 2147483648})", "count: 2147483648 is out of range (-2147483648 to 2147483647)"},
        BadInput{R"({"count": -1e10})", "count: -10000000000.0 is out of range (-2147483648 to 2147483647)"},
        BadInput{R"({"small": 256})", "small: 256 is out of range (0 to 255)"},
        BadInput{R"({"small": -1})", "small: -1 is out of range (0 to 255)"},
        BadInput{R"({"big": 9223372036854775808})", "big: 9223372036854775808 is out of range (-9223372036854775808 to 9223372036854775807)"},
        BadInput{R"({"grade": 300})", "grade: 300 is out of range (0 to 255)"},
        BadInput{R"({"flag": 1})", "flag: expected a boolean, got number"},
        BadInput{R"({"flag": "true"})", "flag: expected a boolean, got string"},
        BadInput{R"({"speed": "fast"})", "speed: expected a number, got string"},
        BadInput{R"({"speed": true})", "speed: expected a number, got boolean"},
        BadInput{R"({"speed": 1e39})", "speed: 1e+39 is out of range for a float"},
        BadInput{R"({"title": 5})", "title: expected a string, got number"},
        BadInput{R"({"cost": [1, 2]})", "cost: expected an object, got array"},
        BadInput{R"({"areas": {"0": {}}})", "areas: expected an array, got object"},
        BadInput{R"({"position": {"x": 1, "z": null}})", "position.z: expected a number, got null"},
        BadInput{R"({"color": [1, 1, 1, 1]})", "color: expected an object, got array"},
        BadInput{R"({"flags": [true, 0]})", "flags[1]: expected a boolean, got number"},
        BadInput{R"({"slots": [1, "2"]})", "slots[1]: expected a number, got string"},
        BadInput{R"({"curve": [1, 2, {}]})", "curve[2]: expected a number, got object"},
        BadInput{R"({"icon": "icons/robot"})", "icon: expected \"asset:<path>\""},
        BadInput{R"({"weapon": 12})", "weapon: expected a reference id (string or null), got number"},
        BadInput{R"([1, 2])", "expected an object, got array"},
        BadInput{"", "malformed JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        BadInput{R"({"count": })", "malformed JSON: parse error at line 1, column 11: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        BadInput{R"({"count": 1)", "malformed JSON: parse error at line 1, column 12: syntax error while parsing object - unexpected end of input; expected '}'"},
        BadInput{R"({"count": 1e999})", "malformed JSON: number overflow parsing '1e999'"},
        BadInput{R"({"count": 1, "cost": {"amount": 2, "amount": 3}})", "malformed JSON: duplicate member \"amount\""},
        BadInput{"{\"title\": \"\xff\"}", "malformed JSON: parse error at line 1, column 12: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xff'"}));

// The tree is the library's own, members in text order, however objects and arrays nest and follow
// each other at one depth.
TEST(JsonRead, TheTreeIsTheLibrarysOwnWithMembersInTextOrder) {
    // The names are deliberately not in alphabetical order, as in k9 down to k0, so a tree that
    // sorted its members would give a different dump.
    for (const char* text : {
             R"({"z": 1, "a": {"y": [1, {"b": 2, "a": 3}, []], "x": {}}, "m": {"q": {"r": {"s": null}}, "p": true}})",
             R"([{"b": 1, "a": 2}, {"d": [{"f": 1}, {"e": 2}], "c": "x"}, {}, [{"g": {}}]])",
             R"({"k9": 9, "k8": 8, "k7": 7, "k6": 6, "k5": 5, "k4": 4, "k3": 3, "k2": 2, "k1": 1, "k0": {"deep": [0.5, -1, "s"]}})",
             R"("plain")"}) {
        SCOPED_TRACE(text);
        Json parsed;
        std::string error;
        ASSERT_TRUE(ParseJsonText(text, parsed, error)) << error;
        const Json expected = Json::parse(text);
        EXPECT_EQ(parsed, expected);
        EXPECT_EQ(parsed.dump(), expected.dump());
    }
}

// The kind of every value, containers walked: equal trees may still hold 1 as signed or unsigned.
std::string Kinds(const Json& j) {
    std::string out(j.type_name());
    // type_name says "number" for all numeric kinds, so the plus sign marks the unsigned ones: [1,
    // -1] gives "array(number+,number,)". Floats need no mark, because the dump compared next to
    // this shows 1.0 instead of 1.
    if (j.is_number_unsigned()) out += "+";
    if (j.is_structured()) {
        out += "(";
        for (const auto& item : j) out += Kinds(item) + ",";
        out += ")";
    }
    return out;
}

// Every form of well-formed text reads as the library reads it; every text it refuses is refused.
TEST(JsonRead, ReadsEveryFormAsTheLibraryDoesAndRefusesWhatItRefuses) {
    // The first text sits on the integer limits: 18446744073709551615 is the largest uint64_t, and
    // one more no longer fits an integer. The same happens just below the int64_t minimum. The
    // others cover escapes, raw UTF-8, empty and nested containers, and roots that are not
    // containers.
    for (const char* text : {
             " {\n\t\"a\" : [ 0, -0, 7, -7, 18446744073709551615, 18446744073709551616, -9223372036854775808,\r\n"
             " -9223372036854775809, 0.5, -1.25e-3, 1E5, 2e+2, 1e-400, 0.1, 3.4028235e38 ] } ",
             R"(["", "plain", "q\"b\\s\/n\nt\tr\rb\bf\f", "\u0041\u00e9\u20ac\uD83D\uDE00\u0000x", "caf\u00E9"])",
             "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xe3\x81\x82 \xed\x9f\xbf \xf4\x8f\xbf\xbf\"]",
             R"({"t": true, "f": false, "n": null, "e": {}, "l": [], "nest": [[[{"x": [{}]}]]]})",
             "42", "\"top\"", "null",
         }) {
        SCOPED_TRACE(text);
        Json parsed;
        std::string error;
        ASSERT_TRUE(ParseJsonText(text, parsed, error)) << error;
        const Json expected = Json::parse(text);
        EXPECT_EQ(parsed.dump(), expected.dump());
        EXPECT_EQ(Kinds(parsed), Kinds(expected));
    }
    // Covers numbers in forms JSON does not allow, missing or extra punctuation, cut-off words,
    // broken escapes, surrogate escapes without a partner, ill-formed UTF-8 and a second value
    // after the root.
    for (const char* text : {
             "", " ", "01", "-", "-a", "1.", ".5", "1e", "1e+", "+1", "0x10", "1 2", "[1,]", "[1 2]", "{\"a\":1,}",
             "{\"a\" 1}", "{a: 1}", "{\"a\":1", "[", "tru", "nul", "True", "NaN", "Infinity", "1e999", "-1e999",
             "\"open", "\"tab\there\"", "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\uDC00\"", "\"\\uD800\"",
             "\"\\uD800\\u0041\"", "\"\xc0\xaf\"", "\"\xe0\x80\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"",
             "\"\xf8\x88\x80\x80\x80\"", "\"\x80\"", "\"\xc3\"", "\"\xe2\x82\"", "[] []",
         }) {
        SCOPED_TRACE(text);
        Json parsed;
        std::string error;
        EXPECT_FALSE(ParseJsonText(text, parsed, error));
        EXPECT_FALSE(error.empty());
        // Asks the library as well, which proves that each text in the list is really one it
        // refuses.
        EXPECT_FALSE(Json::accept(text));
    }
    // Twins are refused in small and large objects alike.
    std::string wide = "{";
    // Writes k0 to k39, each followed by a comma, so that one more member completes the object.
    // k40 is new and passes, while k17 repeats an earlier name.
    for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    Json parsed;
    std::string error;
    EXPECT_TRUE(ParseJsonText(wide + "\"k40\": 0}", parsed, error)) << error;
    EXPECT_FALSE(ParseJsonText(wide + "\"k17\": 0}", parsed, error));
    // ParseJsonText gives the bare reason; the "malformed JSON: " prefix seen in the record tests
    // is not part of it.
    EXPECT_EQ(error, "duplicate member \"k17\"");
}

TEST(JsonRead, NestingPastTheDepthCapIsMalformedWithoutExhaustingTheStack) {
    // The unary plus turns each lambda into a plain function pointer. Both then have the same
    // type, which the braced list in the loop below requires.
    const auto arrays = +[](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto objects = +[](std::size_t depth) {
        std::string text;
        // A depth of 2 gives {"a":{"a":1}}.
        for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
        return text + "1" + std::string(depth, '}');
    };
    for (const auto& nested : {arrays, objects}) {
        Json parsed;
        std::string error;
        EXPECT_TRUE(ParseJsonText(nested(kMaxJsonDepth), parsed, error)) << error;
        // One level past the cap tests the exact limit. With 200000 levels, a parser that recursed
        // for each level before checking could run out of stack.
        for (const std::size_t depth : {kMaxJsonDepth + 1, std::size_t{200000}}) {
            EXPECT_FALSE(ParseJsonText(nested(depth), parsed, error)) << depth;
            EXPECT_EQ(error, "nested deeper than 256 levels");
        }
    }
    // Inside a record the cap counts from the root, and nothing is applied.
    Everything target;
    target.count = 5;
    ReadContext ctx;
    // The root object is itself a level, so 256 arrays inside it make 257 and go over the cap. The
    // valid count comes first in the text, yet the target keeps its 5.
    EXPECT_FALSE(FromJsonOverwrite("{\"count\": 1, \"areas\": " + arrays(kMaxJsonDepth) + "}", target, ctx));
    EXPECT_EQ(ctx.Error(), "malformed JSON: nested deeper than 256 levels");
    EXPECT_EQ(target.count, 5);
    EXPECT_THROW(ParseJsonOrThrow<nlohmann::json>(arrays(100000)), std::runtime_error);
}

TEST(JsonWrite, ValuesNestedPastTheDepthCapAreRefused) {
    const auto nested = [](std::size_t depth) {
        Json value = 1;
        // Wraps the previous value in a new one-element array, moving it so that the tree is not
        // copied on each turn: nested(2) is [[1]].
        for (std::size_t i = 0; i < depth; ++i) value = Json::array({std::move(value)});
        return value;
    };
    // The false argument asks for compact output, so the text is brackets only. The literal 256
    // has to match kMaxJsonDepth, as do the messages above that mention 256 levels.
    EXPECT_EQ(DumpJson(nested(kMaxJsonDepth), false), std::string(256, '[') + "1" + std::string(256, ']'));
    EXPECT_THROW(DumpJson(nested(kMaxJsonDepth + 1)), std::length_error);
}

TEST(JsonRead, WholeNumbersAcceptedByIntegerFields) {
    struct Case {
        const char* text;
        int count;
    };
    // What counts is the value and not the notation: 7.0 and 1e3 have no fraction and are
    // accepted, whereas the 2.5 among the rejected cases is not. The last case is the smallest
    // value an int can hold.
    for (const Case& c : {Case{R"({"count": 7})", 7}, Case{R"({"count": -7})", -7}, Case{R"({"count": 7.0})", 7},
                          Case{R"({"count": 1e3})", 1000}, Case{R"({"count": -2147483648})", -2147483648}}) {
        // A fresh target for each case starts at the default count of 3, so no case can pass on a
        // value left by an earlier one.
        Everything target;
        ReadContext ctx;
        EXPECT_TRUE(FromJsonOverwrite(c.text, target, ctx)) << c.text << ": " << ctx.Error();
        EXPECT_EQ(target.count, c.count) << c.text;
    }
}

TEST(JsonRead, EnumsAreIntegersAndNotCheckedAgainstTheirNames) {
    Everything target;
    ReadContext ctx;
    // Enum fields travel as numbers: 3 becomes Mood::Angry and is written as 3 again, without a
    // name in the text.
    ASSERT_TRUE(FromJsonOverwrite(R"({"mood": 3, "grade": 1})", target, ctx)) << ctx.Error();
    EXPECT_EQ(target.mood, Mood::Angry);
    EXPECT_EQ(target.grade, GradeLow);
    EXPECT_EQ(ToJsonValue(target)["mood"], 3);
}

TEST(JsonRead, FloatsRoundTripBitExactly) {
    // Includes both zeros and the largest, smallest normal and smallest subnormal floats. 16777217
    // has no exact float, so that literal is already rounded before the test starts.
    std::vector<float> values = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 16777217.0f, std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::epsilon()};
    // The fixed seed makes each run try the same values, so a failure can be repeated.
    std::mt19937 random(12345);
    while (values.size() < 20000) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        // Random bits may also form a NaN or an infinity. Those are left out here because they are
        // written as strings, which the next test covers.
        if (std::isfinite(f)) values.push_back(f);
    }
    Everything source;
    source.curve = values;
    ReadContext ctx;
    const auto copy = FromJson<Everything>(ToJson(source), ctx);
    ASSERT_TRUE(copy) << ctx.Error();
    ASSERT_EQ(copy->curve.size(), values.size());
    // Compares bit patterns, since == would accept 0.0f in place of -0.0f.
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(copy->curve[i]), std::bit_cast<uint32_t>(values[i])) << values[i];
}

TEST(JsonRead, NonFiniteFloatsAreWrittenAsNamedStrings) {
    Everything source;
    source.curve = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()};
    source.precise = std::numeric_limits<double>::infinity();
    // Compact output matters here, because the search below expects the list without any spaces.
    const std::string text = ToJson(source, false);
    EXPECT_NE(text.find(R"("curve":["NaN","Infinity","-Infinity"])"), std::string::npos) << text;
    ReadContext ctx;
    const auto copy = FromJson<Everything>(text, ctx);
    ASSERT_TRUE(copy) << ctx.Error();
    // A NaN is unequal even to itself, so it needs isnan, while the infinities can be compared
    // directly.
    EXPECT_TRUE(std::isnan(copy->curve[0]));
    EXPECT_EQ(copy->curve[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(copy->curve[2], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(copy->precise, std::numeric_limits<double>::infinity());
}

TEST(JsonRead, DoublesRoundTripBitExactly) {
    std::mt19937_64 random(99);
    for (int i = 0; i < 2000; ++i) {
        Everything source;
        source.precise = std::bit_cast<double>(static_cast<uint64_t>(random()));
        // Skips the bit patterns that form a NaN or an infinity, so somewhat fewer than 2000
        // values are tried.
        if (!std::isfinite(source.precise)) continue;
        ReadContext ctx;
        const auto copy = FromJson<Everything>(ToJson(source, false), ctx);
        ASSERT_TRUE(copy) << ctx.Error();
        ASSERT_EQ(std::bit_cast<uint64_t>(copy->precise), std::bit_cast<uint64_t>(source.precise));
    }
}

TEST(JsonRead, ParsedValueOverloadAndNonRecordRoots) {
    std::vector<Cost> costs(1);
    ReadContext ctx;
    // The root may be a list instead of a record. The vector starts with one cost and grows to
    // two, the second built from defaults before its resource is set.
    ASSERT_TRUE(FromJsonOverwrite(Json::parse(R"([{"amount": 3}, {"resource": "gems"}])"), costs, ctx)) << ctx.Error();
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_EQ(costs[0].amount, 3);
    EXPECT_EQ(costs[1].resource, "gems");
    // FromJson has no target to merge into and starts from a default Cost, so the missing resource
    // is "money".
    const auto fresh = FromJson<Cost>(Json::parse(R"({"amount": 1})"), ctx);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->resource, "money");
}

TEST(JsonRead, ContextReportsOnlyTheLatestReadsError) {
    Cost cost;
    ReadContext ctx;
    EXPECT_FALSE(FromJsonOverwrite(R"({"amount": "x"})", cost, ctx));
    EXPECT_TRUE(ctx.Failed());
    // Reusing the context clears the failure of the read before it, so one context can serve
    // several reads in turn.
    EXPECT_TRUE(FromJsonOverwrite(R"({"amount": 1})", cost, ctx));
    EXPECT_FALSE(ctx.Failed());
    EXPECT_EQ(ctx.Error(), "");
}

TEST(JsonRead, ObjectRecordsAreOverwrittenInPlace) {
    Weapon weapon;  // an Object: neither copyable nor movable
    ReadContext ctx;
    ASSERT_TRUE(FromJsonOverwrite(R"({"power": 8, "fireRate": 0.5})", weapon, ctx));
    EXPECT_EQ(weapon.power, 8);
    EXPECT_EQ(weapon.fireRate, 0.5f);
    // The new power is valid but must not stick once fireRate fails. As a Weapon cannot be copied,
    // keeping it unchanged cannot depend on a spare copy of the object.
    EXPECT_FALSE(FromJsonOverwrite(R"({"power": 9, "fireRate": "slow"})", weapon, ctx));
    EXPECT_EQ(weapon.power, 8);
}

}  // namespace

namespace {

TEST(JsonRead, CustomTypesMayReadNestedValuesWithTheSameContext) {
    Crate crate;
    crate.grid = {{1, 2}, {3}};
    ReadContext ctx;
    // The outer list grows from two rows to three, and the existing first row shrinks from {1, 2}
    // to {7}: lists take the length of the text at each level.
    ASSERT_TRUE(FromJsonOverwrite(R"({"box": {"amount": 5}, "grid": [[7], [8, 9], []]})", crate, ctx)) << ctx.Error();
    EXPECT_EQ(crate.box.cost.amount, 5);
    EXPECT_EQ(crate.grid, (std::vector<std::vector<int>>{{7}, {8, 9}, {}}));
    // The grid comes first and is valid, but the failure inside the custom type still keeps it
    // from being applied, so row 0 stays {7}.
    EXPECT_FALSE(FromJsonOverwrite(R"({"grid": [[0]], "box": {"amount": "many"}})", crate, ctx));
    EXPECT_EQ(ctx.Error(), "box.amount: expected a number, got string");
    EXPECT_EQ(crate.grid[0], (std::vector<int>{7}));
    // Each list level adds its own index to the path, so the second element of the second row is
    // reported as grid[1][1].
    EXPECT_FALSE(FromJsonOverwrite(R"({"grid": [[1], [2, "x"]]})", crate, ctx));
    EXPECT_EQ(ctx.Error(), "grid[1][1]: expected a number, got string");
}

}  // namespace
