#pragma once
#include <functional>
#include <vector>

#include "engine/content/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "game/state/FarmData.h"
#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"

// The scene hub: the Current state assets, the equipped items, the respawn point, the safe zones,
// the player object, the frame-rate target and the teleport transition.
class GameManager : public engine::MonoBehaviour {
public:
    // Farm kinds as the farms number them.
    enum class FarmType : int { farmData = 0, smallMeatFarm = 1, purpleFragmentFarm = 2 };

    static GameManager* Instance() { return instance.Get(); }

    engine::Handle<GameData> gameData;
    engine::Handle<PlayerData> playerData;
    engine::Handle<FarmData> farmData, smallMeatFarm, purpleFragmentFarm;
    engine::Handle<BMData> bmData;
    engine::Handle<MRData> mrData;
    std::vector<engine::Handle<engine::Transform>> SafeZonePos;
    engine::Handle<engine::GameObject> Player;
    engine::Handle<engine::NavMeshSurface> m_Surface;
    engine::EventList<> OnSafeZoneEnter;
    engine::Handle<engine::Transform> respawnZone;
    engine::Handle<engine::GameObject> Transition;
    engine::Handle<engine::GameObject> BossZone;
    std::vector<engine::Handle<engine::Transform>> enemyTransforms;  // not used

    template <class V>
    void Reflect(V& v) {
        v("gameData", gameData);
        v("playerData", playerData);
        v("farmData", farmData);
        v("smallMeatFarm", smallMeatFarm);
        v("purpleFragmentFarm", purpleFragmentFarm);
        v("bmData", bmData);
        v("mrData", mrData);
        v("SafeZonePos", SafeZonePos);
        v("Player", Player);
        v("m_Surface", m_Surface);
        v("OnSafeZoneEnter", OnSafeZoneEnter);
        v("respawnZone", respawnZone);
        v("Transition", Transition);
        v("BossZone", BossZone);
        v("enemyTransforms", enemyTransforms);
    }

    static constexpr float teleportMoveDelay = 1.0f;
    static constexpr float teleportGateDelay = 1.5f;

    void Awake() override;
    void Start() override;

    // The display's refresh rate clamped to 60..120.
    static int FrameRateTarget(int refreshRate);

    GameData* GetGameData() const { return gameData.Get(); }
    PlayerData* GetPlayerData() const { return playerData.Get(); }
    BMData* GetBMData() const { return bmData.Get(); }
    MRData* GetMRData() const { return mrData.Get(); }
    FarmData* GetFarmData(FarmType type) const;

    Weapon* LoadEquipedWeapon() const;
    void SaveEquipedWeapon(Weapon* weapon);
    Robot* LoadEquipedRobot() const;
    void SaveEquipedRobot(Robot* robot);

    void SetRespawnPos(engine::Transform* zone);
    engine::Vector3 GetRespawnPosition() const;
    // The nearest safe zone among those of the unlocked main areas (entry 0 never); none when empty.
    engine::Transform* GetClosestSafeZone() const;

    using Action = std::function<void()>;
    void TeleportTo(engine::Transform* target, Action onTeleported = {}, Action onAnimFinished = {},
                    Action onGateOpen = {});
    void ActivateBossZone(bool active);

    // Rebuilds the walkable surface with every enemy held still, then sets them back on it.
    void RebakeMesh();
    void PauseEnemyMovement();
    void UpdateEnemyPositions();
    void UpdateNavMeshData();
    static void ForceCleanupNavMesh() {}  // an authoring-time clean-up: nothing to do in play

private:
    static inline engine::Handle<GameManager> instance;
};
