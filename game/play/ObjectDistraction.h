#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Rigidbody.h"

// A breakable prop: its fragments fly apart from the hit, freeze after a few seconds and sink with the
// prop until it is gone.
class ObjectDistraction : public engine::MonoBehaviour {
public:
    std::vector<engine::Handle<engine::Rigidbody>> fractions;

    template <class V>
    void Reflect(V& v) {
        v("fractions", fractions);
    }

    static constexpr float freezeDelay = 3;
    static constexpr float sinkDelay = 3;
    static constexpr float sinkTime = 2;
    static constexpr float sinkDepth = 1;

    void Awake() override;

    // Pushes every fragment away from `hitDirection` with `forwardForce`, and sideways by up to
    // `lateralForce` at random.
    void Fract(engine::Transform* hitDirection, float forwardForce, float lateralForce);
    void setKinematic();
};
