#pragma once
#include "engine/core/Component.h"

// A zone volume: when the robot's camera probe (tagged "CamTrigger") enters, the rig turns to the
// zone's view.
class CamChangeTrigger : public engine::MonoBehaviour {
public:
    int indexZone = 0;

    template <class V>
    void Reflect(V& v) {
        v("indexZone", indexZone);
    }

    void OnTriggerEnter(engine::Collider& other) override;
};
