#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace TolvaneLibrary::Tools::Physics {

// One object the magnet pulls.
struct MagnetItem {
    explicit MagnetItem(engine::GameObject* object)
        : gameObject(object), transform(object ? object->transform() : nullptr) {}

    engine::Handle<engine::GameObject> gameObject;
    engine::Handle<engine::Transform> transform;
    float speed = 3;
};

// Pulls the objects of chosen layers found at start, faster every frame they are in range, and
// destroys those that reach it.
class Magnet : public engine::MonoBehaviour {
public:
    int m_LayerMask = -1;  // every layer
    bool m_enableMagnet = false;
    float distanceToMagnet = 5;
    float distanceToDestroy = 0.1f;
    float speedMagnet = 3;  // kept for the scene data; items start at their own speed
    float speedIncreaseMagnet = 0.1f;
    std::vector<MagnetItem> m_listItems;

    int layerMask() const { return m_LayerMask; }
    void SetLayerMask(int mask) { m_LayerMask = mask; }
    bool enableMagnet() const { return m_enableMagnet; }
    void SetEnableMagnet(bool on) { m_enableMagnet = on; }

    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("m_LayerMask", m_LayerMask);
        v("m_enableMagnet", m_enableMagnet);
        v("distanceToMagnet", distanceToMagnet);
        v("distanceToDestroy", distanceToDestroy);
        v("speedMagnet", speedMagnet);
        v("speedIncreaseMagnet", speedIncreaseMagnet);
    }
};

}  // namespace TolvaneLibrary::Tools::Physics
