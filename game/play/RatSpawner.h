#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/play/RatType.h"
#include "game/world/BossPortalTrigger.h"

class BossPortalTrigger;
class RatAi;

// Brings enemies into the world: its groups' enemies at its spawn points in turn, each with the group's
// overrides, a replacement after the template's respawn time when one dies, and a clear-all.
class RatSpawner : public engine::MonoBehaviour {
public:
    bool spawnOnStart = false;
    std::vector<RatType> rats;  // a group's index is its place here
    bool respawn = true;
    std::vector<engine::Handle<engine::Transform>> spawnPositions;
    std::vector<engine::Handle<engine::GameObject>> ratsAlive;
    engine::Handle<BossPortalTrigger> bossPortal;  // told when one of this spawner's enemies dies
    int currentIndex = 0;
    bool hasSpawned = false;

    template <class V>
    void Reflect(V& v) {
        v("spawnOnStart", spawnOnStart);
        v("rats", rats);
        v("respawn", respawn);
        v("spawnPositions", spawnPositions);
        v("ratsAlive", ratsAlive);
        v("bossPortal", bossPortal);
        v("currentIndex", currentIndex);
        v("hasSpawned", hasSpawned);
    }

    // The respawn wait of a template whose RatAi cannot be read.
    static constexpr float defaultRespawnTime = 10;

    void Start() override;
    void OnEnable() override;

    // The one-time spawn: every group's `amount`, at once or each after its respawn time.
    void CalculateAndSpawn(bool firstSpawn);
    // One enemy of group `place` now; the new enemy, or null when it could not be made.
    RatAi* SpawnOne(int place);
    // Removes every live enemy of this spawner without rewards or death events.
    void ClearRatsAlive();
    void OnRatDied(RatAi* rat);

    // The group's overrides, before the enemy starts. `areaNumber` is the spawner's area, when it has one.
    static void ApplyData(RatAi& rat, const RatType& group, std::optional<int> areaNumber);
    // An ocean creature's health: meatGiven × 2.5^(1 + (area − 8) / −10), or × 2.5 without an area.
    static float OceanHealth(int meatGiven, std::optional<int> areaNumber);
    // The respawn wait of a group: its template's `respawnTime`.
    float RespawnTime(int place) const;

private:
    engine::Routine DelayedSpawn(int place);
    void SpawnAfterRespawnTime(int place);
    bool ValidGroup(int place) const;

    std::vector<int> aliveGroups;  // the group each entry of ratsAlive came from, in the same order
    std::vector<std::pair<int, engine::RoutineHandle>> respawnWaits;  // group and wait of each replacement
};
