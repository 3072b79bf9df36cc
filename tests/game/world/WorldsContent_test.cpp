#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/navigation/NavMesh.h"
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

}  // namespace
