/*
 * Tests how JSON content becomes live objects. AssetDatabase and PrefabLibrary load documents,
 * SceneBuilder turns nodes into game objects or only validates them, and Instantiate spawns from a
 * prefab id or copies a live object. Small asset and component types defined here describe their
 * fields through Reflect, and their handles show where textual references end up. Types must be
 * registered before a document that names them is loaded. The later tests cover EventList, whose
 * calls come from content or from code, and references between asset files in a folder.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneBuilder.h"

using namespace engine;

namespace {

// A minimal asset with a rule that spans two fields, so that both field reading and validation can
// be tested.
struct Stats : Asset {
    int level = 1;
    std::vector<float> table;
    // The strings are the keys used under "fields" in JSON, and they also appear in error
    // messages. A field missing from the document keeps its initial value, so level is 1 unless
    // given.
    template <class V>
    void Reflect(V& v) {
        v("level", level);
        v("table", table);
    }
    // The level is treated as a 1-based position in the table, so the table needs at least that
    // many entries. Level 2 with [1, 2] passes, while level 3 with [1] is an error. The cast keeps
    // the comparison signed.
    void Validate(ValidationContext& ctx) const {
        if (static_cast<int>(table.size()) < level) ctx.Error("table", "shorter than the level it is read at");
    }
};

// Holds one plain value and three kinds of reference: to an object, to a transform and to an
// asset. In content all three are written as id strings.
struct Turret : MonoBehaviour {
    float rate = 1;
    Handle<GameObject> target;
    Handle<Transform> muzzle;
    Handle<Stats> stats;
    // Stays -1 until Awake runs, which tells "never called" apart from "called before the fields
    // were read", where it would be 1, the default rate.
    int awakeSawRate = -1;
    template <class V>
    void Reflect(V& v) {
        v("rate", rate);
        v("target", target);
        v("muzzle", muzzle);
        v("stats", stats);
    }
    void Awake() override { awakeSawRate = static_cast<int>(rate); }
};

class ContentTest : public ::testing::Test {
protected:
    // Registration comes first because both documents name these types. The database and library
    // are also made the main ones, since Instantiate takes only an id and is given neither.
    void SetUp() override {
        ComponentRegistry::Instance().Register<Turret>("Turret");
        AssetRegistry::Instance().Register<Stats>("Stats");
        // With "state" set, the asset has a default copy and a current copy. Two table entries are
        // just enough for level 2.
        ASSERT_TRUE(db.LoadDocument(Json::parse(R"({"assets": [
            {"type": "Stats", "id": "turretStats", "state": true, "fields": {"level": 2, "table": [1, 2]}}]})"),
                                    "stats.json"));
        AssetDatabase::SetMain(&db);
        ASSERT_TRUE(prefabs.LoadDocument(Json::parse(R"({"prefabs": [{"id": "turret", "root":
            {"name": "Turret", "components": [{"type": "Turret", "fields": {"rate": 3, "muzzle": "muzzle",
             "stats": "turretStats"}}],
             "children": [{"id": "muzzle", "name": "Muzzle", "position": {"x": 0, "y": 1, "z": 0}}]}}]})"),
                                         "prefabs.json"));
        PrefabLibrary::SetMain(&prefabs);
    }
    // The main pointers refer to members of this fixture, so they are cleared before those members
    // are destroyed.
    void TearDown() override {
        AssetDatabase::SetMain(nullptr);
        PrefabLibrary::SetMain(nullptr);
    }
    Runtime rt;
    AssetDatabase db;
    PrefabLibrary prefabs;
};

TEST_F(ContentTest, StateAssetsHaveIndependentDefaultAndCurrentCopies) {
    Stats* cur = db.Get<Stats>("turretStats");
    Stats* def = db.GetDefault<Stats>("turretStats");
    ASSERT_TRUE(cur && def);
    EXPECT_NE(cur, def);
    cur->level = 9;
    EXPECT_EQ(def->level, 2);
    // The reset writes into the existing current copy: the pointer fetched earlier stays valid and
    // reads 2 again instead of 9.
    EXPECT_TRUE(db.ResetToDefault("turretStats"));
    EXPECT_EQ(cur->level, 2);
}

TEST_F(ContentTest, LoaderRejectsBadAssetsByFileAndField) {
    AssetDatabase bad;
    EXPECT_FALSE(bad.LoadDocument(Json::parse(R"({"assets": [
        {"type": "Stats", "id": "a", "fields": {"level": 3, "table": [1]}},
        {"type": "Nope", "id": "b"},
        {"type": "Stats", "id": "a"},
        {"type": "Stats", "id": "c", "fields": {"level": "high"}}]})"),
                                  "bad.json"));
    // Four faulty entries give four messages, not in document order. The complaint about a's table
    // comes after the unknown type and the duplicate id, although a is the first entry.
    const auto& e = bad.Errors();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_NE(e[0].find("unknown asset type \"Nope\""), std::string::npos);
    EXPECT_NE(e[1].find("duplicate asset id \"a\""), std::string::npos);
    EXPECT_NE(e[2].find("bad.json (a): table: shorter"), std::string::npos);
    EXPECT_NE(e[3].find("level"), std::string::npos);
}

// The instance lists a Turret that its prefab already has, so the two are merged: rate 3, muzzle
// and stats come from the prefab, and target from the scene.
TEST_F(ContentTest, SceneNodesResolveReferencesBeforeAwake) {
    SceneBuilder b(rt, &db, &prefabs);
    auto roots = b.Build(Json::parse(R"([
        {"id": "hero", "name": "Hero", "tag": "Player"},
        {"prefab": "turret", "id": "t1", "position": {"x": 5, "y": 0, "z": 0},
         "components": [{"type": "Turret", "fields": {"target": "hero"}}]}])"),
                         nullptr, "scene.json");
    ASSERT_TRUE(b.Ok()) << b.Errors().front();
    for (auto* r : roots) r->EndBuild();
    auto* t = roots[1]->GetComponent<Turret>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->awakeSawRate, 3);  // fields were read before the creation callback
    EXPECT_EQ(t->target.Get(), roots[0]);
    // The id "muzzle" is looked up inside the instance, so it gives this turret's own child.
    EXPECT_EQ(t->muzzle.Get(), roots[1]->transform()->Find("Muzzle"));
    EXPECT_EQ(t->stats.Get(), db.Get<Stats>("turretStats"));
    EXPECT_FLOAT_EQ(roots[1]->transform()->position().x, 5);
}

TEST_F(ContentTest, ValidationNamesUnknownTypesDanglingReferencesAndWrongFields) {
    auto errors = SceneBuilder::Validate(Json::parse(R"([
        {"name": "a", "components": [{"type": "Ghost"}]},
        {"name": "b", "components": [{"type": "Turret", "fields": {"target": "nobody"}}]},
        {"name": "c", "components": [{"type": "Turret", "fields": {"rate": "fast"}}]},
        {"prefab": "missing"}])"),
                                         "main.json", &db, &prefabs);
    // Unknown types and prefabs are reported before references and field values. That is why the
    // missing prefab of objects[3] comes second, ahead of the faults in objects[1] and objects[2].
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("unknown component type \"Ghost\""), std::string::npos);
    EXPECT_NE(errors[1].find("unknown prefab \"missing\""), std::string::npos);
    EXPECT_NE(errors[2].find("target"), std::string::npos);
    EXPECT_NE(errors[3].find("main.json: objects[2]: components[0] (Turret): rate"), std::string::npos);
}

TEST_F(ContentTest, WrongJsonTypesAreBrokenContentNamingTheField) {
    struct Case {
        const char* nodes;
        const char* error;
    };
    // Each message gives the file, the path to the node, the field, and the expected and actual
    // JSON type. In the last case the turret prefab already brings one component, so the
    // instance's first addition, the number 3, is reported as components[1].
    const Case cases[] = {
        {R"([{"name": 7}])", "scene.json: objects[0]: name: expected a string, got number"},
        {R"([{"tag": ["Player"]}])", "scene.json: objects[0]: tag: expected a string, got array"},
        {R"([{"components": "Turret"}])", "scene.json: objects[0]: components: expected an array, got string"},
        {R"([{"components": {"type": "Turret"}}])", "scene.json: objects[0]: components: expected an array, got object"},
        {R"([{"components": ["Turret"]}])", "scene.json: objects[0]: components[0]: expected a component object, got string"},
        {R"([{"components": [{"type": 3}]}])", "scene.json: objects[0]: components[0]: type: expected a string, got number"},
        {R"([{"components": [{"type": "Turret", "enabled": "no"}]}])",
         "scene.json: objects[0]: components[0]: enabled: expected true or false, got string"},
        {R"([{"children": {"name": "kid"}}])", "scene.json: objects[0]: children: expected an array, got object"},
        {R"([{"children": [3]}])", "scene.json: objects[0]: children[0]: an object node must be a JSON object"},
        {R"([{"active": 1}])", "scene.json: objects[0]: active: expected true or false, got number"},
        {R"([{"hidden": "yes"}])", "scene.json: objects[0]: hidden: expected true or false, got string"},
        {R"([{"prefab": "turret", "components": [3, {"type": null}]}])",
         "scene.json: objects[0]: components[1]: expected a component object, got number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // A wrong JSON type has to come back as a message; an exception from the JSON library
        // would end the validation at the first fault.
        ASSERT_NO_THROW(errors = SceneBuilder::Validate(Json::parse(c.nodes), "scene.json", &db, &prefabs)) << c.nodes;
        ASSERT_FALSE(errors.empty()) << c.nodes;
        // The whole text must match, but at any place in the list, since one case can produce
        // several errors. The last one has two bad components.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << c.nodes << "\n" << errors.front();
    }
    // A prefab whose list is not an array cannot take the instance's additions.
    PrefabLibrary odd;
    // Loading accepts this prefab although its components value is an object. The fault shows only
    // when an instance tries to add to it.
    ASSERT_TRUE(odd.LoadDocument(Json::parse(R"({"prefabs": [{"id": "odd", "root": {"components": {}}}]})"), "p.json"));
    const auto errors = SceneBuilder::Validate(Json::parse(R"([{"prefab": "odd", "components": [{"type": "Turret"}]}])"),
                                               "scene.json", &db, &odd);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "scene.json: objects[0] (prefab odd): components: expected an array");

    // A separate database keeps the expected failure out of the fixture's own. The number 1 is not
    // accepted as true.
    AssetDatabase assets;
    EXPECT_FALSE(assets.LoadDocument(Json::parse(R"({"assets": [{"type": "Stats", "id": "s", "state": 1}]})"), "a.json"));
    ASSERT_FALSE(assets.Errors().empty());
    EXPECT_EQ(assets.Errors().front(), "a.json: assets[0]: state: expected true or false, got number");
}

// Copying a live object takes its present values, so the rate changed to 7 is carried over and not
// the prefab's 3. References are remapped only if they point inside the copied tree.
TEST_F(ContentTest, PrefabInstancesAndClonesRemapInnerReferences) {
    GameObject* hero = rt.CreateGameObject("Hero");
    GameObject* a = Instantiate("turret", Vector3(1, 0, 0), Math::Identity());
    ASSERT_NE(a, nullptr);
    auto* ta = a->GetComponent<Turret>();
    ta->target = Handle<GameObject>(hero);
    ta->rate = 7;
    GameObject* b = Instantiate(a, Vector3(2, 0, 0), Math::Identity());
    ASSERT_NE(b, nullptr);
    auto* tb = b->GetComponent<Turret>();
    // A copy of a live object gets the suffix, whereas a spawn by prefab id keeps the name from
    // its text.
    EXPECT_EQ(b->name(), "Turret(Clone)");
    EXPECT_FLOAT_EQ(tb->rate, 7);
    EXPECT_EQ(tb->target.Get(), hero);                                 // outside the copy: same target
    EXPECT_EQ(tb->muzzle.Get(), b->transform()->Find("Muzzle"));      // inside: the copy's own child
    // The copy stands at y = 0 and the child's offset is 1, so the world height is 1.
    EXPECT_FLOAT_EQ(tb->muzzle->position().y, 1);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 2);
}

// Spawns clone a parsed template: each instance must match what its text builds and share nothing.
TEST_F(ContentTest, PrefabSpawnsMatchTheirTextAndShareNothing) {
    ASSERT_TRUE(prefabs.LoadDocument(Json::parse(R"({"prefabs": [
        {"id": "guard", "root": {"name": "Guard", "tag": "Enemy", "layer": 3, "dontDestroyOnLoad": true,
          "components": [{"type": "Turret", "enabled": false, "fields": {"rate": 4, "muzzle": "eye", "stats": "turretStats"}}],
          "children": [{"id": "eye", "name": "Eye", "active": false, "hidden": true, "position": {"x": 0, "y": 2, "z": 0}},
                       {"prefab": "turret", "name": "Gun"}]}},
        {"id": "watcher", "root": {"name": "Watcher", "components": [{"type": "Turret", "fields": {"target": "boss"}}]}}]})"),
                                     "more.json"));
    // The same prefab is built twice, once directly from its text and once through Instantiate.
    // The loop below then holds both to identical expectations, so a property lost by cloning
    // shows up as "spawned".
    SceneBuilder text(rt, &db, &prefabs);
    // This copies the JSON, so building from it cannot change the library's entry.
    Json node = *prefabs.Find("guard");
    GameObject* expected = text.BuildOne(node, nullptr, "text");
    ASSERT_TRUE(text.Ok());
    expected->EndBuild();

    GameObject* a = Instantiate("guard", Vector3(5, 0, 0), Math::Identity());
    ASSERT_NE(a, nullptr);
    for (GameObject* g : {expected, a}) {
        SCOPED_TRACE(g == a ? "spawned" : "from text");
        EXPECT_EQ(g->name(), "Guard");
        EXPECT_EQ(g->tag(), "Enemy");
        EXPECT_EQ(g->layer(), 3);
        EXPECT_TRUE(g->dontDestroyOnLoad);
        auto* t = g->GetComponent<Turret>();
        // A disabled component still gets its Awake: the check below expects 4, not the initial
        // -1.
        EXPECT_FALSE(t->enabled());
        EXPECT_EQ(t->awakeSawRate, 4);  // fields set before the creation callback
        EXPECT_EQ(t->stats.Get(), db.Get<Stats>("turretStats"));
        Transform* eye = g->transform()->Find("Eye");
        ASSERT_NE(eye, nullptr);
        EXPECT_EQ(t->muzzle.Get(), eye);  // its own child
        EXPECT_EQ(eye->gameObject()->ContentId(), "eye");
        EXPECT_FALSE(eye->gameObject()->activeSelf());
        EXPECT_TRUE(eye->gameObject()->hideInHierarchy);
        Transform* gun = g->transform()->Find("Gun");
        ASSERT_NE(gun, nullptr);
        // The nested turret uses the id "muzzle" as well. It must find its own child, even though
        // it sits inside another prefab with a Turret of its own.
        EXPECT_EQ(gun->GetComponent<Turret>()->muzzle.Get(), gun->Find("Muzzle"));
    }
    EXPECT_FLOAT_EQ(a->transform()->position().x, 5);
    EXPECT_FLOAT_EQ(a->transform()->Find("Eye")->position().y, 2);

    // Changed before the second spawn: if instances shared data with the template, the next guard
    // would start with 99 instead of 4.
    a->GetComponent<Turret>()->rate = 99;
    // This overload spawns under a parent. The prefab asks to survive scene loads, but as a child
    // the new guard must not carry that flag.
    GameObject* b = Instantiate("guard", a->transform());
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->GetComponent<Turret>()->rate, 4) << "an instance's changes never reach the template";
    EXPECT_FALSE(b->dontDestroyOnLoad) << "only a root survives scene loads";
    EXPECT_NE(b->GetComponent<Turret>()->muzzle.Get(), a->GetComponent<Turret>()->muzzle.Get());

    // A prefab that names an object of the scene it joins finds it.
    GameObject* boss = rt.CreateGameObject("Boss");
    // The prefab refers to its target by content id, not by name. An object made in code has to be
    // given that id before the spawn that looks for it.
    boss->SetContentId("boss");
    GameObject* w = Instantiate("watcher");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetComponent<Turret>()->target.Get(), boss);
}

// Down a chain of prefabs the nearest layer wins, components merge by type and children add up; no
// instance's overrides reach the prefabs it is made of.
TEST_F(ContentTest, PrefabChainsLayerTheirOverridesAndLoopsAreBrokenContent) {
    // The looping prefabs load without complaint, because the nesting is followed only when one of
    // them is used.
    ASSERT_TRUE(prefabs.LoadDocument(Json::parse(R"({"prefabs": [
        {"id": "bigTurret", "root": {"prefab": "turret", "name": "Big",
          "components": [{"type": "Turret", "fields": {"rate": 5}}], "children": [{"name": "Barrel"}]}},
        {"id": "loop", "root": {"name": "Loop", "children": [{"prefab": "loop"}]}},
        {"id": "ping", "root": {"children": [{"prefab": "pong"}]}},
        {"id": "pong", "root": {"prefab": "ping"}}]})"),
                                     "chain.json"));
    SceneBuilder b(rt, &db, &prefabs);
    // The first node refers to hero, which is listed after it, so references cannot be resolved
    // while the nodes are still being read one by one.
    auto roots = b.Build(Json::parse(R"([
        {"prefab": "bigTurret", "id": "b1", "components": [{"type": "Turret", "fields": {"target": "hero"}}],
         "children": [{"name": "Flag"}]},
        {"id": "hero", "name": "Hero"}])"),
                         nullptr, "scene.json");
    ASSERT_TRUE(b.Ok()) << b.Errors().front();
    ASSERT_EQ(roots.size(), 2u);
    GameObject* big = roots[0];
    EXPECT_EQ(big->name(), "Big");
    EXPECT_EQ(big->ContentId(), "b1");
    const auto* t = big->GetComponent<Turret>();
    // The turret prefab says 3, bigTurret says 5 and the scene says nothing, so the nearest layer
    // that sets a rate gives 5.
    EXPECT_FLOAT_EQ(t->rate, 5);
    EXPECT_EQ(t->target.Get(), roots[1]);
    EXPECT_EQ(t->muzzle.Get(), big->transform()->Find("Muzzle"));
    EXPECT_EQ(t->stats.Get(), db.Get<Stats>("turretStats"));
    // One child from each layer, the innermost prefab first: Muzzle, Barrel, Flag.
    ASSERT_EQ(big->transform()->childCount(), 3);
    EXPECT_EQ(big->transform()->GetChild(1)->gameObject()->name(), "Barrel");
    EXPECT_EQ(big->transform()->GetChild(2)->gameObject()->name(), "Flag");
    // Looks at the stored JSON itself: the scene's target must not have been merged into either
    // prefab, and each must keep its own rate.
    for (const char* id : {"turret", "bigTurret"}) {
        const Json& fields = (*prefabs.Find(id))["components"][0]["fields"];
        EXPECT_FALSE(fields.contains("target")) << id;
        // One side is made a std::string so that the text is compared and not two pointers.
        EXPECT_EQ(fields["rate"], id == std::string("turret") ? 3 : 5);
    }
    EXPECT_EQ((*prefabs.Find("bigTurret"))["children"].size(), 1u);

    // A prefab inside itself, at once or through another, ends in an error rather than without end.
    for (const char* id : {"loop", "ping"}) {
        SCOPED_TRACE(id);
        // The pieces join to a scene with a single node, such as [{"prefab": "loop"}]. For ping
        // the circle has two steps: its child is a pong, whose root is again a ping.
        const auto errors =
            SceneBuilder::Validate(Json::parse(std::string(R"([{"prefab": ")") + id + R"("}])"), "scene.json", &db, &prefabs);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("prefabs nest too deep"), std::string::npos) << errors.front();
    }
}

}  // namespace

#include "engine/content/EventList.h"

namespace {

// Records the calls it receives, so a test can see what its own event triggered.
struct Door : MonoBehaviour {
    std::vector<std::string> heard;
    EventList<> onOpen;
    // Makes Knock callable by name from content, with the argument handed over as a string. The
    // lambda keeps this, so it must not be called after the door is gone.
    Door() {
        ExposeMethod("Knock", [this](const std::string& who) { heard.push_back("knock " + who); });
    }
    template <class V>
    void Reflect(V& v) {
        v("onOpen", onOpen);
    }
};

TEST(EventListTest, ContentCallsRunBeforeRuntimeListenersAndSurviveRemoveAll) {
    ComponentRegistry::Instance().Register<Door>("Door");
    Runtime rt;
    // No database or library is needed, since the scene below uses neither assets nor prefabs.
    SceneBuilder b(rt, nullptr, nullptr);
    // The door's event calls a method its own component exposes, and also SetActive on a lamp that
    // has no components. The lamp starts inactive so that the call has a visible effect.
    auto roots = b.Build(Json::parse(R"([
        {"id": "lamp", "name": "Lamp", "active": false},
        {"id": "door", "name": "Door", "components": [{"type": "Door", "fields": {"onOpen": {"persistentCalls": [
            {"target": "door", "method": "Knock", "argument": "bob"},
            {"target": "lamp", "method": "SetActive", "argument": "true"}]}}}]}])"),
                         nullptr, "scene");
    ASSERT_TRUE(b.Ok()) << b.Errors().front();
    for (auto* r : roots) r->EndBuild();
    auto* door = roots[1]->GetComponent<Door>();
    std::vector<std::string> order;
    // Logs how many knocks were heard when it ran. "listener 1" therefore proves that the content
    // call came first; the other order would log "listener 0".
    door->onOpen.AddListener([&] { order.push_back("listener " + std::to_string(door->heard.size())); });
    const auto id = door->onOpen.AddListener([&] { order.push_back("second"); });
    door->onOpen.RemoveListener(id);
    door->onOpen.Invoke();
    EXPECT_EQ(door->heard, (std::vector<std::string>{"knock bob"}));
    EXPECT_TRUE(roots[0]->activeSelf());
    EXPECT_EQ(order, (std::vector<std::string>{"listener 1"}));
    // Only listeners added in code are removed. The second Invoke knocks again, which makes two in
    // heard, while order stays at one entry.
    door->onOpen.RemoveAllListeners();
    door->onOpen.Invoke();
    EXPECT_EQ(door->heard.size(), 2u);
    EXPECT_EQ(order.size(), 1u);
}

// Enemies subscribe to the pause events and die while the event stays: a dead enemy must never hear it.
TEST(EventListTest, ListenersBoundToAnOwnerAreDroppedWithIt) {
    Runtime rt;
    EventList<int> onPause;
    struct Enemy : MonoBehaviour {
        std::vector<int> heard;
        void OnPause(int v) { heard.push_back(v); }
    };
    std::vector<std::string> order;
    GameObject* a = rt.CreateGameObject("a");
    GameObject* b = rt.CreateGameObject("b");
    auto* enemy = b->AddComponent<Enemy>();
    onPause.AddListener(*a, [&](int) { order.push_back("a"); });
    onPause.AddListener(enemy, &Enemy::OnPause);
    onPause.AddListener([&](int) { order.push_back("free"); });
    onPause.Invoke(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "free"}));
    EXPECT_EQ(enemy->heard, (std::vector<int>{1}));

    Destroy(a);
    onPause.Invoke(2);  // destruction is deferred: still heard this frame
    EXPECT_EQ(order.size(), 4u);
    Destroy(b);
    // The step carries out both pending destructions. From here on the enemy pointer is dead, so
    // the test no longer reads what it heard.
    rt.Step(0.02f);
    onPause.Invoke(3);
    // The first two calls each add "a" and "free", and the third adds only "free", which makes
    // five entries.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "free", "a", "free", "free"}));
    EXPECT_EQ(onPause.ListenerCount(), 1);

    // Owners that die while the event is never raised do not pile up.
    for (int i = 0; i < 100; ++i) {
        GameObject* g = rt.CreateGameObject("g");
        onPause.AddListener(*g, [](int) { FAIL() << "a destroyed listener was called"; });
        Destroy(g);
        rt.Step(0.02f);
    }
    EXPECT_LT(onPause.ListenerCount(), 40);
    // Entries of dead owners that are still in the list must be skipped; calling one would reach
    // FAIL.
    onPause.Invoke(4);
}

}  // namespace

#include <filesystem>
#include <fstream>

namespace {

// An asset that refers to another asset, used to test references between files.
struct Holder : Asset {
    Handle<Stats> stats;
    template <class V>
    void Reflect(V& v) {
        v("stats", stats);
    }
};

TEST(AssetFolderTest, ReferencesResolveAcrossFilesWhateverTheirOrder) {
    // This test does not use the fixture, so it registers its own types before loading.
    AssetRegistry::Instance().Register<Stats>("Stats");
    AssetRegistry::Instance().Register<Holder>("Holder");
    const auto root = std::filesystem::temp_directory_path() / ("assets-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets");
    // The reference is in a.json and its target in b.json, so reading by name meets the reference
    // first. Both streams are temporaries, closed at the end of their statements, so the files are
    // complete when Load reads them.
    std::ofstream(root / "assets" / "a.json") << R"({"assets": [{"type": "Holder", "id": "h", "fields": {"stats": "s"}}]})";
    std::ofstream(root / "assets" / "b.json") << R"({"assets": [{"type": "Stats", "id": "s", "fields": {"table": [1]}}]})";
    AssetDatabase db;
    ASSERT_TRUE(db.Load(root)) << db.Errors().front();
    EXPECT_EQ(db.Get<Holder>("h")->stats.Get(), db.Get<Stats>("s"));
    std::filesystem::remove_all(root);
}

}  // namespace
