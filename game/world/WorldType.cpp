/*
 * Builds world names and the save keys made from them.
 */
#include "game/world/WorldType.h"

std::string WorldTypeName(WorldType world) {
    switch (world) {
    case WorldType::Earth: return "Earth";
    case WorldType::Ocean: return "Ocean";
    case WorldType::Alien: return "Alien";
    }
    // A saved 3 gives "3", hence the key "WorldUnlocked3".
    return std::to_string(static_cast<int>(world));
}

std::string WorldUnlockedKey(WorldType world) { return "WorldUnlocked" + WorldTypeName(world); }
