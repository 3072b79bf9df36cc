/*
 * Maps two shader property names onto colour fields and makes renamed copies of a material.
 */
#include "engine/scene/render/Material.h"

namespace engine {

bool Material::HasProperty(std::string_view property) const {
    return property == "_Color" || property == "_EmissionColor";
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emissionColor;
    // The alpha is 0 too, so an unknown property differs from opaque black.
    return {0, 0, 0, 0};
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == "_Color") color = value;
    if (property == "_EmissionColor") emissionColor = value;
}

std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    // Fields are copied one by one, so a new material field must be added here or instances lose
    // it.
    copy->color = color;
    copy->emissionColor = emissionColor;
    copy->SetName(name() + " (Instance)");
    return copy;
}

}  // namespace engine
