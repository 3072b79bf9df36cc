#pragma once
#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"

// What the robot reads through the hub, null-safe: the Current state assets and the equipped robot.
namespace play {

GameData* CurrentGameData();
PlayerData* CurrentPlayerData();
BMData* CurrentBMData();
Robot* EquippedRobot();
void SaveEquippedRobot(Robot* robot);

}  // namespace play
