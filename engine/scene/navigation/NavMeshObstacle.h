#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/SlotList.h"
#include "engine/servers/navigation/NavMeshTypes.h"

namespace engine {

class NavigationSystem;

enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

// Cuts its shape out of the walkable surface while enabled and carving; re-cuts when its object moves.
class NavMeshObstacle final : public Behaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("shape", shapeValue);
        v("center", centerValue);
        v("size", sizeValue);
        v("radius", radiusValue);
        v("height", heightValue);
        v("carving", carvingFlag);
        v("carvingMoveThreshold", carvingMoveThreshold);
    }

    void OnEnable() override;
    void OnDisable() override;

    bool carving() const { return carvingFlag; }
    void SetCarving(bool on);
    NavMeshObstacleShape shape() const { return shapeValue; }
    void SetShape(NavMeshObstacleShape s);
    Vector3 center() const { return centerValue; }
    void SetCenter(const Vector3& c);
    Vector3 size() const { return sizeValue; }  // box
    void SetSize(const Vector3& s);
    float radius() const { return radiusValue; }  // capsule
    void SetRadius(float r);
    float height() const { return heightValue; }
    void SetHeight(float h);

    // True while the shape is cut out of the surface.
    bool IsCarved() const { return static_cast<bool>(obstacle); }

    // Frame work of the navigation system.
    void FollowTransform();
    ListSlot systemSlot;  // engine book-keeping

private:
    void Place();
    void Unplace();

    NavMeshObstacleShape shapeValue = NavMeshObstacleShape::Box;
    Vector3 centerValue{0, 0, 0};
    Vector3 sizeValue{1, 1, 1};
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    bool carvingFlag = true;
    float carvingMoveThreshold = 0.1f;
    NavigationSystem* system = nullptr;  // valid while enabled
    NavObstacleId obstacle;
    Vector3 placedAt{0, 0, 0};
    Quaternion placedRotation{1, 0, 0, 0};
    uint64_t placedStamp = 0;
};

}  // namespace engine
