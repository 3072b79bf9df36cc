#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Paths.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavMesh.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/state/GameManager.h"
#include "game/state/RemoteConfigManager.h"
#include "game/world/Collectables.h"
#include "game/world/Area.h"
#include "game/world/AreaManager.h"
#include "game/world/AreaUnlock.h"
#include "game/world/SafeZone.h"
#include "game/world/SafeZoneUnlock.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector3;

// The whole main scene of the content on a fresh install, run for a frame.
class EarthAreas : public testscene::MainSceneTest {
protected:
    void SetUp() override {
        log.emplace();
        ASSERT_NO_FATAL_FAILURE(MainSceneTest::SetUp());
        manager = AreaManager::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(GameManager::Instance(), nullptr);
        data = GameManager::Instance()->GetGameData();
        ASSERT_NE(data, nullptr);
    }

    void TearDown() override {
        MainSceneTest::TearDown();
        log.reset();
    }

    Vector3 At(const std::string& id) const {
        const engine::GameObject* go = Find(id);
        EXPECT_NE(go, nullptr) << id;
        return go ? go->transform()->position() : Vector3(0);
    }

    Area* MainArea(int k) const { return manager->mainAreas.at(static_cast<size_t>(k))->GetComponent<Area>(); }
    Area* SubArea(int n) const { return manager->subAreas.at(static_cast<size_t>(n))->GetComponent<Area>(); }

    // The main area a point of the ground lies in: the camera-zone volume over it.
    int AreaAt(const Vector3& p) const {
        for (int k = 0; k < static_cast<int>(data->areas.size()); ++k) {
            const engine::GameObject* zone = Find("camZone" + std::to_string(k));
            const auto* box = zone ? zone->GetComponent<engine::BoxCollider>() : nullptr;
            if (!box) continue;
            const Vector3 c = zone->transform()->position() + box->center;
            if (std::abs(p.x - c.x) <= box->size.x / 2 && std::abs(p.z - c.z) <= box->size.z / 2) return k;
        }
        return -1;
    }

    // Whether a walker at the respawn point finds a whole way to `target`.
    static bool Walkable(const Vector3& from, const Vector3& target) {
        engine::NavMeshPath path;
        if (!engine::NavMesh::CalculatePath(from, target, engine::NavMesh::AllAreas, path)) return false;
        return path.status == engine::NavMeshPathStatus::PathComplete && !path.corners.empty() &&
               glm::distance(path.corners.back(), target) < 0.5f;
    }
    Vector3 Start() const { return At("respawnZone"); }

    int Alive(const Area& area) const {
        int n = 0;
        for (const RatSpawner* s : area.gameObject()->GetComponents<RatSpawner>()) n += static_cast<int>(s->ratsAlive.size());
        return n;
    }

    std::optional<engine::LogCapture> log;
    AreaManager* manager = nullptr;
    GameData* data = nullptr;
};

// The area manager knows every main area and sub-area of the game data by its number; a closed main area's
// gates stand with their bar and read the level they open at, and each sub-area's pad is the child of the
// area it opens.
TEST_F(EarthAreas, EveryAreaOfTheGameDataHasItsObjectGatesAndPadInPlace) {
    ASSERT_EQ(manager->mainAreas.size(), data->areas.size());
    ASSERT_EQ(manager->subAreas.size(), data->subareas.size());
    for (int k = 0; k < static_cast<int>(data->areas.size()); ++k) {
        SCOPED_TRACE("main area " + std::to_string(k));
        const Area* area = MainArea(k);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->AreaNumber, k);
        EXPECT_EQ(area->unlockType, UnlockType::MainArea);
        EXPECT_FALSE(area->gameObject()->GetComponents<RatSpawner>().empty()) << "its enemies ride on it";
        EXPECT_EQ(area->IsLocked(), k != 0);
        EXPECT_EQ(area->Gates.empty(), k == 0) << "every area but the start opens through a gate";
        for (const auto& gate : area->Gates) {
            ASSERT_TRUE(gate);
            EXPECT_TRUE(gate->GetComponent<engine::Collider>()->enabled());
            EXPECT_TRUE(gate->GetComponent<engine::MeshRenderer>()->enabled());
            EXPECT_TRUE(gate->transform()->GetChild(0)->gameObject()->activeSelf()) << "the bar";
            const std::string label = Area::GateLabel(data->areas[static_cast<size_t>(k)].lvlRequired);
            const auto texts = gate->GetComponentsInChildren<engine::Text>(true);
            ASSERT_FALSE(texts.empty());
            for (const engine::Text* t : texts) EXPECT_EQ(t->text(), label);
            // A gate stands on a border of its area.
            const Vector3 at = gate->transform()->position();
            const Vector3 c = area->transform()->position();
            EXPECT_TRUE(std::abs(std::abs(at.x - c.x) - 20) < 0.01f || std::abs(std::abs(at.z - c.z) - 20) < 0.01f)
                << at.x << "," << at.z;
        }
        for (const auto& zone : area->SafeZone) {
            ASSERT_TRUE(zone);
            EXPECT_EQ(zone->activeSelf(), k == 0);
        }
    }
    for (int n = 0; n < static_cast<int>(data->subareas.size()); ++n) {
        SCOPED_TRACE("sub-area " + std::to_string(n));
        const Area* area = SubArea(n);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->AreaNumber, n);
        EXPECT_EQ(area->unlockType, UnlockType::SubArea);
        EXPECT_TRUE(area->IsLocked());
        ASSERT_EQ(area->Gates.size(), 1u);
        ASSERT_EQ(area->AreaUnlock.size(), 1u);
        const AreaUnlock* pad = area->AreaUnlock[0]->GetComponent<AreaUnlock>();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->areaIndex, n);
        EXPECT_EQ(pad->transform()->parent(), area->transform());
        EXPECT_TRUE(pad->gameObject()->activeInHierarchy());
        // The pocket it guards, the pad and the gate lie in one main area.
        const int k = AreaAt(At("subArea" + std::to_string(n)));
        EXPECT_GE(k, 0);
        EXPECT_EQ(AreaAt(pad->transform()->position()), k);
        EXPECT_EQ(AreaAt(area->Gates[0]->transform()->position()), k);
    }
}

// What a kill gives on average in a main area, by kind: its spawners' enemies, weighted by their numbers.
std::map<ResourceType, double> RewardPerKill(const Area& area, const engine::PrefabLibrary& prefabs,
                                             engine::AssetDatabase& assets) {
    std::map<ResourceType, double> sum;
    int kills = 0;
    for (const RatSpawner* s : area.gameObject()->GetComponents<RatSpawner>())
        for (const RatType& g : s->rats) {
            const engine::GameObject* t = prefabs.TemplateOf(g.ratPrefab, &assets);
            const RatAi* rat = t ? t->GetComponent<RatAi>() : nullptr;
            EXPECT_NE(rat, nullptr) << g.ratPrefab;
            if (!rat) continue;
            kills += g.amount;
            for (const Drops& d : rat->dropResources) sum[d.category] += g.amount * d.amount;
            for (const Currency& c : rat->givenResources) sum[c.category] += g.amount * c.amount;
        }
    for (auto& [kind, total] : sum) total /= kills;
    return sum;
}

// Every cost line of every pay point is earned in the main area it stands in by a few minutes of play
// (at most 50 kills of the area's mix), the first sub-area asks the remote defaults, and money prices never
// fall along the sub-areas.
TEST_F(EarthAreas, EveryCostIsEarnedByAFewMinutesInItsAreaAndPricesDoNotFall) {
    constexpr double kFewMinutesOfKills = 50;
    std::vector<const PayPoint*> pads;
    for (const AreaUnlock* pad : rt->FindObjectsOfType<AreaUnlock>(true)) pads.push_back(pad);
    for (const SafeZoneUnlock* pad : rt->FindObjectsOfType<SafeZoneUnlock>(true)) pads.push_back(pad);
    ASSERT_EQ(rt->FindObjectsOfType<AreaUnlock>(true).size(), data->subareas.size());
    ASSERT_GE(rt->FindObjectsOfType<SafeZoneUnlock>(true).size(), 3u);
    for (const PayPoint* pad : pads) {
        SCOPED_TRACE(pad->gameObject()->ContentId());
        const int k = AreaAt(pad->transform()->position());
        ASSERT_GE(k, 0);
        const auto rewards = RewardPerKill(*MainArea(k), prefabs, assets);
        ASSERT_FALSE(pad->requiredResources.empty());
        for (const RequiredResources& line : pad->requiredResources) {
            SCOPED_TRACE(std::string(ToString(line.type)));
            EXPECT_GT(line.requiredAmout, 0);
            const auto earned = rewards.find(line.type);
            ASSERT_NE(earned, rewards.end()) << "no enemy of area " << k << " gives it";
            EXPECT_LE(line.requiredAmout / earned->second, kFewMinutesOfKills);
        }
    }
    const AreaUnlock* first = SubArea(0)->AreaUnlock[0]->GetComponent<AreaUnlock>();
    ASSERT_EQ(first->requiredResources.size(), 2u);
    EXPECT_EQ(first->requiredResources[0].type, ResourceType::money);
    EXPECT_EQ(first->requiredResources[0].requiredAmout, 50);
    EXPECT_EQ(first->requiredResources[1].type, ResourceType::screws);
    EXPECT_EQ(first->requiredResources[1].requiredAmout, 8);
    int money = 0;
    for (int n = 0; n < static_cast<int>(data->subareas.size()); ++n) {
        const AreaUnlock* pad = SubArea(n)->AreaUnlock[0]->GetComponent<AreaUnlock>();
        ASSERT_EQ(pad->requiredResources[0].type, ResourceType::money) << n;
        EXPECT_GE(pad->requiredResources[0].requiredAmout, money) << "sub-area " << n;
        money = pad->requiredResources[0].requiredAmout;
    }
    EXPECT_GT(money, 50);
}

// A fenced safe zone cannot be entered before its pad is paid: its fence closes round the zone's volume on a
// kinematic body (out of the walkable surface, which never needs rebuilding for it) and the pad stands outside.
TEST_F(EarthAreas, AFencedSafeZoneIsClosedRoundItsVolumeWithItsPadOutside) {
    int fenced = 0;
    for (const SafeZone* zone : rt->FindObjectsOfType<SafeZone>(true)) {
        const SafeZoneUnlock* pad = zone->safeZoneUnlock.Get();
        if (!pad) continue;
        SCOPED_TRACE(zone->gameObject()->ContentId());
        ++fenced;
        EXPECT_GT(pad->safezoneIndex, 1) << "the start's zones are open";
        ASSERT_TRUE(pad->Fence);
        const auto* body = pad->Fence->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        const Vector3 centre = zone->transform()->position();
        const auto* volume = zone->GetComponent<engine::BoxCollider>();
        float fenceHalf = 1e9f;
        for (const engine::BoxCollider* wall : pad->Fence->GetComponentsInChildren<engine::BoxCollider>()) {
            const Vector3 d = wall->transform()->position() - centre;
            fenceHalf = std::min(fenceHalf, std::max(std::abs(d.x), std::abs(d.z)));
        }
        EXPECT_GT(fenceHalf, volume->size.x / 2 + 0.3f) << "the fence keeps the robot out of the volume";
        const Vector3 p = pad->transform()->position() - centre;
        EXPECT_GT(std::max(std::abs(p.x), std::abs(p.z)), fenceHalf + 1.0f) << "the pad outside the fence";
    }
    EXPECT_GE(fenced, 3);
}

// On a fresh install only the start area's enemies are about, and the gates hold the walkers: no way leads
// into a closed area or sub-area. Opening one brings its enemies and, once its gate is down, the walkable
// surface lets walkers through; the fog goes with main area 1.
TEST_F(EarthAreas, OpeningAnAreaBringsItsEnemiesAndClearsTheWayThroughItsGate) {
    ASSERT_TRUE(Find("earthFog")->activeSelf());
    EXPECT_GT(Alive(*MainArea(0)), 0);
    for (int k = 1; k < static_cast<int>(data->areas.size()); ++k) EXPECT_EQ(Alive(*MainArea(k)), 0) << k;
    const Vector3 pocket = At("subArea0");
    const Vector3 zone1 = At("safeZonePos1");
    const Vector3 zone2 = At("safeZonePos2");
    EXPECT_TRUE(Walkable(Start(), At("subAreaPayPoint0"))) << "the pad is on open ground";
    EXPECT_FALSE(Walkable(Start(), pocket));
    EXPECT_FALSE(Walkable(Start(), zone1));

    manager->UnlockArea(0, UnlockType::SubArea);
    rt->RunSeconds(0.5f, 0.02f);
    EXPECT_FALSE(Walkable(Start(), pocket)) << "the gate is still falling";
    rt->RunSeconds(1.0f, 0.02f);
    EXPECT_TRUE(Walkable(Start(), pocket));
    EXPECT_FALSE(Walkable(Start(), zone1));

    manager->UnlockArea(1, UnlockType::MainArea);
    EXPECT_FALSE(Find("earthFog")->activeSelf());
    rt->RunSeconds(1.5f, 0.02f);
    EXPECT_GT(Alive(*MainArea(1)), 0);
    EXPECT_TRUE(Walkable(Start(), zone1));
    EXPECT_FALSE(Walkable(Start(), zone2)) << "area 2 keeps its gate";
    EXPECT_EQ(Alive(*MainArea(2)), 0);
}

// The remote switches reach their scenery: the optional props stay hidden until "activateProps", and the
// standing rats pass moves between its two spots, each on the walkable ground.
TEST_F(EarthAreas, TheRemoteSwitchesShowTheOptionalPropsAndMoveTheRatsPass) {
    RemoteConfigManager* remote = RemoteConfigManager::Instance();
    ASSERT_NE(remote, nullptr);
    engine::GameObject* props = remote->PropsToReduce.Get();
    engine::GameObject* pass = remote->RatPass.Get();
    ASSERT_TRUE(props && pass) << "both wired in content";
    EXPECT_FALSE(props->activeSelf()) << "hidden by default";
    EXPECT_GT(props->transform()->childCount(), 0u);
    for (const engine::Transform* prop : props->transform()->Children())
        EXPECT_TRUE(prop->gameObject()->GetComponentsInChildren<engine::Collider>(true).empty())
            << "scenery that never changes where anyone walks";
    const CollectableItem* item = pass->GetComponent<CollectableItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->item, ItemsManager::CollectableItemType::RatPass);

    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        remote->activateProps = on;
        remote->ratPassFirstZone = on;
        remote->ActivateRemoteConfigParameters();
        EXPECT_EQ(props->activeSelf(), on);
        const Vector3 spot = on ? Vector3(-2.2f, 5.04f, -36.2f) : Vector3(-50.5f, 5.04f, 3.3f);
        EXPECT_EQ(pass->transform()->position(), spot);
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(spot, hit, 0.5f, engine::NavMesh::AllAreas)) << "on the ground";
    }
}

// The walkable surface kept in content was made from this scenery with every gate closed: the game loads it
// instead of building one (after a scenery change, the bake target writes it again).
TEST_F(EarthAreas, TheKeptWalkableSurfaceMatchesTheScenery) {
    engine::NavMeshPath path;
    engine::NavMesh::CalculatePath(Start(), Start() + Vector3(1, 0, 1), engine::NavMesh::AllAreas, path);
    EXPECT_TRUE(log->Contains("walkable surface loaded from"));
    for (const engine::LogLine& line : log->Lines()) {
        if (line.level == engine::LogLevel::Info) continue;
        EXPECT_EQ(line.text.find("NavMeshWorld"), std::string::npos) << line.text;
    }
}

}  // namespace
