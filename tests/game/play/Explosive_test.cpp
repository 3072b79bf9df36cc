/*
 * Follows mines, barrels and grenades from the touch that sets them off, through the fuse, to the
 * blast volume and what it does to the robot, to enemies and to other barrels. Place builds an
 * explosive that adds itself to `explosions` whenever it goes off, so tests read the number and
 * order of blasts from that list. The volume comes from a small template that the set-up publishes
 * before any explosive needs it. Fuse, volume and respawn all run on game time, so tests advance
 * the clock between checks, and call OnTriggerEnter or Explode directly where the exact moment
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/SceneBuilder.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/navigation/NavMeshObstacle.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "game/RegisterGame.h"
#include "game/play/DamageArea.h"
#include "game/play/Explosive.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/play/Projectile.h"
#include "game/play/RatAi.h"
#include "game/play/RobotController.h"
#include "game/state/services/HapticManager.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/game/world/DirectorRig.h"

namespace play_test {
namespace {

enum class Kind { Mine, Barrel, Grenade };

// Explosives on open ground with a small damage volume template.
class Explosives : public PlayTest {
protected:
    // Registered once, before any set-up loads the template, which names DamageArea by its type.
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        PlayTest::SetUp();
        engine::PhysicsSystem::Of(*rt);
        // Pulses recorded by earlier tests would otherwise spoil the count of one pulse per blast.
        HapticManager::ClearRecorded();
        // The kinematic body without gravity keeps the volume where it appears. Its radius of 2.5
        // m is the reach that the spacing in the chain and enemy tests depends on.
        ASSERT_TRUE(prefabs.LoadDocument(engine::Json::parse(R"({"prefabs": [{"id": "testBlast", "root": {
            "name": "Blast",
            "components": [
              {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
              {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 2.5}},
              {"type": "DamageArea"}]}}]})"),
                                         "test prefabs"));
        engine::PrefabLibrary::SetMain(&prefabs);
        engine::GameObject* ground = rt->CreateGameObject("Ground");
        // A box 1 m high centred at -0.5 puts the ground's surface at y = 0.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {200, 1, 200};
    }
    void TearDown() override {
        // The library is a member of the fixture, so the global pointer to it is cleared before
        // the fixture goes away.
        engine::PrefabLibrary::SetMain(nullptr);
        PlayTest::TearDown();
    }

    // A mine has a model and a blinking light (its second child); a barrel an obstacle on its first.
    Explosive* Place(Kind kind, const engine::Vector3& at, float delay = 0.5f) {
        engine::GameObject* go = nullptr;
        auto* e = Build<Explosive>(kind == Kind::Mine ? "Mine" : kind == Kind::Barrel ? "Barrel" : "Grenade", &go);
        go->SetTag("Explosive");
        go->transform()->SetPosition(at);
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.6f;
        // Exactly one of the three flags is set, according to the kind.
        e->isLandMine = kind == Kind::Mine;
        e->isBarrel = kind == Kind::Barrel;
        e->isGrenade = kind == Kind::Grenade;
        e->damage = 25;
        e->pushForce = 8;
        e->delay = delay;
        e->respawnDelay = 5;
        e->damageArea = "testBlast";
        if (kind == Kind::Mine) {
            rt->CreateGameObject("Model", go->transform());
            rt->CreateGameObject("Light", go->transform())->AddComponent<engine::Animator>();
        } else if (kind == Kind::Barrel) {
            rt->CreateGameObject("Obstacle", go->transform())->AddComponent<engine::NavMeshObstacle>();
        }
        // The list keeps plain pointers for counting and comparing. A grenade is destroyed after
        // its blast, so its entry must not be dereferenced.
        e->OnExplode.AddListener([this, e] { explosions.push_back(e); });
        go->EndBuild();
        return e;
    }

    // A lone collider with a tag, to touch an explosive with.
    engine::Collider* Toucher(const std::string& tag) {
        engine::GameObject* go = rt->CreateGameObject(tag + "Toucher");
        go->SetTag(tag);
        // Far below the ground, the collider meets nothing by itself; tests hand it to
        // OnTriggerEnter themselves.
        go->transform()->SetPosition({0, -100, 0});
        return go->AddComponent<engine::SphereCollider>();
    }

    // The robot's root with its vitals, body and controller.
    PlayerStates* Robot(const engine::Vector3& at) {
        player.playerData.maxHealth.initialValue = 100;
        // With no shield the whole damage comes off health, so one hit of 25 leaves 75 of 100.
        player.playerData.shield.initialValue = 0;
        game.respawnZone = at;  // where the vitals place the robot when they start
        robot.robotData.canUpgradeShield = false;
        engine::GameObject* go = nullptr;
        auto* vitals = Build<PlayerStates>("Robot", &go);
        go->SetTag("Player");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        // Without gravity the robot stays at the height where it was placed.
        body->useGravity = false;
        go->AddComponent<engine::CapsuleCollider>();
        go->AddComponent<MovementController>();
        go->AddComponent<RobotController>();
        go->EndBuild();
        return vitals;
    }

    int Volumes() const { return static_cast<int>(rt->FindObjectsOfType<DamageArea>().size()); }
    void Seconds(float s) { rt->RunSeconds(s, 0.02f); }

    engine::PrefabLibrary prefabs;
    std::vector<Explosive*> explosions;
};

TEST_F(Explosives, OnlyTheRobotSetsOffAMineAndOnlyShotsABarrelOrGrenade) {
    // Marks the mine lesson as already given, so a touched mine lights its fuse at once and waits
    // for no dialogue.
    prefs().SetInt(Explosive::tutorialKey, 1);
    struct Case {
        Kind kind;
        const char* tag;
        bool fires;
    };
    const Case cases[] = {
        {Kind::Mine, "Player", true},  {Kind::Mine, "Rat", false},      {Kind::Mine, "Bullet", false},
        {Kind::Barrel, "Bullet", true}, {Kind::Barrel, "Player", false}, {Kind::Barrel, "Rat", false},
        {Kind::Grenade, "Bullet", true}, {Kind::Grenade, "Player", false},
    };
    const Quest& mines = Watch(Quest::QuestType::ExplodeMines);
    const Quest& barrels = Watch(Quest::QuestType::ExplodeBarels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The quests carry on across the cases, so each case compares progress with its own
        // starting value.
        const int minesBefore = mines.CurrentProgress, barrelsBefore = barrels.CurrentProgress;
        Explosive* e = Place(c.kind, {0, 0, 0});
        const engine::Handle<Explosive> left(e);
        Step();
        // A grenade lights its own fuse when it starts. Left running, it would hide whether the
        // touch lit one.
        if (c.kind == Kind::Grenade) e->CancelInvoke("Explode");  // only the shot's fuse is watched
        e->OnTriggerEnter(*Toucher(c.tag));
        EXPECT_EQ(e->IsInvoking("Explode"), c.fires);
        explosions.clear();
        // The fuse is 0.5 s: nothing may happen by 0.4, and the blast must have come by 0.6.
        Seconds(0.4f);
        EXPECT_TRUE(explosions.empty()) << "the fuse runs its delay";
        Seconds(0.2f);
        EXPECT_EQ(explosions.size(), c.fires ? 1u : 0u);
        // Mines and barrels count for their quests; a grenade for none.
        EXPECT_EQ(mines.CurrentProgress - minesBefore, c.fires && c.kind == Kind::Mine ? 1 : 0);
        EXPECT_EQ(barrels.CurrentProgress - barrelsBefore, c.fires && c.kind == Kind::Barrel ? 1 : 0);
        // Mines and barrels stay in the scene after a blast, as does a grenade that was never set
        // off, and would disturb the next case.
        if (left) rt->DestroyImmediate(left->gameObject());  // a grenade goes by itself
        Step(60);  // the volumes go
    }
}

TEST_F(Explosives, ABarrelExplodesOnceUntilItRespawns) {
    Explosive* barrel = Place(Kind::Barrel, {0, 0, 0});
    Step();
    engine::NavMeshObstacle* obstacle = barrel->navMeshObstacle.Get();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->enabled());

    // Two shots in quick succession, then a third hit that sets it off directly during the fuse.
    engine::Collider* shot = Toucher("Bullet");
    barrel->OnTriggerEnter(*shot);
    Step(5);
    // The second shot arrives while the fuse burns and must not add a second blast.
    barrel->OnTriggerEnter(*shot);
    Seconds(0.6f);
    EXPECT_EQ(explosions.size(), 1u);
    EXPECT_TRUE(barrel->destroyed);
    EXPECT_FALSE(obstacle->enabled());
    EXPECT_EQ(HapticManager::Recorded().size(), 1u);
    // Both ways in are tried on the destroyed barrel, the direct call and a new shot, and neither
    // may do anything.
    barrel->Explode();
    barrel->OnTriggerEnter(*shot);
    Seconds(1);
    EXPECT_EQ(explosions.size(), 1u) << "a destroyed barrel stays quiet";

    // The blast came 0.5 s after the first shot, so the respawn is due at 5.5 s. The waits add up
    // to at least 0.6 + 1 + 4.1 = 5.7 s.
    Seconds(4.1f);  // the respawn
    EXPECT_FALSE(barrel->destroyed);
    EXPECT_TRUE(obstacle->enabled());
    // Set off at once while its fuse burns, and back before that fuse would have run out.
    barrel->respawnDelay = 0.3f;
    // The respawn comes after 0.3 s, but the fuse lit here would end at 0.5 s, when the barrel is
    // whole again. The destroyed flag could not stop that blast, so the explosion itself has to
    // cancel the fuse.
    barrel->OnTriggerEnter(*shot);
    barrel->Explode();
    Seconds(1);
    EXPECT_EQ(explosions.size(), 2u) << "the old fuse went with the explosion";
    EXPECT_FALSE(barrel->destroyed);
}

// A bare collider tagged as a bullet only lights the fuse, as the tests above show. A real
// Projectile in flight must blow the barrel up on contact, and physics makes that contact here
// instead of a direct call.
TEST_F(Explosives, AShotThatReachesABarrelSetsItOffAtOnceAndIsSpent) {
    Explosive* barrel = Place(Kind::Barrel, {0, 0, 0});
    engine::GameObject* go = nullptr;
    Projectile* shot = Build<Projectile>("Shot", &go);
    go->SetTag("Bullet");
    go->transform()->SetPosition({0, 0.7f, -5});
    go->AddComponent<engine::Rigidbody>()->useGravity = false;
    go->AddComponent<engine::SphereCollider>()->isTrigger = true;
    shot->IsPlayerprojectile = true;
    go->EndBuild();
    // The shot is expected to be destroyed on impact, so it is watched through a handle.
    const engine::Handle<Projectile> flying(shot);
    Step();
    go->GetComponent<engine::Rigidbody>()->velocity = {0, 0, 40};
    Step(10);
    EXPECT_EQ(explosions.size(), 1u);
    EXPECT_TRUE(barrel->destroyed);
    EXPECT_FALSE(flying) << "the shot ends at the barrel";
}

TEST_F(Explosives, BarrelsSetEachOtherOffInAChainEachOnce) {
    // Three in a row, 2 m apart: each volume reaches the next barrel, and the previous one, already gone.
    Explosive* first = Place(Kind::Barrel, {0, 0, 0});
    Explosive* second = Place(Kind::Barrel, {2, 0, 0});
    Explosive* third = Place(Kind::Barrel, {4, 0, 0});
    Explosive* farAway = Place(Kind::Barrel, {30, 0, 0});
    Step();
    // The volume reaches 2.5 m and a barrel's trigger adds 0.6, so the first blast touches the
    // barrel at 2 m but not the one at 4 m. The third can be set off only by the second, which the
    // order of the list confirms.
    first->Explode();
    Seconds(0.5f);
    EXPECT_EQ(explosions, (std::vector<Explosive*>{first, second, third}));
    EXPECT_FALSE(farAway->destroyed);
    Seconds(1.5f);
    EXPECT_EQ(Volumes(), 0) << "each volume goes a second after its first contact";
    EXPECT_EQ(explosions.size(), 3u);
}

TEST_F(Explosives, TheRobotOnAMineIsHurtOnceAndTheFirstMineTeachesFirst) {
    // The tutorial key is not set here, so this mine takes the lesson path, in a scene without a
    // director to show it.
    Explosive* mine = Place(Kind::Mine, {0, 0, 0});
    int launches = 0;
    mine->OnLaunch.AddListener([&] { ++launches; });
    engine::Animator* light = mine->transform()->GetChild(1)->gameObject()->GetComponent<engine::Animator>();
    PlayerStates* vitals = Robot({0.8f, 0, 0});
    Step(2);
    EXPECT_EQ(launches, 1);
    // Without a director the lesson cannot wait: its Next has run, the light blinks again, the fuse burns.
    EXPECT_EQ(prefs().GetInt(Explosive::tutorialKey, 0), 1);
    EXPECT_TRUE(light->enabled());
    EXPECT_TRUE(mine->IsInvoking("Explode"));
    EXPECT_TRUE(explosions.empty());
    Seconds(0.5f);
    ASSERT_EQ(explosions.size(), 1u);
    // The robot started with 100 health and no shield, and the blast takes 25.
    EXPECT_FLOAT_EQ(vitals->currentHealth, 75);
    const DamageArea* blast = rt->FindObjectOfType<DamageArea>();
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->triggered);
    // Away from the mine, level: the robot's body stands higher than the mine.
    EXPECT_GT(blast->direction.x, 0.3f);
    EXPECT_FLOAT_EQ(blast->direction.y, 0);
    EXPECT_NEAR(blast->direction.z, 0, 1e-4f);
    // Time enough for the volume to touch the robot again if it could hurt twice.
    Seconds(2);
    EXPECT_FLOAT_EQ(vitals->currentHealth, 75) << "one hit per volume";
}

TEST_F(Explosives, TheFirstMinesLessonHoldsTheFuseUntilTheDialoguesNext) {
    narrative_test::DirectorRig box;
    // The robot is built before the rig, which needs its transform.
    PlayerStates* vitals = Robot({0.8f, 0, 0});
    box.Build(*rt, vitals->transform());
    Explosive* mine = Place(Kind::Mine, {0, 0, 0});
    engine::Animator* light = mine->transform()->GetChild(1)->gameObject()->GetComponent<engine::Animator>();
    Step(2);
    EXPECT_TRUE(box.BoxShown());
    EXPECT_EQ(box.CameraOn(), "Mine");
    EXPECT_TRUE(box.director->gameIsPaused);
    EXPECT_FALSE(light->enabled());
    // Six times the 0.5 s fuse passes with no blast, so the fuse is held back by the open dialogue
    // and is not merely slow. The key is still missing, because it is written by Next and not by
    // showing the lesson.
    Seconds(3);
    EXPECT_FALSE(prefs().HasKey(Explosive::tutorialKey));
    EXPECT_FALSE(mine->IsInvoking("Explode"));
    EXPECT_TRUE(explosions.empty());

    ASSERT_TRUE(box.next->Press());
    EXPECT_EQ(prefs().GetInt(Explosive::tutorialKey, 0), 1);
    EXPECT_FALSE(box.BoxShown());
    EXPECT_FALSE(box.director->gameIsPaused);
    EXPECT_TRUE(light->enabled());
    // The fuse starts at the press: 0.5 s of delay plus one step of 0.02 s.
    Seconds(0.52f);
    EXPECT_EQ(explosions.size(), 1u);
}

TEST_F(Explosives, ABlastBetweenTwoEnemiesHurtsOnlyTheFirstItTouches) {
    std::vector<RatAi*> rats;
    // Both enemies stand 1.5 m from the barrel, well inside the 2.5 m volume, so distance alone
    // would spare neither.
    for (float x : {-1.5f, 1.5f}) {
        engine::GameObject* go = nullptr;
        RatAi* rat = Build<RatAi>("Rat", &go);
        go->SetTag("Rat");
        go->transform()->SetPosition({x, 0.5f, 0});
        go->AddComponent<engine::Rigidbody>()->useGravity = false;
        go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        rat->maxHealth = 100;
        go->EndBuild();
        rats.push_back(rat);
    }
    Explosive* barrel = Place(Kind::Barrel, {0, 0, 0});
    Step();
    barrel->Explode();
    Seconds(0.5f);
    // Either enemy may be touched first, so the test counts the hurt ones and then finds out which
    // it was.
    const int hurt = (rats[0]->currentHealth < 100) + (rats[1]->currentHealth < 100);
    EXPECT_EQ(hurt, 1);
    const RatAi* first = rats[0]->currentHealth < 100 ? rats[0] : rats[1];
    EXPECT_FLOAT_EQ(first->currentHealth, 75);
    const DamageArea* blast = rt->FindObjectOfType<DamageArea>();
    ASSERT_NE(blast, nullptr);
    // The sign depends on which side was hit, hence the absolute value. The offset (1.5, 0.5)
    // scaled to length 1 has x = 0.949, so a direction whose height is dropped after scaling still
    // fits between 0.90 and 1.00.
    EXPECT_NEAR(std::abs(blast->direction.x), 0.95f, 0.05f) << "towards the enemy, level";
    EXPECT_FLOAT_EQ(blast->direction.y, 0);
}

TEST_F(Explosives, AGrenadeGoesOffByItselfOnceAndLeaves) {
    // A longer fuse than the default, with the checks at 0.9 and 1.1 s on either side of its end.
    Explosive* grenade = Place(Kind::Grenade, {0, 0, 0}, 1.0f);
    const engine::Handle<Explosive> handle(grenade);
    Step();
    grenade->OnTriggerEnter(*Toucher("Bullet"));  // its fuse already burns
    Seconds(0.9f);
    EXPECT_TRUE(explosions.empty());
    Seconds(0.2f);
    EXPECT_EQ(explosions.size(), 1u);
    // Unlike a barrel, which stays and respawns, a grenade is removed with its blast, so only the
    // handle may be asked from here on.
    EXPECT_FALSE(handle);
    Seconds(2);
    EXPECT_EQ(explosions.size(), 1u);
}

}  // namespace
}  // namespace play_test
