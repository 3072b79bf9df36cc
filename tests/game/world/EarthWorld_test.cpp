#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Paths.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "game/RegisterGame.h"
#include "game/state/GameData.h"
#include "game/play/CamChangeTrigger.h"

namespace {

using engine::Vector3;

constexpr float kGround = 5;

// The Earth world of the content built on its own with the game data, shared by the tests: they only read it.
class EarthWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        ASSERT_TRUE(db.Load(SCRAPBOT_CONTENT)) << db.Errors().front();
        engine::Paths::Current().content = SCRAPBOT_CONTENT;  // where the built walkable surface lives
        log.emplace();
        ASSERT_TRUE(prefabs.Load(SCRAPBOT_CONTENT));
        rt = std::make_unique<engine::Runtime>();
        engine::PhysicsSystem::Of(*rt);
        engine::NavigationSystem::Ensure(*rt);
        engine::SceneBuilder b(*rt, &db, &prefabs);
        for (engine::GameObject* r : b.Build(engine::Json::parse(R"([{"prefab": "earthWorld", "id": "earth"}])"), nullptr, "test"))
            r->EndBuild();
        ASSERT_TRUE(b.Ok()) << b.Errors().front();
        rt->Step(0.02f);
        built = true;
    }
    // A world that failed to build fails every test, not skips it.
    void SetUp() override { ASSERT_TRUE(built); }
    static void TearDownTestSuite() {
        rt.reset();
        log.reset();
    }

    static engine::GameObject* Find(const std::string& id) {
        for (const auto& o : rt->Objects())
            if (o->ContentId() == id) return o.get();
        return nullptr;
    }

    // The main area a point of the ground belongs to: the camera-zone volume over it (one per area).
    static std::vector<int> AreasAt(const Vector3& p) {
        std::vector<int> found;
        for (int k = 0; k < 10; ++k) {
            const engine::GameObject* zone = Find("camZone" + std::to_string(k));
            if (!zone) continue;
            const auto* box = zone->GetComponent<engine::BoxCollider>();
            const Vector3 c = zone->transform()->position() + box->center;
            if (std::abs(p.x - c.x) <= box->size.x / 2 && std::abs(p.z - c.z) <= box->size.z / 2) found.push_back(k);
        }
        return found;
    }

    // What a drop from above lands on first.
    static std::optional<engine::RaycastHit> Below(const Vector3& p) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(Vector3(p.x, kGround + 30, p.z), Vector3(0, -1, 0), hit, 60)) return std::nullopt;
        return hit;
    }

    static const GameData& Data() { return *db.Get<GameData>("gameData"); }

    static inline engine::AssetDatabase db;
    static inline engine::PrefabLibrary prefabs;
    static inline std::unique_ptr<engine::Runtime> rt;
    static inline bool built = false;
    static inline std::optional<engine::LogCapture> log;
};

// Each main area's safe zone and the respawn point stand on bare ground inside their own area, clear of
// any prop, one per area of the game data.
TEST_F(EarthWorldTest, SafeZonesStandOnClearGroundInsideTheirArea) {
    const engine::GameObject* ground = Find("earthGround");
    ASSERT_NE(ground, nullptr);
    const size_t areas = Data().areas.size();
    ASSERT_GE(areas, 2u);
    EXPECT_EQ(Find("safeZonePos" + std::to_string(areas)), nullptr) << "a safe zone past the last area";
    struct Spot {
        std::string id;
        int area;
    };
    std::vector<Spot> spots{{"respawnZone", 0}};
    for (size_t k = 0; k < areas; ++k) spots.push_back({"safeZonePos" + std::to_string(k), static_cast<int>(k)});
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.id);
        const engine::GameObject* o = Find(s.id);
        ASSERT_NE(o, nullptr);
        const Vector3 p = o->transform()->position();
        EXPECT_NEAR(p.y, kGround, 0.01f);
        EXPECT_EQ(AreasAt(p), std::vector<int>{s.area});
        const auto hit = Below(p);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->gameObject(), ground);
        EXPECT_NEAR(hit->point.y, kGround, 0.01f);
        for (const engine::Collider* c : engine::Physics::OverlapSphere(p + Vector3(0, 1.5f, 0), 3.5f)) {
            if (!c->isTrigger && c->gameObject() != ground) ADD_FAILURE() << "blocked by " << c->gameObject()->name();
        }
    }
    const Vector3 respawn = Find("respawnZone")->transform()->position();
    EXPECT_NEAR(glm::distance(respawn, Data().respawnZone), 0, 0.01f) << "the design respawn point";
}

// Pockets: one object per sub-area of the game data, each wholly inside one main area's cell.
TEST_F(EarthWorldTest, EverySubAreaLiesInsideOneMainArea) {
    const size_t subs = Data().subareas.size();
    ASSERT_GE(subs, 1u);
    EXPECT_EQ(Find("subArea" + std::to_string(subs)), nullptr) << "a pocket past the last sub-area";
    for (size_t n = 0; n < subs; ++n) {
        SCOPED_TRACE("subArea" + std::to_string(n));
        const engine::GameObject* pocket = Find("subArea" + std::to_string(n));
        ASSERT_NE(pocket, nullptr);
        const engine::GameObject* floor = pocket->transform()->Find("Ground") ? pocket->transform()->Find("Ground")->gameObject() : nullptr;
        ASSERT_NE(floor, nullptr);
        const Vector3 c = floor->transform()->position();
        const Vector3 half = floor->transform()->lossyScale() * 0.5f;
        const std::vector<int> at = AreasAt(c);
        ASSERT_EQ(at.size(), 1u);
        for (const float dx : {-half.x, half.x})
            for (const float dz : {-half.z, half.z}) EXPECT_EQ(AreasAt(c + Vector3(dx * 0.99f, 0, dz * 0.99f)), at);
    }
}

// The robot can walk from the respawn point to every safe zone, every pocket and the rats-pass pickup's
// two fixed spots: no prop closes a way, and the pickup spots are open ground.
TEST_F(EarthWorldTest, EveryPlaceTheGameSendsTheRobotIsReachable) {
    const Vector3 start = Find("respawnZone")->transform()->position();
    std::vector<std::pair<std::string, Vector3>> targets{{"rats pass 1", {-2.2f, 5.04f, -36.2f}},
                                                         {"rats pass 2", {-50.5f, 5.04f, 3.3f}}};
    for (size_t k = 0; k < Data().areas.size(); ++k) {
        const std::string id = "safeZonePos" + std::to_string(k);
        targets.emplace_back(id, Find(id)->transform()->position());
    }
    for (size_t n = 0; n < Data().subareas.size(); ++n) {
        const std::string id = "subArea" + std::to_string(n);
        targets.emplace_back(id, Find(id)->transform()->position());
    }
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        const auto hit = Below(target);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->point.y, kGround, 0.01f);
        engine::NavMeshPath path;
        ASSERT_TRUE(engine::NavMesh::CalculatePath(start, target, engine::NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
        ASSERT_FALSE(path.corners.empty());
        EXPECT_LT(glm::distance(path.corners.back(), target), 0.5f);
    }
}

// Each main area's camera-zone volume turns the rig to a view the rig has.
TEST_F(EarthWorldTest, EveryAreaTurnsTheCameraToAViewOfTheRig) {
    const engine::Json* rig = prefabs.Find("cameraRig");
    ASSERT_NE(rig, nullptr);
    size_t views = 0;
    for (const engine::Json& c : (*rig)["components"])
        if (c.value("type", "") == "CameraController") views = c["fields"]["camRotPerZone"].size();
    ASSERT_GT(views, 0u);
    for (size_t k = 0; k < Data().areas.size(); ++k) {
        SCOPED_TRACE("camZone" + std::to_string(k));
        const engine::GameObject* zone = Find("camZone" + std::to_string(k));
        ASSERT_NE(zone, nullptr);
        const auto* trigger = zone->GetComponent<CamChangeTrigger>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_GE(trigger->indexZone, 0);
        EXPECT_LT(static_cast<size_t>(trigger->indexZone), views);
        EXPECT_TRUE(zone->GetComponent<engine::BoxCollider>()->isTrigger);
    }
}

}  // namespace
