#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SlotList.h"

namespace engine {

// Pushes the Rigidbody of its object in every physics step, as an ordinary force (mass matters).
class ConstantForce final : public Behaviour {
public:
    ~ConstantForce() override;

    Vector3 force{0, 0, 0};          // world space
    Vector3 relativeForce{0, 0, 0};  // the body's own axes
    Vector3 torque{0, 0, 0};
    Vector3 relativeTorque{0, 0, 0};

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the physics system before each step.
    void Apply();

    template <class V>
    void Reflect(V& v) {
        v("force", force);
        v("relativeForce", relativeForce);
        v("torque", torque);
        v("relativeTorque", relativeTorque);
    }

    class PhysicsSystem* system = nullptr;  // engine book-keeping
    ListSlot systemSlot;
};

}  // namespace engine
