/*
 * Ties a canvas to the interface system, records which parts need layout, and converts points
 * between screen pixels, canvas units and world units. Overlay canvases convert by EffectiveScale
 * alone; world-space ones go through WorldFromCanvas and the event camera. Public point
 * conversions take y up, while the matrix takes y down, so they flip y by the canvas height.
 * GroupStateOf separately combines the group settings found up the parent chain.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::OnEnable() {
    // Subtree records are not relied on after enabling; the first layout covers the whole canvas.
    layoutDirty = true;
    UiBehaviour::OnEnable();
    if (UiSystem* s = runtime().GetSystem<UiSystem>()) s->AddCanvas(this);
}

void Canvas::OnDisable() {
    UiBehaviour::OnDisable();
    if (UiSystem* s = runtime().GetSystem<UiSystem>()) s->RemoveCanvas(this);
}

void Canvas::SubtreeChanged(RectTransform& r) {
    if (layoutDirty) return;  // the whole canvas lays out anyway
    // Past a few subtrees one pass over the whole canvas costs less.
    constexpr size_t kMostSubtrees = 32;
    // A subtree is listed once however often it changes; the cap below keeps this linear search
    // short.
    for (const Handle<RectTransform>& h : changedSubtrees)
        if (h == &r) return;
    // With 32 subtrees listed, a 33rd distinct one switches to a full layout, which makes the list
    // needless.
    if (changedSubtrees.size() >= kMostSubtrees) {
        layoutDirty = true;
        changedSubtrees.clear();
        return;
    }
    changedSubtrees.emplace_back(&r);
}

bool Canvas::IsRoot() const {
    // Every enabled canvas has an awake RectTransform listening to its transform.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (const auto* r = static_cast<const RectTransform*>(t->layoutListener()); r && r->canvas()) return false;
    return true;
}

namespace {
Vector2 ScreenOf(const Canvas& c) {
    const UiSystem* s = c.runtime().GetSystem<UiSystem>();
    return s ? s->screenSize() : UiSystem::kDefaultScreen;
}
}  // namespace

// Fallbacks give 1 rather than zero, because CanvasSize and ScreenToCanvasPoint divide by the
// result. A reference resolution that is not positive drops through to scaleFactor.
float Canvas::EffectiveScale() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1;
    if (uiScaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
        const Vector2 screen = ScreenOf(*this);
        if (screen.x <= 0 || screen.y <= 0) return 1;
        const float m = Math::Clamp01(matchWidthOrHeight);
        const float logW = std::log2(screen.x / referenceResolution.x);
        const float logH = std::log2(screen.y / referenceResolution.y);
        // Blending logarithms makes doubling and halving cancel out. A 2160 x 1920 screen against
        // 1080 x 1920 has logs 1 and 0, so match 0 gives 2, match 1 gives 1 and match 0.5 about
        // 1.41.
        return std::exp2(logW + (logH - logW) * m);
    }
    return scaleFactor > 0 ? scaleFactor : 1;
}

Vector2 Canvas::CanvasSize() const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        const RectTransform* r = rectTransform();
        return r ? r->sizeDelta() : Vector2(0);
    }
    return ScreenOf(*this) / EffectiveScale();
}

Vector2 Canvas::pixelSize() const {
    return renderMode == CanvasRenderMode::WorldSpace ? CanvasSize() : ScreenOf(*this);
}

Camera* Canvas::EventCamera() const {
    if (Camera* c = worldCamera.Get()) return c;
    const RenderSystem* s = runtime().GetSystem<RenderSystem>();
    return s ? s->MainCamera() : nullptr;
}

glm::mat4 Canvas::WorldFromCanvas() const {
    const Vector2 size = CanvasSize();
    const RectTransform* r = rectTransform();
    const Vector2 pivot = r ? r->pivot() : Vector2(0.5f);
    // canvas (u, v) with v down -> local (u - px*w, (h - v) - py*h) -> world units
    glm::mat4 m = transform()->localToWorldMatrix();
    // Position and scale are kept and only the rotation is replaced; without a camera the canvas
    // keeps its own.
    if (const Camera* camera = billboard ? EventCamera() : nullptr) {
        // Turned as the camera is, so the canvas lies parallel to the picture and reads upright.
        const Vector3 scale = transform()->lossyScale();
        m = glm::translate(glm::mat4(1), transform()->position()) * glm::mat4_cast(camera->transform()->rotation());
        m = glm::scale(m, scale);
    }
    // The last factor acts on a point first: flip y, shift by the pivot, then scale. For a 200 x
    // 100 canvas with a centred pivot and 0.01 units, the top-left (0, 0) becomes (-100, 50), then
    // (-1, 0.5) in local space.
    m = glm::scale(m, Vector3(worldUnitsPerCanvasUnit, worldUnitsPerCanvasUnit, worldUnitsPerCanvasUnit));
    m = glm::translate(m, Vector3(-pivot.x * size.x, size.y - pivot.y * size.y, 0));
    m = glm::scale(m, Vector3(1, -1, 1));
    return m;
}

namespace {
// The camera's ray through a screen pixel (y up): a point near and a point far, in world units.
bool RayThrough(const Camera& camera, Vector2 screenUp, Vector2 screen, Vector3& from, Vector3& to) {
    if (screen.x <= 0 || screen.y <= 0) return false;
    const Vector2 viewport = screenUp / screen;
    from = camera.ViewportToWorldPoint({viewport.x, viewport.y, camera.nearClipPlane});
    to = camera.ViewportToWorldPoint({viewport.x, viewport.y, camera.farClipPlane});
    return true;
}
}  // namespace

// Tests the canvas's plane, not its rectangle, so a hit may lie outside the canvas size. On false
// the outputs are left as they were.
bool Canvas::ScreenToCanvasPoint(Vector2 screenUp, Vector2& canvasUp, float* distance) const {
    if (renderMode != CanvasRenderMode::WorldSpace) {
        canvasUp = screenUp / EffectiveScale();
        if (distance) *distance = 0;
        return true;
    }
    const Camera* camera = EventCamera();
    Vector3 from, to;
    if (!camera || !RayThrough(*camera, screenUp, ScreenOf(*this), from, to)) return false;
    const glm::mat4 canvasFromWorld = glm::inverse(WorldFromCanvas());
    const Vector3 a = Vector3(canvasFromWorld * glm::vec4(from, 1));
    const Vector3 b = Vector3(canvasFromWorld * glm::vec4(to, 1));
    if (std::abs(a.z - b.z) < 1e-9f) return false;  // the ray runs along the canvas
    // In canvas space the plane is z = 0, so t is the fraction of the near-to-far stretch where z
    // vanishes: from 3 to -1 it is 0.75.
    const float t = a.z / (a.z - b.z);
    if (!(t >= 0 && t <= 1)) return false;  // the plane is behind the camera or past its far plane
    const Vector3 q = a + (b - a) * t;
    canvasUp = {q.x, CanvasSize().y - q.y};
    // Measured in world space from the near-plane point, since canvas space is scaled.
    if (distance) *distance = t * glm::length(to - from);
    return true;
}

bool Canvas::CanvasToScreenPoint(Vector2 canvasUp, Vector2& screenUp) const {
    if (renderMode != CanvasRenderMode::WorldSpace) {
        screenUp = canvasUp * EffectiveScale();
        return true;
    }
    const Camera* camera = EventCamera();
    if (!camera) return false;
    const Vector3 viewport = camera->WorldToViewportPoint(CanvasToWorldPoint(canvasUp));
    // Only depth is checked; a point beyond the screen's edges still succeeds.
    if (viewport.z <= 0) return false;
    screenUp = Vector2(viewport.x, viewport.y) * ScreenOf(*this);
    return true;
}

Vector3 Canvas::CanvasToWorldPoint(Vector2 canvasUp) const {
    if (renderMode != CanvasRenderMode::WorldSpace) return Vector3(canvasUp * EffectiveScale(), 0);
    // The matrix wants y down: at height 100, a point 30 up goes in as 70.
    return Vector3(WorldFromCanvas() * glm::vec4(canvasUp.x, CanvasSize().y - canvasUp.y, 0, 1));
}

// Starts at the object itself and walks up; a null object gives the defaults. Alphas multiply, so
// 0.5 inside 0.5 gives 0.25, while one false flag turns the combined flag off.
GroupState GroupStateOf(const GameObject* go) {
    GroupState s;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        const RectTransform* r = RectOf(t->gameObject());
        const CanvasGroup* g = r ? r->group() : nullptr;
        if (!g) continue;
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
        // Checked after the group's own values are applied, so it still counts and only those
        // above it are left out.
        if (g->ignoreParentGroups()) break;
    }
    return s;
}

}  // namespace engine
