#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The built-in meshes; content names them by these lower-case ids ("box", "sphere"...).
enum class PrimitiveType : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad, Placeholder };

inline constexpr int kPrimitiveTypeCount = 7;

constexpr std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "box";
        case PrimitiveType::Sphere: return "sphere";
        case PrimitiveType::Capsule: return "capsule";
        case PrimitiveType::Cylinder: return "cylinder";
        case PrimitiveType::Plane: return "plane";
        case PrimitiveType::Quad: return "quad";
        case PrimitiveType::Placeholder: return "placeholder";
    }
    return "placeholder";
}

// Accepts the content ids and a few common spellings ("cube" for the box); nullopt when unknown.
std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name);

}  // namespace engine
