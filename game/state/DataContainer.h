#pragma once
#include <vector>

#include "game/state/FarmData.h"
#include "game/state/GameData.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"
#include "game/state/RessourcesData.h"

// The Current copies gathered while the snapshots are written; it owns none of them.
struct DataContainer {
    GameData* gameData = nullptr;
    PlayerData* playerData = nullptr;
    FarmData* farmData = nullptr;
    std::vector<FarmData*> otherFarmData;
    BMData* bmData = nullptr;
    MRData* mrData = nullptr;
    RessourcesData* ressourcesData = nullptr;
    std::vector<Weapon*> weaponData;
    std::vector<Robot*> robotData;
    std::vector<MiniRobot*> miniRobotData;
};
