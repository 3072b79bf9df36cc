/*
 * Converts resource kinds to and from the names used in preference keys, through one table indexed
 * by enumeration value.
 */
#include "game/state/ResourceType.h"

#include <array>

namespace {
// Entries follow the enumerators' order: swapping two would make each of those kinds read the
// other's saved balance.
constexpr std::array<std::string_view, ResourceTypeCount> names = {
    "money", "screws", "wheels", "bones", "skeletons", "amos", "keys", "gems", "meat",
    "crystal", "claws", "gears", "xp", "skipit", "whiteFragment", "blueFragment", "greenFragment",
    "purpleFragment", "redFragment", "brokenClaws", "shell1", "shell2", "shell3", "shell4", "pearl1",
    "pearl2", "key2",
};
}  // namespace

std::string_view ToString(ResourceType type) {
    return IsValid(type) ? names[static_cast<size_t>(type)] : std::string_view{};
}

std::optional<ResourceType> ResourceTypeFromName(std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<ResourceType>(i);
    }
    return std::nullopt;
}
