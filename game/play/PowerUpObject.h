#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/state/Refs.h"
#include "game/ui/AdsManager.h"

namespace engine {
class Collider;
}

// A power-up left by a killed enemy: one of the three ad power-ups, on the ground for a few seconds
// with its countdown; touching it opens that power-up's ad offer.
class PowerUpObject : public engine::MonoBehaviour {
public:
    float timeDuration = 7;
    engine::Handle<engine::Image> fillAmount;
    engine::Handle<engine::Text> timeLeft;
    AdsManager::AdsType adsType = AdsManager::AdsType::powerUpDamage;
    float timer = 0;
    PrefabRef burstEffect;

    template <class V>
    void Reflect(V& v) {
        v("timeDuration", timeDuration);
        v("fillAmount", fillAmount);
        v("timeLeft", timeLeft);
        v("burstEffect", burstEffect);
    }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    engine::RoutineHandle countdown, ring;
};
