/*
 * Scatters copies of a template over a disc, at most one per Update, and shows how many points
 * were drawn.
 */
#include "game/play/DistributeObjects.h"

#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void DistributeObjects::Awake() { positions.clear(); }

void DistributeObjects::Update() {
    time += engine::Time::deltaTime();
    if (time <= Interval) return;
    // Subtracting keeps the overshoot: with an Interval of 1, a time of 1.25 leaves 0.25 toward
    // the next copy.
    time -= Interval;
    const engine::Vector2 point = runtime().random().InsideUnitCircle();
    if (engine::GameObject* copy = engine::Instantiate(targetObject, transform())) {
        copy->SetActive(true);
        copy->transform()->SetLocalPosition({point.x * ZoneRadius, 0, point.y * ZoneRadius});
    }
    positions.push_back(point);
    if (engine::Text* label = Text.Get()) label->SetText(std::to_string(positions.size()));
}
