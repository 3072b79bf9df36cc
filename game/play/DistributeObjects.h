#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "game/state/Refs.h"

// Every `Interval` seconds, a new copy of the template at a random point of a disc of `ZoneRadius`
// around its object, and the number of copies on its label.
class DistributeObjects : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Text> Text;
    PrefabRef targetObject;
    float Interval = 1;
    float ZoneRadius = 10;
    std::vector<engine::Vector2> positions;  // unit-disc points of the copies
    float time = 0;

    template <class V>
    void Reflect(V& v) {
        v("Text", Text);
        v("targetObject", targetObject);
        v("Interval", Interval);
        v("ZoneRadius", ZoneRadius);
        v("positions", positions);
        v("time", time);
    }

    void Awake() override;
    void Update() override;
};
