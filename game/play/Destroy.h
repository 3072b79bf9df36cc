#pragma once
#include "engine/core/Component.h"

// Removes its object `delay` seconds after each time it is enabled.
class Destroy : public engine::MonoBehaviour {
public:
    float delay = 0;

    template <class V>
    void Reflect(V& v) {
        v("delay", delay);
    }

    void Awake() override;
    void OnEnable() override;
    void Destroydelayed();
};
