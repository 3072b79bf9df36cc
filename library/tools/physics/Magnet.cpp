/*
 * Lists the objects in the chosen layers once at start, then on each enabled frame draws those in
 * range towards itself and destroys those that come close enough.
 */
#include "library/tools/physics/Magnet.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace TolvaneLibrary::Tools::Physics {

namespace {
// Bit n stands for layer n, so a mask of 5 admits layers 0 and 2. The range test comes first
// because shifting by 32 or more is undefined.
bool InMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << static_cast<unsigned>(layer))) != 0;
}
}  // namespace

void Magnet::Start() {
    for (const auto& object : runtime().Objects())
        if (object->activeInHierarchy() && !object->IsDestroyPending() && InMask(m_LayerMask, object->layer()))
            m_listItems.emplace_back(object.get());
}

void Magnet::Update() {
    if (!m_enableMagnet) return;
    const engine::Vector3 here = transform()->position();
    const float dt = engine::Time::deltaTime();
    std::vector<engine::GameObject*> collected;
    for (MagnetItem& item : m_listItems) {
        engine::Transform* t = item.transform.Get();
        if (!t) continue;  // destroyed elsewhere: dropped below
        const engine::Vector3 there = t->position();
        const float d = engine::Math::Distance(there, here);
        if (d >= distanceToMagnet) continue;
        if (d < distanceToDestroy) {
            collected.push_back(item.gameObject.Get());
            continue;
        }
        // Covers a share of the remaining distance, 6 percent at speed 3 and a dt of 0.02; the
        // clamp prevents overshooting on a long frame.
        t->SetPosition(engine::Math::Lerp(there, here, engine::Math::Clamp01(dt * item.speed)));
        item.speed += speedIncreaseMagnet;
    }
    // Items destroyed by someone else would otherwise stay listed for ever.
    std::erase_if(m_listItems, [&](const MagnetItem& item) {
        if (!item.transform) return true;
        for (engine::GameObject* c : collected)
            if (item.gameObject == c) return true;
        return false;
    });
    // Destruction comes last, so the pointers compared above still refer to existing objects.
    for (engine::GameObject* c : collected) engine::Destroy(c);
}

}  // namespace TolvaneLibrary::Tools::Physics
