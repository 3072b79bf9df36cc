/*
 * Turns a mesh name into its enum value by lower-casing it and comparing it with the names in the
 * header.
 */
#include "engine/scene/render/PrimitiveType.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "cube") return PrimitiveType::Box;
    // Stops one short of the count, so "placeholder" itself gives nullopt.
    for (int i = 0; i < kPrimitiveTypeCount - 1; ++i) {
        const auto type = static_cast<PrimitiveType>(i);
        if (lower == PrimitiveTypeName(type)) return type;
    }
    return std::nullopt;
}

}  // namespace engine
