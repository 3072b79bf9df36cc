/*
 * Runs the object pool inside a live runtime: prefabs come from inline JSON, are published as the
 * main library, get spawned through the pool and advance in steps of 0.02 s. The tests follow a
 * copy from spawn to return and into its next use, checking that template values are restored,
 * that a timed return touches only the use it belongs to, and that pools survive being opened
 * during a build and losing their objects. A returned copy can be handed out again only after a
 * further step, so tests expecting reuse call Step between Return and Spawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/RegisterGame.h"
#include "game/play/Pool.h"
#include "game/play/Projectile.h"

namespace {

// Opens pools of its own while it is being built, as a weapon resolves its shots and effects.
class PoolOpener : public engine::MonoBehaviour {
public:
    // Shared by all instances and not reset, so no name repeats: the first Awake opens opened_0 to
    // opened_63, the next starts at opened_64. None of these names exists in the library.
    static inline int opened = 0;
    void Awake() override {
        for (int i = 0; i < 64; ++i) Pool::Current().Resolve("opened_" + std::to_string(opened++));
    }
};

// A world with one small pooled template: a body, a projectile and a lifetime of 1 s.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        engine::ComponentRegistry::Instance().Register<PoolOpener>("PoolOpenerTest");
        // The scale of 2 and damage of 7 are the values the reuse test expects back. A failed
        // ASSERT here keeps the test body from running with an empty library.
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "opener", "root": {"name": "Opener", "components": [{"type": "PoolOpenerTest"}]}},
            {"id": "shot", "root": {"name": "Shot", "tag": "Bullet", "scale": {"x": 2, "y": 2, "z": 2}, "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "Projectile", "fields": {"damage": 7, "push": true}},
                {"type": "PoolLifetime", "fields": {"lifetime": 1}}]}}
        ]})"),
                                         "pool test"));
        engine::PrefabLibrary::SetMain(&prefabs);
    }
    // The main library is a pointer to this fixture's own member. TearDown runs before members are
    // destroyed, so the pointer is cleared while its target still exists.
    void TearDown() override { engine::PrefabLibrary::SetMain(nullptr); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Step(0.02f);
    }

    // Declaration order matters: pool is initialised from rt, so rt must come before it, and
    // prefabs is destroyed last, after the runtime.
    engine::PrefabLibrary prefabs;
    engine::Runtime rt;
    Pool& pool = Pool::Of(rt);
};

TEST_F(PoolTest, AReturnedCopyIsReusedFromTheNextFrameWithItsTemplatesValues) {
    const Pool::Id id = pool.Resolve("shot");
    engine::GameObject* first = pool.Spawn(id, {1, 2, 3}, engine::Math::Identity());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->transform()->position(), engine::Vector3(1, 2, 3));
    auto* shot = first->GetComponent<Projectile>();
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->damage, 7);

    // A used copy: hit, scaled, moving.
    shot->damage = 99;
    shot->hasCollided = true;
    first->transform()->SetLocalScale({5, 5, 5});
    first->GetComponent<engine::Rigidbody>()->velocity = {4, 0, 0};
    Pool::Return(first);
    Pool::Return(first);  // twice is once
    EXPECT_FALSE(first->activeInHierarchy());
    // Had the second Return queued the copy again, two later spawns could receive the same object.
    EXPECT_EQ(pool.Waiting(id), 1);

    // Not within the frame it came back in.
    engine::GameObject* second = pool.Spawn(id, {0, 0, 0}, engine::Math::Identity());
    EXPECT_NE(second, first);
    Step();
    engine::GameObject* third = pool.Spawn(id, {5, 0, 0}, engine::Math::Identity());
    EXPECT_EQ(third, first);
    EXPECT_EQ(pool.Created(id), 2);
    // The old shot pointer is still usable because returning deactivates a copy instead of
    // destroying it, and third is that same object. Damage 99, scale 5 and velocity 4 were all
    // left on it.
    EXPECT_FLOAT_EQ(shot->damage, 7);
    EXPECT_FALSE(shot->hasCollided);
    EXPECT_EQ(third->transform()->localScale(), engine::Vector3(2, 2, 2));
    EXPECT_EQ(third->GetComponent<engine::Rigidbody>()->velocity, engine::Vector3(0, 0, 0));
    EXPECT_EQ(third->transform()->position(), engine::Vector3(5, 0, 0));
}

TEST_F(PoolTest, TheTemplateCarriesValuesIntoEveryLaterCopy) {
    Projectile* proto = pool.TemplateComponent<Projectile>("shot");
    ASSERT_NE(proto, nullptr);
    EXPECT_FALSE(proto->gameObject()->activeInHierarchy()) << "the template never plays";
    proto->damage = 42;
    engine::GameObject* copy = pool.Spawn("shot", {0, 0, 0}, engine::Math::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->GetComponent<Projectile>()->damage, 42);
    Pool::Return(copy);
    Step();
    // The waiting copy still dates from the time of 42. Reading 5 from it shows that template
    // values are applied on each spawn, not just when a copy is first built.
    proto->damage = 5;
    EXPECT_FLOAT_EQ(pool.Spawn("shot", {0, 0, 0}, engine::Math::Identity())->GetComponent<Projectile>()->damage, 5);
}

TEST_F(PoolTest, LifetimeReturnsEachUseOnceAndALateReturnOfAnEarlierUseDoesNothing) {
    const Pool::Id id = pool.Resolve("shot");
    engine::GameObject* copy = pool.Spawn(id, {0, 0, 0}, engine::Math::Identity());
    Step(25);  // 0.5 s
    EXPECT_TRUE(copy->activeInHierarchy());
    Pool::Return(copy);  // an early hit
    Step();
    ASSERT_EQ(pool.Spawn(id, {0, 0, 0}, engine::Math::Identity()), copy);
    // The second use began at 0.52 s. Thirty more steps reach 1.12 s, past the first use's due
    // time of 1 s but only 0.6 s into the second.
    Step(30);  // past the first use's second, within the second use's
    EXPECT_TRUE(copy->activeInHierarchy()) << "the first use's timed return is stale";
    // Now 1.1 s into the second use, so its own lifetime has run out.
    Step(25);
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_EQ(pool.Created(id), 1);
}

TEST_F(PoolTest, TimedReturnsComeDueEachAtItsOwnTimeWhateverTheOrderTheyWereAskedIn) {
    const Pool::Id id = pool.Resolve("shot");
    struct Copy {
        float after;
        engine::GameObject* object = nullptr;
    };
    // Each delay falls between two frame times, so rounding cannot decide a result: 0.21 is still
    // active at frame 10 (0.20 s) and gone at frame 11 (0.22 s). All stay below the template's own
    // 1 s lifetime, which would otherwise end a copy first. The two equal delays check that a tie
    // returns both.
    std::vector<Copy> copies{{0.71f}, {0.21f}, {0.51f}, {0.21f}, {0.91f}};  // between frames
    for (Copy& c : copies) {
        c.object = pool.Spawn(id, {0, 0, 0}, engine::Math::Identity());
        Pool::ReturnAfter(c.object, c.after);
    }
    for (int frame = 1; frame <= 50; ++frame) {
        Step();
        const float now = 0.02f * static_cast<float>(frame);
        for (const Copy& c : copies) {
            SCOPED_TRACE("frame " + std::to_string(frame) + ", due after " + std::to_string(c.after));
            EXPECT_EQ(c.object->activeInHierarchy(), now < c.after);
        }
    }
}

TEST_F(PoolTest, AnUnknownPrefabSpawnsNothingAndAnObjectFromNoPoolIsDestroyed) {
    EXPECT_EQ(pool.Spawn("nothing", {0, 0, 0}, engine::Math::Identity()), nullptr);
    EXPECT_EQ(pool.Spawn(Pool::none, {0, 0, 0}, engine::Math::Identity()), nullptr);
    engine::GameObject* loose = rt.CreateGameObject("loose");
    // The handle can be asked whether its object still exists; the raw pointer would dangle once
    // the object is destroyed.
    const engine::Handle<engine::GameObject> handle(loose);
    Pool::Return(loose);
    Step();
    EXPECT_FALSE(handle);
}

// Building the template and each copy runs Awake, which may add pools while the pool's own entry is
// being filled in: the template and the copy count must land in that entry all the same.
TEST_F(PoolTest, APoolWhoseCopiesOpenNewPoolsKeepsItsTemplateAndCount) {
    const Pool::Id id = pool.Resolve("opener");
    engine::GameObject* first = pool.Template(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.Template(id), first) << "one template, built once";
    engine::GameObject* copy = pool.Spawn(id, {0, 0, 0}, engine::Math::Identity());
    ASSERT_NE(copy, nullptr);
    // The template is not counted: one template and one copy exist, and the count is 1.
    EXPECT_EQ(pool.Created(id), 1);
    Pool::Return(copy);
    Step();
    EXPECT_EQ(pool.Spawn(id, {0, 0, 0}, engine::Math::Identity()), copy);
    EXPECT_EQ(pool.Created(id), 1);
    EXPECT_EQ(pool.Template(id), first);
}

TEST_F(PoolTest, CopiesOfADestroyedPoolAreRebuilt) {
    const Pool::Id id = pool.Resolve("shot");
    engine::GameObject* copy = pool.Spawn(id, {0, 0, 0}, engine::Math::Identity());
    Pool::Return(copy);
    Step();
    // A scene change destroys the templates and the waiting copies with them.
    for (const auto& o : rt.Objects()) engine::Destroy(o.get());
    // Destruction has to take effect before the next spawn. From here on copy must not be
    // dereferenced.
    Step();
    engine::GameObject* fresh = pool.Spawn(id, {0, 0, 0}, engine::Math::Identity());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
    // The count covers copies ever made, so the destroyed one stays in it and the fresh one makes
    // 2. The id resolved before the destruction remains valid.
    EXPECT_EQ(pool.Created(id), 2);
}

}  // namespace
