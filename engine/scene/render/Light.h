#pragma once
#include <cstdint>

#include "engine/core/SlotList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType : uint8_t { Directional, Point };

// A directional light (the sun; shines along its object's forward) or a point light with a range.
class Light final : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.84f, 1};
    float intensity = 1;
    float range = 10;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("color", color);
        v("intensity", intensity);
        v("range", range);
    }

    void OnEnable() override;
    void OnDisable() override;

    ListSlot renderSlot;  // engine book-keeping
};

}  // namespace engine
