#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

// Gives its body a push along a local direction when it starts and every `Interval` seconds, until
// `motion` is found cleared.
class Pulsator : public engine::MonoBehaviour {
public:
    float Interval = 1;
    engine::Vector3 Impulse{0, 0, 0};  // a velocity change, in the object's own axes
    bool motion = true;

    template <class V>
    void Reflect(V& v) {
        v("Interval", Interval);
        v("Impulse", Impulse);
        v("motion", motion);
    }

    void Start() override;

private:
    engine::Routine Pulse();
};
