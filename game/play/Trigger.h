#pragma once
#include <string>

#include "engine/content/EventList.h"
#include "engine/core/Component.h"

// Raises its enter or exit events `delay` seconds after a collider with `triggerTag` enters or leaves.
class Trigger : public engine::MonoBehaviour {
public:
    engine::EventList<> onEnter;
    engine::EventList<> onExit;
    std::string triggerTag;
    float delay = 0;

    template <class V>
    void Reflect(V& v) {
        v("onEnter", onEnter);
        v("onExit", onExit);
        v("triggerTag", triggerTag);
        v("delay", delay);
    }

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Enter() { onEnter.Invoke(); }
    void Exit() { onExit.Invoke(); }
};
