/*
 * Checks access to record fields through type-erased views, without naming the members in code.
 * ForEachField and MakeFieldRef hand out FieldRef or ConstFieldRef views, which report a kind,
 * give typed pointers, resize lists and convert to and from JSON. The views write straight into
 * the record, so the tests change a value through the view and then inspect the record itself.
 * CopyFields and RecordType build on the same declared fields, the latter for objects known only
 * by their base type.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/serialization/Records.h"

namespace {

using namespace fixture;

TEST(ForEachField, VisitsFieldsInDeclaredOrderWithTheirKinds) {
    Everything e;
    std::vector<std::pair<std::string, FieldKind>> seen;
    // The name arrives as a string_view, so emplace_back makes a std::string of it that can be
    // kept after the callback.
    ForEachField(e, [&](std::string_view name, FieldRef field) { seen.emplace_back(name, field.Kind()); });
    const std::vector<std::pair<std::string, FieldKind>> expected = {
        {"flag", FieldKind::Bool},         {"count", FieldKind::Int},        {"big", FieldKind::Int},
        {"small", FieldKind::Int},         {"speed", FieldKind::Float},      {"precise", FieldKind::Float},
        {"title", FieldKind::String},      {"mood", FieldKind::Enum},        {"grade", FieldKind::Enum},
        {"uv", FieldKind::Vector2},        {"position", FieldKind::Vector3}, {"plane", FieldKind::Vector4},
        {"rotation", FieldKind::Quaternion}, {"color", FieldKind::Color},    {"cost", FieldKind::Record},
        {"areas", FieldKind::List},        {"slots", FieldKind::Array},      {"flags", FieldKind::List},
        {"curve", FieldKind::List},        {"icon", FieldKind::Custom},      {"weapon", FieldKind::Reference},
        {"arsenal", FieldKind::List}};
    EXPECT_EQ(seen, expected);
}

TEST(ForEachField, TypedAccessChangesTheRecord) {
    Everything e;
    ForEachField(e, [](std::string_view name, FieldRef field) {
        // A typed accessor gives null unless the field has exactly that type, so one callback can
        // run over all the fields and change just those that match.
        if (int* value = field.AsInt()) *value = 77;
        if (float* value = field.AsFloat()) *value = 0.5f;
        if (name == "position") *field.AsVector3() = {4, 5, 6};
        EXPECT_EQ(field.AsInt() != nullptr, name == "count") << name;  // exactly int, not int64 or uint8
    });
    EXPECT_EQ(e.count, 77);
    EXPECT_EQ(e.big, 0);
    EXPECT_EQ(e.speed, 0.5f);
    EXPECT_EQ(e.precise, 0.25);  // a double is not a float
    EXPECT_EQ(e.position, Vector3(4, 5, 6));
}

// Seeding walks nested records by name and reads their int fields.
TEST(ForEachField, NestedRecordsListsAndConstViews) {
    Everything e;
    e.areas.resize(2);
    e.areas[1].lvlRequired = 9;
    // Walking through a const reference yields ConstFieldRef, whose accessors are used here for
    // reading only.
    const Everything& view = e;
    std::vector<int> levels;
    ForEachField(view, [&](std::string_view name, ConstFieldRef field) {
        if (name != "areas") return;
        EXPECT_EQ(field.ElementKind(), FieldKind::Record);
        for (std::size_t i = 0; i < field.Size(); ++i) {
            field.Element(i).ForEachField([&](std::string_view member, ConstFieldRef f) {
                if (member == "lvlRequired") levels.push_back(*f.AsInt());
            });
        }
        EXPECT_FALSE(field.Element(field.Size()));  // past the end
    });
    // Area 0 still has the default level 0 and area 1 has the 9 set above, in element order.
    EXPECT_EQ(levels, (std::vector<int>{0, 9}));
}

TEST(FieldRef, ListResizeElementsAndJson) {
    Everything e;
    FieldRef areas = MakeFieldRef(e.areas);
    ASSERT_TRUE(areas.Resize(3));
    EXPECT_EQ(e.areas.size(), 3u);
    *areas.Element(2).As<Area>() = Area{false, 4, {}};
    EXPECT_EQ(e.areas[2].lvlRequired, 4);
    EXPECT_FALSE(MakeFieldRef(e.slots).Resize(5));  // fixed arrays do not resize
    EXPECT_FALSE(MakeFieldRef(e.flags).Element(0));   // packed bits have no address
    EXPECT_EQ(MakeFieldRef(e.flags).ElementKind(), FieldKind::Bool);

    ReadContext ctx;
    FieldRef cost = MakeFieldRef(e.cost);
    // The text has no resource, so "money" survives, as the dump further down shows.
    EXPECT_TRUE(cost.FromJson(Json::parse(R"({"amount": 12})"), ctx)) << ctx.Error();
    EXPECT_EQ(e.cost.amount, 12);
    // The amount is valid and comes first, yet it stays 12 because the resource after it fails: a
    // read applies everything or nothing. The error path begins at the field being read, hence
    // "resource" and not "cost.resource".
    EXPECT_FALSE(cost.FromJson(Json::parse(R"({"amount": 1, "resource": 2})"), ctx));
    EXPECT_EQ(ctx.Error(), "resource: expected a string, got number");
    EXPECT_EQ(e.cost.amount, 12);
    EXPECT_EQ(cost.ToJson().dump(), R"({"amount":12,"resource":"money"})");
    // A default FieldRef refers to no field, and a read into it reports failure through its return
    // value.
    EXPECT_FALSE(FieldRef().FromJson(Json(1), ctx));
}

TEST(FieldRef, ReferenceTargetsAreTypeChecked) {
    Weapon sword;
    Robot tank;
    Everything e;
    FieldRef weapon = MakeFieldRef(e.weapon);
    EXPECT_EQ(*weapon.TargetType(), typeid(Weapon));
    EXPECT_TRUE(weapon.SetTarget(&sword));
    EXPECT_EQ(weapon.Target(), &sword);
    // Robot is an Item but not a Weapon. The refused call keeps the sword as target, whereas the
    // nullptr below is accepted and clears the handle.
    EXPECT_FALSE(weapon.SetTarget(&tank));
    EXPECT_EQ(e.weapon.Get(), &sword);
    EXPECT_TRUE(weapon.SetTarget(nullptr));
    EXPECT_FALSE(e.weapon);
}

TEST(CopyFields, CopiesDeclaredFieldsInPlace) {
    Everything from;
    from.count = 8;
    from.title = "copy";
    from.cost = {3, "gems"};
    from.areas.resize(3);
    from.areas[2].subAreas.resize(1);
    from.flags = {true};
    Weapon sword;
    from.weapon = &sword;

    Everything to;
    to.areas.reserve(3);  // growing then needs no reallocation, so existing elements must stay put
    to.areas.resize(1);
    const Area* first = &to.areas[0];
    const Cost* cost = &to.cost;
    CopyFields(from, to);
    EXPECT_EQ(ToJson(to), ToJson(from));
    EXPECT_EQ(&to.areas[0], first);
    EXPECT_EQ(&to.cost, cost);
    // The handle is copied as a reference, so both records now point at the same sword.
    EXPECT_EQ(to.weapon.Get(), &sword);

    // The other direction: the target has three areas and must drop to the one that the source has
    // left.
    from.areas.resize(1);
    CopyFields(from, to);
    EXPECT_EQ(to.areas.size(), 1u);
    CopyFields(to, to);  // copying onto itself changes nothing
    EXPECT_EQ(ToJson(to), ToJson(from));
}

TEST(CopyFields, ObjectsCopyOnlyTheirDeclaredFields) {
    Weapon design, play;
    design.SetContentId("weapon.sword");
    design.power = 4;
    design.fireRate = 9;
    CopyFields(design, play);
    EXPECT_EQ(play.power, 4);
    EXPECT_EQ(play.fireRate, 9);
    // The content id is not among the fields that Reflect lists, so the copy does not take over
    // the identity of the design.
    EXPECT_EQ(play.ContentId(), "");
}

// The virtual destructor lets a unique_ptr<Component> destroy a Spinner or Blinker correctly, and
// makes the dynamic_cast in the tests possible.
class Component : public Object {
public:
    virtual ~Component() = default;
};

class Spinner : public Component {
public:
    float speed = 90;
    Vector3 axis{0, 1, 0};
    template <class V>
    void Reflect(V& v) {
        v("speed", speed);
        v("axis", axis);
    }
};

class Blinker : public Component {
public:
    float period = 1;
    template <class V>
    void Reflect(V& v) {
        v("period", period);
    }
};

TEST(RecordType, ServesARegistryThroughTheBaseType) {
    // Both entries share the type RecordType<Component>, so one vector can hold them although each
    // was made for a different concrete class.
    const std::vector<RecordType<Component>> registry = {MakeRecordType<Spinner, Component>("Spinner"),
                                                         MakeRecordType<Blinker, Component>("Blinker")};
    const RecordType<Component>& spinnerType = registry[0];
    std::unique_ptr<Component> made = spinnerType.make();
    ASSERT_NE(dynamic_cast<Spinner*>(made.get()), nullptr);
    EXPECT_TRUE(spinnerType.Is(*made));
    EXPECT_FALSE(registry[1].Is(*made));

    ReadContext ctx;
    ASSERT_TRUE(spinnerType.read(*made, Json::parse(R"({"speed": 45, "axis": {"x": 1}})"), ctx)) << ctx.Error();
    Json out;
    spinnerType.write(*made, out);
    // The text gave only x, so y and z keep the 1 and 0 of the default axis {0, 1, 0}. Whole
    // values print as 45.0 and 1.0 because the fields are floats.
    EXPECT_EQ(out.dump(), R"({"speed":45.0,"axis":{"x":1.0,"y":1.0,"z":0.0}})");

    std::vector<std::string> names;
    spinnerType.forEachField(*made, [&](std::string_view name, FieldRef) { names.emplace_back(name); });
    EXPECT_EQ(names, (std::vector<std::string>{"speed", "axis"}));

    std::unique_ptr<Component> clone = spinnerType.make();
    spinnerType.copy(*made, *clone);
    // The static_cast is valid because the same record type made the clone, so it is a Spinner.
    EXPECT_EQ(static_cast<Spinner&>(*clone).speed, 45);
}

TEST(RecordType, RefusesAnObjectOfAnotherType) {
    const RecordType<Component> spinnerType = MakeRecordType<Spinner, Component>("Spinner");
    Blinker blinker;
    ReadContext ctx;
    // A read has a context to carry the error. The write and copy calls below take none, so they
    // report the wrong type in the log instead.
    EXPECT_FALSE(spinnerType.read(blinker, Json::parse(R"({"speed": 1})"), ctx));
    EXPECT_EQ(ctx.Error(), "the object is not a Spinner");

    // Must exist before the write and the copy, whose messages make up the 2 counted at the end.
    LogCapture log;
    Json out;
    spinnerType.write(blinker, out);
    EXPECT_TRUE(out.is_null());
    Spinner spinner;
    spinnerType.copy(blinker, spinner);
    EXPECT_EQ(log.Count("record type Spinner was handed a"), 2);
}

}  // namespace
