#include "engine/ui/Canvas.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::OnEnable() {
    UiBehaviour::OnEnable();
    if (UiSystem* s = runtime().GetSystem<UiSystem>()) s->AddCanvas(this);
}

void Canvas::OnDisable() {
    UiBehaviour::OnDisable();
    if (UiSystem* s = runtime().GetSystem<UiSystem>()) s->RemoveCanvas(this);
}

bool Canvas::IsRoot() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (const auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    return true;
}

namespace {
Vector2 ScreenOf(const Canvas& c) {
    const UiSystem* s = c.runtime().GetSystem<UiSystem>();
    return s ? s->screenSize() : UiSystem::kDefaultScreen;
}
}  // namespace

float Canvas::EffectiveScale() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1;
    if (uiScaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
        const Vector2 screen = ScreenOf(*this);
        if (screen.x <= 0 || screen.y <= 0) return 1;
        const float m = Math::Clamp01(matchWidthOrHeight);
        const float logW = std::log2(screen.x / referenceResolution.x);
        const float logH = std::log2(screen.y / referenceResolution.y);
        return std::exp2(logW + (logH - logW) * m);
    }
    return scaleFactor > 0 ? scaleFactor : 1;
}

Vector2 Canvas::CanvasSize() const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        const RectTransform* r = rectTransform();
        return r ? r->sizeDelta : Vector2(0);
    }
    return ScreenOf(*this) / EffectiveScale();
}

Vector2 Canvas::pixelSize() const {
    return renderMode == CanvasRenderMode::WorldSpace ? CanvasSize() : ScreenOf(*this);
}

glm::mat4 Canvas::WorldFromCanvas() const {
    const Vector2 size = CanvasSize();
    const RectTransform* r = rectTransform();
    const Vector2 pivot = r ? r->pivot : Vector2(0.5f);
    // canvas (u, v) with v down -> local (u - px*w, (h - v) - py*h) -> world units
    glm::mat4 m = transform()->localToWorldMatrix();
    m = glm::scale(m, Vector3(worldUnitsPerCanvasUnit, worldUnitsPerCanvasUnit, worldUnitsPerCanvasUnit));
    m = glm::translate(m, Vector3(-pivot.x * size.x, size.y - pivot.y * size.y, 0));
    m = glm::scale(m, Vector3(1, -1, 1));
    return m;
}

GroupState GroupStateOf(const GameObject* go) {
    GroupState s;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        const RectTransform* r = RectOf(t->gameObject());
        const CanvasGroup* g = r ? r->group() : nullptr;
        if (!g) continue;
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        if (g->ignoreParentGroups) break;
    }
    return s;
}

}  // namespace engine
