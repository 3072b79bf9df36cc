#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// A surface look: base colour and emission colour. Content defines shared materials as assets
// ({"type": "Material", "fields": {"color": ..., "emissionColor": ...}}); renderers make per-renderer
// instances of them on demand.
class Material : public Asset {
public:
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};

    template <class V>
    void Reflect(V& v) {
        v("color", color);
        v("emissionColor", emissionColor);
    }

    // Shader property names as design tools write them: "_Color" and "_EmissionColor".
    bool HasProperty(std::string_view property) const;
    Color GetColor(std::string_view property) const;  // black for unknown properties
    void SetColor(std::string_view property, const Color& value);  // unknown properties are ignored

    const std::string& name() const { return materialName.empty() ? ContentId() : materialName; }
    void SetName(std::string n) { materialName = std::move(n); }

    // A copy with its own identity, named "<name> (Instance)".
    std::unique_ptr<Material> Clone() const;

private:
    std::string materialName;
};

// Where a camera draws instead of the window (the minimap); the interface shows it as sprite "rt:<id>".
class RenderTexture : public Asset {
public:
    int width = 256;
    int height = 256;

    template <class V>
    void Reflect(V& v) {
        v("width", width);
        v("height", height);
    }
};

}  // namespace engine
