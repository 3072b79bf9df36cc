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

// Half sizes of the built-in meshes around their centre (box 1, sphere 1, capsule and cylinder 1 x 2 x 1,
// plane 10 x 10, quad 1 x 1), as x, y, z.
struct PrimitiveExtents {
    float x, y, z;
};
constexpr PrimitiveExtents PrimitiveLocalExtents(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder: return {0.5f, 1, 0.5f};
        case PrimitiveType::Plane: return {5, 0, 5};
        case PrimitiveType::Quad: return {0.5f, 0.5f, 0};
        default: return {0.5f, 0.5f, 0.5f};
    }
}

// Accepts the content ids and a few common spellings ("cube" for the box); nullopt when unknown.
std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name);

}  // namespace engine
