/*
 * Checks the enemy spawners placed in the main scene's content: where they stand, what they spawn,
 * how areas compare and what is alive at the start. The scene is built once for the whole suite
 * and stepped a single frame, and the tests then only read it. Each test starts from Spawners(),
 * which turns content ids into area numbers, and looks up species defaults through Template().
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Paths.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/play/TimeWaiter.h"
#include "game/world/Area.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector3;

// The main scene of the content on a fresh install, run for a frame: the Earth world, its enemies' spawn points and
// timed gates, and the area objects that carry the areas' spawners.
class EarthEnemiesTest : public ::testing::Test {
protected:
    // The content databases are loaded and made the main ones before the scene is built from them.
    // A failed ASSERT leaves only this function, so the flag set on its last line stays false and
    // SetUp then fails the test before it can touch a half-built world.
    static void SetUpTestSuite() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT)) << db.Errors().front();
        engine::Paths::Current().content = SCRAPBOT_CONTENT;
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        engine::AssetDatabase::SetMain(&db);
        engine::PrefabLibrary::SetMain(&prefabs);
        rt = std::make_unique<engine::Runtime>();
        testscene::AddGameSystems(*rt);
        const std::vector<std::string> errors = testscene::BuildMainScene(*rt, db, prefabs);
        ASSERT_TRUE(errors.empty()) << errors.front();
        rt->Step(0.02f);
        built = true;
    }
    void SetUp() override { ASSERT_TRUE(built); }
    // The runtime is destroyed while both databases are still registered; only then are the main
    // pointers cleared, so nothing later in the program finds this suite's data through them.
    static void TearDownTestSuite() {
        rt.reset();
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
    }

    // One spawner with what its object's id says: "timeGate3" gives area 3 with gate true,
    // "mainArea3" gives area 3 with gate false. The scene keeps ownership of the spawner.
    struct Placed {
        int area;
        bool gate;
        RatSpawner* spawner;
    };
    // Every spawner of the Earth's areas by its object's area: the main areas carry theirs, timed gates are
    // their own objects. The other islands, the boss zones and the portal's terminals have their own.
    static std::vector<Placed> Spawners() {
        // The whole id must match, with exactly one digit, so area numbers run from 0 to 9; an id
        // such as "mainArea10" would be reported as unknown.
        static const std::regex id(R"((mainArea|timeGate)(\d))");
        static const std::regex elsewhere(R"((ocean|alien)Spawner_\w+|bossSpawner\d|terminal\d)");
        std::vector<Placed> out;
        for (RatSpawner* s : rt->FindObjectsOfType<RatSpawner>(true)) {
            std::smatch m;
            const std::string& name = s->gameObject()->ContentId();
            // Skipped before the check below, which would otherwise report these known ids as
            // failures.
            if (std::regex_match(name, elsewhere)) continue;
            EXPECT_TRUE(std::regex_match(name, m, id)) << name;
            // A failed match leaves m empty. The failure is already recorded, so the odd spawner
            // is left out and the rest are still collected.
            if (m.empty()) continue;
            out.push_back({std::stoi(m[2]), m[1] == "timeGate", s});
            if (m[1] == "mainArea") {
                EXPECT_NE(s->GetComponent<Area>(), nullptr) << name;
            }
        }
        return out;
    }

    static const RatAi& Template(const RatType& g) {
        const engine::GameObject* t = prefabs.TemplateOf(g.ratPrefab, &db);
        // Stands in when the prefab or its RatAi is missing, so the test can record the failure
        // and go on; static, so the returned reference stays valid.
        static const RatAi none;
        const RatAi* rat = t ? t->GetComponent<RatAi>() : nullptr;
        EXPECT_NE(rat, nullptr) << g.ratPrefab;
        return rat ? *rat : none;
    }

    static Vector3 AreaCentre(int k) {
        for (const auto& o : rt->Objects())
            if (o->ContentId() == "area" + std::to_string(k)) return o->transform()->position();
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // the origin returned.
        ADD_FAILURE() << "no area " << k;
        return Vector3(0);
    }

    // Static because suite setup runs without a fixture object. Each test gets a new fixture but
    // the same world, so a test that changed it would alter what later tests see.
    static inline engine::AssetDatabase db;
    static inline engine::PrefabLibrary prefabs;
    static inline std::unique_ptr<engine::Runtime> rt;
    static inline bool built = false;
};

TEST_F(EarthEnemiesTest, EverySpawnerBringsKnownSpeciesOntoTheWalkableGroundOfItsArea) {
    const std::vector<Placed> spawners = Spawners();
    std::set<int> areas;
    for (const Placed& p : spawners) {
        SCOPED_TRACE(p.spawner->gameObject()->ContentId());
        areas.insert(p.area);
        ASSERT_FALSE(p.spawner->rats.empty());
        for (const RatType& g : p.spawner->rats) {
            EXPECT_EQ(g.ratPrefab, "enemy_" + std::string(ToString(g.type)));
            EXPECT_EQ(Template(g).type, g.type);
            EXPECT_GT(g.amount, 0);
        }
        ASSERT_FALSE(p.spawner->spawnPositions.empty());
        // A main area is a 40 m cell round its centre; the last one is three cells wide.
        const Vector3 centre = AreaCentre(p.area);
        // Three cells of 40 m are 120 m across, hence 60 either side in x; the depth in z stays
        // one cell, 20 either side.
        const float halfWidth = p.area == 9 ? 60 : 20;
        for (const auto& point : p.spawner->spawnPositions) {
            ASSERT_TRUE(point);
            const Vector3 at = point->position();
            EXPECT_LT(std::abs(at.x - centre.x), halfWidth);
            EXPECT_LT(std::abs(at.z - centre.z), 20);
            engine::NavMeshHit hit;
            ASSERT_TRUE(engine::NavMesh::SamplePosition(at, hit, 1.0f, engine::NavMesh::AllAreas)) << at.x << "," << at.z;
            // Sampling accepts ground up to 1 m away, so the sideways shift is checked on its own,
            // with both heights set to zero: a point may sit a little above or below the surface
            // but not beside it.
            EXPECT_LT(glm::distance(Vector3(hit.position.x, 0, hit.position.z), Vector3(at.x, 0, at.z)), 0.05f)
                << "off the walkable ground at " << at.x << "," << at.z;
        }
    }
    // Timed gates count here too; the next test skips them and so is the one that demands a
    // main-area spawner in each area.
    EXPECT_EQ(areas, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(EarthEnemiesTest, EachAreaHasItsOwnMixAndTheyGrowHarderAlongTheAreas) {
    struct Area {
        std::set<eRat> species;
        int enemies = 0;
        double health = 0, xp = 0;  // summed over its enemies, overrides taken over the template
    };
    std::map<int, Area> areas;
    for (const Placed& p : Spawners()) {
        if (p.gate) continue;
        Area& a = areas[p.area];
        for (const RatType& g : p.spawner->rats) {
            const RatAi& t = Template(g);
            a.species.insert(g.type);
            a.enemies += g.amount;
            // Zero in a group means no override, so the template's value counts. Each value is
            // weighted by the group's size: 4 rats of health 10 and 1 of 60 add up to 100, an
            // average of 20 per enemy.
            a.health += g.amount * (g.health != 0 ? g.health : t.maxHealth);
            a.xp += g.amount * (g.xpGiven != 0 ? g.xpGiven : t.xpGiven);
        }
    }
    // Must hold before the loop, since areas[k] would quietly insert an empty entry for a missing
    // area and the averages would divide by zero.
    ASSERT_EQ(areas.size(), 10u);
    int total = 0;
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("area " + std::to_string(k));
        total += areas[k].enemies;
        if (k == 0) continue;
        // Only neighbours are compared, so a mix may return further along, while average health
        // and xp must rise strictly at every step.
        EXPECT_NE(areas[k].species, areas[k - 1].species);
        EXPECT_GT(areas[k].health / areas[k].enemies, areas[k - 1].health / areas[k - 1].enemies);
        EXPECT_GT(areas[k].xp / areas[k].enemies, areas[k - 1].xp / areas[k - 1].enemies);
    }
    EXPECT_GE(total, 250);
    EXPECT_LE(total, 330);
}

// The areas spawn their own spawners once open (the start area at once); no spawner spawns by itself.
TEST_F(EarthEnemiesTest, OnlyTheOpenStartAreaSpawnsAtStartAndEachGateHasItsRoundAndHiddenCountdown) {
    std::set<std::string> keys;
    for (const Placed& p : Spawners()) {
        SCOPED_TRACE(p.spawner->gameObject()->ContentId());
        int groupTotal = 0;
        for (const RatType& g : p.spawner->rats) groupTotal += g.amount;
        const auto* gate = p.spawner->GetComponent<TimeWaiter>();
        // A TimeWaiter sits on the timed gates and on no main area's spawner.
        EXPECT_EQ(gate != nullptr, p.gate);
        if (gate) {
            EXPECT_TRUE(keys.insert(gate->keyToSave).second) << "a gate key used twice";
            EXPECT_FALSE(p.spawner->respawn);  // the gate alone brings its enemies back
            EXPECT_FALSE(p.spawner->spawnOnStart);
            EXPECT_GT(gate->timeToWait, 0);
            // The gate's round is already alive after the single frame although spawnOnStart is
            // off, and its size must equal the kills the gate asks for.
            EXPECT_EQ(static_cast<int>(p.spawner->ratsAlive.size()), gate->nbrToKill);
            ASSERT_TRUE(gate->TimeObject && gate->timeText);
            EXPECT_FALSE(gate->TimeObject->activeSelf());
            // The text hangs under the hidden object, so the countdown is hidden and shown with
            // it.
            EXPECT_TRUE(gate->timeText->transform()->IsChildOf(gate->TimeObject->transform()));
        } else {
            EXPECT_FALSE(p.spawner->spawnOnStart);
            EXPECT_TRUE(p.spawner->respawn);
            // With groups of 6 and 4, the start area must have all 10 alive, and every other area
            // none.
            EXPECT_EQ(static_cast<int>(p.spawner->ratsAlive.size()), p.area == 0 ? groupTotal : 0);
        }
    }
    // Keys are unique, as checked above, so this asks for at least three timed gates.
    EXPECT_GE(keys.size(), 3u);
}

}  // namespace
