#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SlotList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/render/Bounds.h"
#include "engine/scene/render/Material.h"
#include "engine/scene/render/PrimitiveType.h"

namespace engine {

// Draws a built-in mesh with its materials. Without materials it uses its own `color` and
// `emissionColor`, which is how content writes simple shapes. `material()` gives this renderer its own
// instance (a change touches nobody else); `sharedMaterial()` is the material others may share.
class MeshRenderer : public Behaviour {
public:
    std::string mesh = "box";  // "box", "sphere", "capsule", "cylinder", "plane", "quad"
    std::vector<Handle<Material>> sharedMaterials;
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};

    template <class V>
    void Reflect(V& v) {
        v("mesh", mesh);
        v("sharedMaterials", sharedMaterials);
        v("color", color);
        v("emissionColor", emissionColor);
    }

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

    ListSlot renderSlot;  // engine book-keeping

    // Stands in for the skinned renderer of animated characters (drawn like any mesh here).
    virtual bool isSkinned() const { return false; }

    // The built-in mesh; an unknown name draws a placeholder box and is logged once.
    PrimitiveType primitive() const;
    void SetPrimitive(PrimitiveType type);

    // The mesh's box in world space.
    Bounds bounds() const;

    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* m);
    // This renderer's own instance of slot 0, made on first use (from the inline colours when empty).
    Material* material();
    // Puts `m` in slot 0; `material()` then returns `m` when it is one of this renderer's instances.
    void SetMaterial(Material* m);
    // Instances of every slot.
    std::vector<Material*> materials();
    void SetMaterials(const std::vector<Material*>& list);

    // What gets drawn: slot 0's colour and the brightest emission of all slots (inline colours when
    // there are no slots; magenta for a slot whose material is gone).
    Color DrawColor() const;
    Color DrawEmission() const;

private:
    Material* Instance(size_t slot);
    std::vector<std::unique_ptr<Material>> instances;
    mutable std::string resolvedName;
    mutable PrimitiveType resolved = PrimitiveType::Box;
    mutable bool resolvedOnce = false;
    mutable bool missingLogged = false;
};

class SkinnedMeshRenderer final : public MeshRenderer {
public:
    bool isSkinned() const override { return true; }
};

}  // namespace engine
