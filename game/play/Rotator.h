/*
 * Declares a timed turn whose progress is loaded along with its settings, so an object can start
 * switched off or partway through.
 */
#pragma once
#include "engine/content/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Turns its object at `rotateVector` degrees per second for `duration` seconds, then raises `onstop`.
class Rotator : public engine::MonoBehaviour {
public:
    enum class Space { World = 0, Self = 1 };

    engine::Vector3 rotateVector{0, 0, 0};
    Space rotateSpace = Space::Self;
    float duration = 1;
    engine::EventList<> onstop;
    // Seconds turned so far. A second run needs this back at 0 as well as isRotating set.
    float timer = 0;
    bool isRotating = true;

    template <class V>
    void Reflect(V& v) {
        v("rotateVector", rotateVector);
        v("rotateSpace", rotateSpace);
        v("duration", duration);
        v("onstop", onstop);
        v("timer", timer);
        v("isRotating", isRotating);
    }

    void Update() override;
};
