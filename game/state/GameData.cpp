/*
 * Splits progression between two stores: experience, level and the saved respawn point go straight
 * to the preferences, while area locks and paint colours change in the asset's own vectors.
 * Indexes into those vectors are checked first, so an unknown one gives a neutral answer or an
 * error in the log.
 */
#include "game/state/GameData.h"

#include "engine/core/Log.h"
#include "game/state/Prefs.h"

int GameData::CurrentXPAmount() const { return Prefs().GetInt("CurrentXPAmount", 0); }
void GameData::SetCurrentXPAmount(int value) { Prefs().SetInt("CurrentXPAmount", value); }
int GameData::CurrentLevel() const { return Prefs().GetInt("CurrentLevel", 1); }
void GameData::SetCurrentLevel(int value) { Prefs().SetInt("CurrentLevel", value); }

engine::Vector3 GameData::respawnZoneGet() const {
    const auto& prefs = Prefs();
    if (!prefs.HasKey("respawnPosSet")) return respawnZone;
    return {prefs.GetFloat("respawnPosX", 0.0f), prefs.GetFloat("respawnPosY", 0.0f),
            prefs.GetFloat("respawnPosZ", 0.0f)};
}

void GameData::SetRespawnZone(const engine::Vector3& position) {
    auto& prefs = Prefs();
    prefs.SetFloat("respawnPosX", position.x);
    prefs.SetFloat("respawnPosY", position.y);
    prefs.SetFloat("respawnPosZ", position.z);
    // respawnZoneGet() tests for this flag, so a saved point at the origin still differs from none
    // saved. It is written after the coordinates it vouches for.
    prefs.SetInt("respawnPosSet", 1);
}

void GameData::UnlockArea(int index, UnlockType type) {
    auto unlock = [index](auto& list, const char* what) {
        if (index < 0 || static_cast<size_t>(index) >= list.size()) {
            engine::Log::Error(std::string("UnlockArea: no ") + what + " of index " + std::to_string(index));
            return;
        }
        list[static_cast<size_t>(index)].locked = false;
    };
    if (type == UnlockType::MainArea) unlock(areas, "area");
    else if (type == UnlockType::SubArea) unlock(subareas, "sub-area");
}

bool GameData::IsColorUnlocked(int i) const { return HasColor(i) && colors[static_cast<size_t>(i)].unlocked; }

bool GameData::UnlockColor(int i) {
    // A repeat unlock also returns false, so true means the colour changed in this call. The price
    // plays no part here.
    if (!HasColor(i) || colors[static_cast<size_t>(i)].unlocked) return false;
    colors[static_cast<size_t>(i)].unlocked = true;
    return true;
}

int GameData::GetColorPrice(int i) const { return HasColor(i) ? colors[static_cast<size_t>(i)].price : 0; }

engine::Color GameData::GetColor(int i) const {
    return HasColor(i) ? colors[static_cast<size_t>(i)].color : engine::Color{1, 1, 1, 1};
}
