#pragma once
#include "engine/core/SlotList.h"
#include "engine/core/Component.h"

namespace engine {

struct DepthOfFieldSettings {
    bool active = false;
    float focusDistance = 10;
    float focusRange = 10;  // distance from the focus at which the blur is full

    template <class V>
    void Reflect(V& v) {
        v("active", active);
        v("focusDistance", focusDistance);
        v("focusRange", focusRange);
    }
};

// A global post-processing volume. `weight` (0..1) blends its look in: the night-vision green grade
// when `nightVision` is set, and its depth of field when it has one.
class PostProcessVolume final : public Behaviour {
public:
    float weight = 1;
    bool nightVision = false;
    bool hasDepthOfField = false;
    DepthOfFieldSettings depthOfField;

    template <class V>
    void Reflect(V& v) {
        v("weight", weight);
        v("nightVision", nightVision);
        v("hasDepthOfField", hasDepthOfField);
        v("depthOfField", depthOfField);
    }

    void OnEnable() override;
    void OnDisable() override;

    ListSlot renderSlot;  // engine book-keeping

    // The volume's depth-of-field setting, or nullptr when its profile has none.
    DepthOfFieldSettings* TryGetDepthOfField() { return hasDepthOfField ? &depthOfField : nullptr; }
};

}  // namespace engine
