/*
 * Resolves a renderer's mesh name, computes its world box, and manages its materials. Slots refer
 * to materials that may be shared; asking for material() or materials() swaps a slot to a private
 * copy, which the renderer owns in its instances list. The draw colour and emission come from the
 * slots once there are any, and from the inline colours until then.
 */
#include "engine/scene/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {
namespace {
const Color kMissing{1, 0, 1, 1};
}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::OnEnable() { RenderSystem::Add(RenderSystem::Ensure(runtime()).meshRenderers, *this); }

void MeshRenderer::OnDisable() {
    if (RenderSystem* s = runtime().GetSystem<RenderSystem>()) RenderSystem::Remove(s->meshRenderers, *this);
}

PrimitiveType MeshRenderer::primitive() const {
    // The name is parsed again only when it changes, so assigning `mesh` directly is enough to
    // switch shapes.
    if (!resolvedOnce || resolvedName != mesh) {
        resolvedOnce = true;
        resolvedName = mesh;
        const auto parsed = ParsePrimitiveType(mesh);
        resolved = parsed.value_or(PrimitiveType::Placeholder);
        // The flag is never reset, so a second wrong name on the same renderer is not logged.
        if (!parsed && !missingLogged) {
            missingLogged = true;
            Log::Warning("Mesh '" + mesh + "' of '" + (gameObject() ? name() : std::string("?")) +
                         "' does not exist; drawing a placeholder");
        }
    }
    return resolved;
}

Bounds MeshRenderer::bounds() const {
    const PrimitiveExtents e = PrimitiveLocalExtents(primitive());
    // The local box is centred on the origin; Transformed widens it to stay axis-aligned under
    // rotation.
    return Bounds{Vector3(0), Vector3(e.x, e.y, e.z)}.Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::SetPrimitive(PrimitiveType type) { mesh = std::string(PrimitiveTypeName(type)); }

Material* MeshRenderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].Get(); }

void MeshRenderer::SetSharedMaterial(Material* m) {
    if (sharedMaterials.empty()) sharedMaterials.emplace_back();
    sharedMaterials[0] = Handle<Material>(m);
}

// Returns the slot's material if this renderer already owns it, otherwise puts a private copy in
// the slot. Repeated calls therefore return the same pointer until the slot is reassigned.
Material* MeshRenderer::Instance(size_t slot) {
    Material* current = slot < sharedMaterials.size() ? sharedMaterials[slot].Get() : nullptr;
    const bool own = current != nullptr && std::any_of(instances.begin(), instances.end(),
                                                       [&](const auto& i) { return i.get() == current; });
    if (own) return current;
    std::unique_ptr<Material> copy;
    if (current != nullptr) {
        copy = current->Clone();
    } else {
        copy = std::make_unique<Material>();
        // A slot that exists but has no material becomes magenta, matching DrawColor; with no such
        // slot the inline colours carry over. From then on the slot decides, and later changes to
        // the inline colours are not drawn.
        copy->color = slot < sharedMaterials.size() ? kMissing : color;
        copy->emissionColor = slot < sharedMaterials.size() ? Color{0, 0, 0, 1} : emissionColor;
        copy->SetName((gameObject() ? name() : std::string("renderer")) + " (Instance)");
    }
    Material* raw = copy.get();
    // Instances are kept even after their slot is reassigned, so earlier pointers last as long as
    // the renderer does.
    instances.push_back(std::move(copy));
    if (sharedMaterials.size() <= slot) sharedMaterials.resize(slot + 1);
    sharedMaterials[slot] = Handle<Material>(raw);
    return raw;
}

Material* MeshRenderer::material() { return Instance(0); }

void MeshRenderer::SetMaterial(Material* m) { SetSharedMaterial(m); }

std::vector<Material*> MeshRenderer::materials() {
    std::vector<Material*> out;
    // At least one slot is handled, so a renderer without materials still returns an instance made
    // from its inline colours.
    const size_t count = std::max<size_t>(sharedMaterials.size(), 1);
    for (size_t i = 0; i < count; ++i) out.push_back(Instance(i));
    return out;
}

void MeshRenderer::SetMaterials(const std::vector<Material*>& list) {
    sharedMaterials.clear();
    for (Material* m : list) sharedMaterials.emplace_back(m);
}

Color MeshRenderer::DrawColor() const {
    if (sharedMaterials.empty()) return color;
    const Material* m = sharedMaterials[0].Get();
    return m ? m->color : kMissing;
}

Color MeshRenderer::DrawEmission() const {
    if (sharedMaterials.empty()) return emissionColor;
    Color e{0, 0, 0, 1};
    for (const Handle<Material>& h : sharedMaterials) {
        if (const Material* m = h.Get()) {
            // The maximum is taken per channel: red (1, 0, 0) and green (0, 0.5, 0) give (1, 0.5,
            // 0). Slots without a material add nothing.
            e.r = std::max(e.r, m->emissionColor.r);
            e.g = std::max(e.g, m->emissionColor.g);
            e.b = std::max(e.b, m->emissionColor.b);
        }
    }
    return e;
}

}  // namespace engine
