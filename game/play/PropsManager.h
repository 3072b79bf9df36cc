#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "library/core/MonoSingleton.h"

// Shows scenery props only near the robot: every object tagged "Env" is active within
// `activationDistance` of the robot's position plus `offset`, inactive beyond.
class PropsManager : public TolvaneLibrary::Core::MonoSingleton<PropsManager> {
public:
    engine::Handle<engine::Transform> player;
    float activationDistance = 10;
    std::vector<engine::Handle<engine::GameObject>> props;
    engine::Vector3 offset{0, 0, 0};

    template <class V>
    void Reflect(V& v) {
        v("player", player);
        v("activationDistance", activationDistance);
        v("props", props);
        v("offset", offset);
    }

    void Start() override;
    void Update() override;
};
