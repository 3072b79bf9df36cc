#pragma once
#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"

// The Current state the robot reads: the player upgrades, the equipped robot and the black market.
namespace play {

GameData* CurrentGameData();
PlayerData* CurrentPlayerData();
BMData* CurrentBMData();
Robot* EquippedRobot();
void SaveEquippedRobot(Robot* robot);

}  // namespace play
