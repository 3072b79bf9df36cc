#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Collider;
}

// The night-vision pad: its ready look offers the boost for an ad; while reloading it shows the time left.
class NightTrigger : public engine::MonoBehaviour {
public:
    engine::Handle<engine::GameObject> Active, Unactive;
    engine::Handle<engine::Text> timeLeft;
    bool isReloaded = false;

    template <class V>
    void Reflect(V& v) {
        v("Active", Active);
        v("Unactive", Unactive);
        v("timeLeft", timeLeft);
    }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void ReceiveBooster(bool success);
    // "03:30" for 210 s: whole minutes and seconds.
    static std::string FormatReload(float seconds);

private:
    void ShowReady(bool ready);
};
