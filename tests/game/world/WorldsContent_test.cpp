#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/navigation/NavMesh.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/world/WorldsManager.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector3;

// The content's main scene with its three worlds, for a returning player on the Earth.
class WorldsContent : public testscene::MainSceneTest {
protected:
    void Travel(WorldType to) {
        WorldsManager* worlds = WorldsManager::Instance();
        ASSERT_NE(worlds, nullptr);
        worlds->TeleportToWorld(to);
        Step(150);  // the transition's 2 s and a second more
        ASSERT_EQ(worlds->currentWorld, to);
    }

    // Whatever lies over an island's ground, by position: its world's objects, the enemies its spawners
    // made, and anything else left there (drops, shots).
    std::vector<engine::GameObject*> OnIsland(float centreX) const {
        std::vector<engine::GameObject*> out;
        for (const auto& o : rt->Objects()) {
            const Vector3 p = o->transform()->position();
            if (std::abs(p.x - centreX) < 60 && std::abs(p.z) < 60) out.push_back(o.get());
        }
        return out;
    }

    struct Work {
        std::vector<std::string> awake, waiting;
    };
    // Behaviours that get frame callbacks, and those with a delayed call or a routine pending.
    static Work WorkOf(const std::vector<engine::GameObject*>& objects) {
        Work w;
        for (const engine::GameObject* o : objects)
            for (const auto& c : o->Components()) {
                engine::MonoBehaviour* b = c->AsMonoBehaviour();
                if (!b) continue;
                if (o->activeInHierarchy() && b->enabled()) w.awake.push_back(o->name());
                bool routine = false;
                for (const auto& r : b->routineStates) routine = routine || r.IsRunning();
                if (b->IsInvoking() || routine) w.waiting.push_back(o->name());
            }
        return w;
    }
};

// Once the robot has been on the Ocean (its spawners have filled it and the robot fought there) and
// come back, nothing on the island runs: no frame callbacks, no delayed calls, no routines.
TEST_F(WorldsContent, AnIslandLeftBehindDoesNoWorkPerFrame) {
    constexpr float ocean = 1000;
    Travel(WorldType::Ocean);
    Step(300);
    const Work there = WorkOf(OnIsland(ocean));
    ASSERT_FALSE(there.awake.empty()) << "nothing found on the island while the robot is on it";
    Travel(WorldType::Earth);
    Step(60);
    const Work left = WorkOf(OnIsland(ocean));
    EXPECT_TRUE(left.awake.empty()) << left.awake.size() << " awake, the first: " << left.awake.front();
    EXPECT_TRUE(left.waiting.empty()) << left.waiting.size() << " waiting, the first: " << left.waiting.front();
}

// A death on an island waits out its replacement's respawn time; leaving the island stops that wait with
// the spawner. Back on the island, the replacement still comes: the island does not thin out trip by trip.
TEST_F(WorldsContent, AnEnemyKilledBeforeATripIsReplacedOnceItsIslandShowsAgain) {
    Travel(WorldType::Ocean);
    const engine::GameObject* pack = Find("oceanSpawner_beach");
    ASSERT_NE(pack, nullptr);
    RatSpawner* spawner = pack->GetComponent<RatSpawner>();
    const size_t full = spawner->ratsAlive.size();
    ASSERT_GT(full, 0u);
    RatAi* victim = spawner->ratsAlive.front()->GetComponent<RatAi>();
    const float respawn = spawner->RespawnTime(0);
    ASSERT_GT(respawn, 4.0f) << "the trips below must fall inside the respawn wait";
    victim->RemoveRat();
    Step();
    ASSERT_EQ(spawner->ratsAlive.size(), full - 1);
    Travel(WorldType::Earth);
    Travel(WorldType::Ocean);
    EXPECT_EQ(spawner->ratsAlive.size(), full - 1) << "replaced before its respawn time";
    Step(static_cast<int>(respawn / 0.02f) + 10);
    EXPECT_EQ(spawner->ratsAlive.size(), full);
}

// Where the robot and the guardians go round a world portal (the portal's pad, each terminal, its control
// panel's pad and its guardian's spawn point) is open walkable ground the robot reaches from the arrival:
// no scenery cuts a hole beside them for walkers to go round.
TEST_F(WorldsContent, EveryWorldPortalsRingIsOpenGroundReachedFromItsArrival) {
    struct Ring {
        const char* arrival;
        const char* pad;
        int firstTerminal;
    };
    const Ring rings[] = {{"earthArrival", "earthPortalPad", 0}, {"oceanArrival", "oceanPortalAlien", 5}};
    struct Spot {
        std::string id;
        float clear;  // radius of open ground round it
    };
    for (const Ring& ring : rings) {
        std::vector<Spot> spots{{ring.pad, 1.2f}};
        for (int i = ring.firstTerminal; i < ring.firstTerminal + 5; ++i) {
            const std::string t = "terminal" + std::to_string(i);
            // Just past the terminal's own cut in the surface.
            spots.push_back({t, 2.2f});
            spots.push_back({"terminalPad" + std::to_string(i), 1.2f});
            spots.push_back({t + "Spawn", 1.2f});
        }
        const engine::GameObject* arrival = Find(ring.arrival);
        ASSERT_NE(arrival, nullptr) << ring.arrival;
        const Vector3 from = arrival->transform()->position();
        for (const Spot& spot : spots) {
            SCOPED_TRACE(spot.id);
            const engine::GameObject* o = Find(spot.id);
            ASSERT_NE(o, nullptr);
            const Vector3 c = o->transform()->position();
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * 0.785398f;
                const Vector3 p = c + spot.clear * Vector3(std::cos(a), 0, std::sin(a));
                engine::NavMeshHit hit;
                ASSERT_TRUE(engine::NavMesh::SamplePosition(p, hit, 1.0f, engine::NavMesh::AllAreas));
                EXPECT_LT(glm::distance(Vector3(hit.position.x, p.y, hit.position.z), p), 0.1f)
                    << "no ground at " << p.x << ", " << p.z;
                engine::NavMeshPath path;
                ASSERT_TRUE(engine::NavMesh::CalculatePath(from, hit.position, engine::NavMesh::AllAreas, path));
                EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete) << p.x << ", " << p.z;
            }
        }
    }
}

}  // namespace
