#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "library/core/MonoSingleton.h"

// The arrow at the robot that points to the nearest open safe zone, with the distance in metres.
// The general guide arrow silences it; entering a numbered safe zone lets it speak again.
class ArrowSafeZone : public TolvaneLibrary::Core::MonoSingleton<ArrowSafeZone> {
public:
    engine::Handle<engine::Transform> target;
    float rotationSpeed = 5;
    float deactivateDistance = 5;
    engine::Handle<engine::GameObject> childToDeactivate;
    bool isActive = true;
    bool canActive = false;
    engine::Handle<engine::Text> distanceText;
    bool canUseArrowSafeZone = true;

    template <class V>
    void Reflect(V& v) {
        v("target", target);
        v("rotationSpeed", rotationSpeed);
        v("deactivateDistance", deactivateDistance);
        v("childToDeactivate", childToDeactivate);
        v("isActive", isActive);
        v("canActive", canActive);
        v("distanceText", distanceText);
        v("canUseArrowSafeZone", canUseArrowSafeZone);
    }

    static constexpr float refreshInterval = 1.0f;

    void Start() override;
    void Update() override;
    void FindClosetSafeZone();

private:
    void ShowArrow(bool on);
};
