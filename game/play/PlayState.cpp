/*
 * Forwards each read and the save to the GameManager instance, looked up anew on every call. With
 * no instance the reads return null and the save does nothing, so callers must test the pointers
 * they get.
 */
#include "game/play/PlayState.h"

#include "game/state/GameManager.h"

namespace play {

GameData* CurrentGameData() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetGameData() : nullptr;
}

PlayerData* CurrentPlayerData() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetPlayerData() : nullptr;
}

BMData* CurrentBMData() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetBMData() : nullptr;
}

Robot* EquippedRobot() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->LoadEquipedRobot() : nullptr;
}

void SaveEquippedRobot(Robot* robot) {
    if (GameManager* hub = GameManager::Instance()) hub->SaveEquipedRobot(robot);
}

}  // namespace play
