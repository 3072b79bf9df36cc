#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/play/RatSpawner.h"
#include "library/core/MonoSingleton.h"

// The boss zones' state: whether the robot is in one, the moves in and out with the carried loot
// banked, and the robot's death inside.
class BossManager : public TolvaneLibrary::Core::MonoSingleton<BossManager> {
public:
    std::vector<engine::Handle<RatSpawner>> bossSpawner;
    engine::Handle<engine::GameObject> ArrowTuto;
    bool isInBoss = false;

    template <class V>
    void Reflect(V& v) {
        v("bossSpawner", bossSpawner);
        v("ArrowTuto", ArrowTuto);
        v("isInBoss", isInBoss);
    }

    static constexpr float deathTeleportDelay = 0.4f;

    void ResetsSpawners();
    void GoToBoss();
    void GoBack();
    // The robot died in a boss zone: back to the respawn point, then revived there.
    void Death();
    void ActiveMiniRobots(bool /*active*/) {}

    // Fights won in this run, for the run report; not saved.
    int fightsWon() const { return wins; }
    void CountWin() { ++wins; }

private:
    void Move(bool in);

    engine::Handle<engine::Transform> respawnPoint;  // the teleport's target, placed at each death
    int wins = 0;
};
