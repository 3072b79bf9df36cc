#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Every currency and material. The value names are part of preference keys: keep the spelling.
enum class ResourceType : int32_t {
    money, screws, wheels, bones, skeletons, amos, keys, gems, meat, crystal, claws, gears, xp, skipit,
    whiteFragment, blueFragment, greenFragment, purpleFragment, redFragment, brokenClaws, shell1, shell2,
    shell3, shell4, pearl1, pearl2, key2,
};

inline constexpr int ResourceTypeCount = 27;

// The value's name as spelled in keys; "" for a value outside the enumeration.
std::string_view ToString(ResourceType type);
std::optional<ResourceType> ResourceTypeFromName(std::string_view name);
constexpr bool IsValid(ResourceType type) {
    return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < ResourceTypeCount;
}
