/*
 * Adds up how long an object goes unseen and destroys it at the limit. Start looks up what
 * IsVisible needs, and Update turns each answer into a reset or more time.
 */
#include "game/play/DestroyIfNotInView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/render/MeshRenderer.h"
#include "game/play/OffScreenOptimizer.h"

void DestroyIfNotInView::Start() {
    // A camera that is already set is kept; the main one is only the fallback.
    if (!mainCamera) mainCamera = engine::Camera::main();
    optimizer = GetComponent<OffScreenOptimizer>();
    const engine::Transform* t = transform();
    // Without a child, visual stays empty, and the object counts as unseen whenever the camera has
    // to decide.
    if (t->childCount() > 0) visual = t->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
}

bool DestroyIfNotInView::IsVisible() const {
    if (const OffScreenOptimizer* o = optimizer.Get()) return o->IsOn;
    const engine::Camera* camera = mainCamera.Get();
    if (!camera) return true;
    // The visual is the first child's renderer; an object without one shows nothing, so it is never seen.
    const engine::MeshRenderer* renderer = visual.Get();
    return renderer && camera->IsVisible(renderer->bounds());
}

void DestroyIfNotInView::Update() {
    if (IsVisible()) {
        invisibleTimer = 0;
        return;
    }
    invisibleTimer += engine::Time::deltaTime();
    if (invisibleTimer >= timeUntilDestroy) engine::Destroy(gameObject());
}
