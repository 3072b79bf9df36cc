#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// A pointing hand that comes back once the player has left the screen alone for a while.
class TutoHand : public engine::MonoBehaviour {
public:
    float inactiveTimeThreshold = 5;
    engine::Handle<engine::GameObject> childObject;  // its first child when not set
    float lastClickTime = 0;
    bool isDeactivated = false;

    template <class V>
    void Reflect(V& v) {
        v("inactiveTimeThreshold", inactiveTimeThreshold);
        v("childObject", childObject);
        v("lastClickTime", lastClickTime);
        v("isDeactivated", isDeactivated);
    }

    void Start() override;
    void Update() override;

private:
    void ShowChild(bool shown);
};
