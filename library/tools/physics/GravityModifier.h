#pragma once
#include "engine/core/Component.h"

namespace TolvaneLibrary::Tools::Physics {

// Sets its object's constant force to float against gravity or to weigh it down.
class GravityModifier : public engine::MonoBehaviour {
public:
    bool isFloating = false;
    float gravityFactor = 0;

    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v("isFloating", isFloating);
        v("gravityFactor", gravityFactor);
    }
};

}  // namespace TolvaneLibrary::Tools::Physics
