/*
 * Defines plain records, object classes and a reference resolver that the serialization tests
 * read, write, copy and walk. A record names its fields in a Reflect template that hands each name
 * and member to a visitor, so one list fixes both names and order for whatever operation visits
 * it. Everything nests through Area and SubArea down to Cost, which gives paths, copies and
 * overwrites several levels to cross. AssetPath has no Reflect; its JsonTraits specialization
 * turns it into a single string and back.
 */
#pragma once
// Small records that use every kind of field, shared by the serialization tests.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/serialization/Serialization.h"

namespace fixture {

using namespace engine;

// The values leave gaps so that the stored number differs from the position: Angry is 3 in JSON,
// not 1.
enum class Mood { Calm = 0, Angry = 3, Sleepy = 7 };
// The uint8_t base sets the range a read accepts: 200 fits, while 300 is refused as outside 0 to
// 255.
enum Grade : uint8_t { GradeLow = 1, GradeHigh = 200 };

struct Cost {
    int amount = 0;
    std::string resource = "money";
    template <class V>
    void Reflect(V& v) {
        v("amount", amount);
        v("resource", resource);
    }
};

struct SubArea {
    bool locked = true;
    std::vector<Cost> costs;
    template <class V>
    void Reflect(V& v) {
        v("locked", locked);
        v("costs", costs);
    }
};

struct Area {
    bool locked = true;
    int lvlRequired = 0;
    std::vector<SubArea> subAreas;
    template <class V>
    void Reflect(V& v) {
        v("locked", locked);
        v("lvlRequired", lvlRequired);
        v("subAreas", subAreas);
    }
};

class Item : public Object {
public:
    int power = 1;
    template <class V>
    void Reflect(V& v) {
        v("power", power);
    }
};

class Weapon : public Item {
public:
    float fireRate = 2;
    template <class V>
    void Reflect(V& v) {
        // The base fields go first, so a Weapon yields power and then fireRate.
        Item::Reflect(v);
        v("fireRate", fireRate);
    }
};

// Inherits Item's Reflect. As a sibling of Weapon it is an Item that a Handle<Weapon> has to
// refuse.
class Robot : public Item {};

// A type this module does not know, added through JsonTraits: written as "asset:<path>".
struct AssetPath {
    std::string path;
    friend bool operator==(const AssetPath&, const AssetPath&) = default;
};

}  // namespace fixture

template <>
struct engine::JsonTraits<fixture::AssetPath> {
    static void Write(const fixture::AssetPath& value, Json& out) { out = "asset:" + value.path; }
    static bool Read(const Json& in, fixture::AssetPath& value, ReadContext& ctx) {
        // The type test must stay first, because get_ref throws when the value is not a string.
        if (!in.is_string() || !in.get_ref<const std::string&>().starts_with("asset:"))
            return ctx.Fail("expected \"asset:<path>\"");
        // Drops the six characters of the prefix: "asset:icons/robot" leaves "icons/robot".
        value.path = in.get_ref<const std::string&>().substr(6);
        return true;
    }
};

namespace fixture {

// Tests depend on this order and on the defaults. A new field also needs a line in Reflect and an
// entry in the expected list of the field order test.
struct Everything {
    bool flag = false;
    int count = 3;
    int64_t big = 0;
    uint8_t small = 0;
    float speed = 1.5f;
    double precise = 0.25;
    std::string title = "robot";
    Mood mood = Mood::Calm;
    Grade grade = GradeLow;
    Vector2 uv{0, 0};
    Vector3 position{1, 2, 3};
    Vector4 plane{0, 0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Color color;
    Cost cost;
    std::vector<Area> areas;
    std::array<int, 3> slots{};
    std::vector<bool> flags;
    std::vector<float> curve;
    AssetPath icon;
    Handle<Weapon> weapon;
    std::vector<Handle<Weapon>> arsenal;

    template <class V>
    void Reflect(V& v) {
        v("flag", flag);
        v("count", count);
        v("big", big);
        v("small", small);
        v("speed", speed);
        v("precise", precise);
        v("title", title);
        v("mood", mood);
        v("grade", grade);
        v("uv", uv);
        v("position", position);
        v("plane", plane);
        v("rotation", rotation);
        v("color", color);
        v("cost", cost);
        v("areas", areas);
        v("slots", slots);
        v("flags", flags);
        v("curve", curve);
        v("icon", icon);
        v("weapon", weapon);
        v("arsenal", arsenal);
    }
};

// Resolves ids from a table, as the content loader would from its database.
class TableResolver : public ReferenceResolver {
public:
    // The transparent std::less<> lets find take a string_view without building a std::string. The
    // pointers are not owned, so the objects must outlive their use here.
    std::map<std::string, Object*, std::less<>> objects;
    int calls = 0;
    Object* Resolve(std::string_view id, const std::type_info&) override {
        ++calls;
        const auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
};

}  // namespace fixture

