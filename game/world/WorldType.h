#pragma once
#include <string>
#include <string_view>

// The worlds side by side in the main scene, in their saved numbering.
enum class WorldType : int { Earth = 0, Ocean = 1, Alien = 2 };

// "Earth", "Ocean" or "Alien"; the number as text for a value outside the three.
std::string WorldTypeName(WorldType world);

// The key that marks a world open: "WorldUnlocked" followed by its name.
std::string WorldUnlockedKey(WorldType world);
