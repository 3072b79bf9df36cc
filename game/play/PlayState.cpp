#include "game/play/PlayState.h"

#include "game/state/DataManager.h"

namespace play {

GameData* CurrentGameData() {
    const DataManager* data = DataManager::Instance();
    return data ? data->gameDataCurrent.Get() : nullptr;
}

PlayerData* CurrentPlayerData() {
    const DataManager* data = DataManager::Instance();
    return data ? data->playerDataCurrent.Get() : nullptr;
}

BMData* CurrentBMData() {
    const DataManager* data = DataManager::Instance();
    return data ? data->bmDataCurrent.Get() : nullptr;
}

Robot* EquippedRobot() {
    const GameData* game = CurrentGameData();
    return game ? game->currentRobot.Get() : nullptr;
}

void SaveEquippedRobot(Robot* robot) {
    if (GameData* game = CurrentGameData()) game->currentRobot = robot;
}

}  // namespace play
