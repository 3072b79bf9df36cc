#pragma once
#include <vector>

#include "engine/scene/render/Camera.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };
enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// The root of a widget tree. A screen-overlay canvas covers the screen (its size is the screen's pixel
// size divided by its scale factor); a world-space canvas is its own rectangle placed by its Transform,
// with `worldUnitsPerCanvasUnit` world units per canvas unit, facing the camera when `billboard` is on.
// World-space canvases take pointer hits through `worldCamera` (the main camera when unset).
class Canvas : public UiBehaviour {
public:
    Canvas() { widgetKinds |= kCanvas; }
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                      // constant pixel size
    Vector2 referenceResolution{1080, 1920};    // scale with screen size
    float matchWidthOrHeight = 0;               // 0 width, 1 height, logarithmic blend between
    float worldUnitsPerCanvasUnit = 0.01f;
    Handle<Camera> worldCamera;
    bool billboard = false;
    // Set by every change to the objects under a root canvas; the interface system lays the whole
    // canvas out again when it is set, else only the subtrees whose layout values changed (engine
    // book-keeping).
    bool layoutDirty = true;
    std::vector<Handle<RectTransform>> changedSubtrees;
    void SubtreeChanged(RectTransform& r);
    bool NeedsLayout() const { return layoutDirty || !changedSubtrees.empty(); }
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    size_t uiSlot = kNoSlot;  // its index in the interface system's list (engine book-keeping)

    template <class V>
    void Reflect(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
        v("uiScaleMode", uiScaleMode);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("worldUnitsPerCanvasUnit", worldUnitsPerCanvasUnit);
        v("worldCamera", worldCamera);
        v("billboard", billboard);
    }

    void OnEnable() override;
    void OnDisable() override;

    bool IsRoot() const;
    // Pixels per canvas unit on the screen (overlay canvases).
    float EffectiveScale() const;
    // Size in canvas units.
    Vector2 CanvasSize() const;
    // The screen's pixel size for an overlay canvas, the canvas size otherwise.
    Vector2 pixelSize() const;
    // World units from canvas units (origin top-left, y down), for world-space canvases.
    glm::mat4 WorldFromCanvas() const;
    // The camera that sees a world-space canvas: `worldCamera`, else the runtime's main camera.
    Camera* EventCamera() const;

    // A screen pixel (y up) -> canvas units (y up) where the pointer meets the canvas; for world-space
    // canvases along the camera's ray, with the distance from the camera. False when it misses the plane.
    bool ScreenToCanvasPoint(Vector2 screenUp, Vector2& canvasUp, float* distance = nullptr) const;
    // Canvas units (y up) -> a screen pixel (y up); false behind the camera.
    bool CanvasToScreenPoint(Vector2 canvasUp, Vector2& screenUp) const;
    // Canvas units (y up) -> world units; overlay canvases give the screen pixel at depth 0.
    Vector3 CanvasToWorldPoint(Vector2 canvasUp) const;
};

// Alpha, interactability and raycast blocking for a subtree; nested groups multiply unless one
// ignores its parents.
class CanvasGroup : public UiBehaviour {
public:
    CanvasGroup() { widgetKinds |= kGroup; }
    template <class V>
    void Reflect(V& v) {
        v("alpha", alphaValue);
        v("interactable", interactableFlag);
        v("blocksRaycasts", blocksFlag);
        v("ignoreParentGroups", ignoreParents);
    }
    float alpha() const { return alphaValue; }
    bool interactable() const { return interactableFlag; }
    bool blocksRaycasts() const { return blocksFlag; }
    bool ignoreParentGroups() const { return ignoreParents; }
    void SetAlpha(float a) { Assign(alphaValue, a); }
    void SetInteractable(bool on) { Assign(interactableFlag, on); }
    void SetBlocksRaycasts(bool on) { Assign(blocksFlag, on); }
    void SetIgnoreParentGroups(bool on) { Assign(ignoreParents, on); }

private:
    float alphaValue = 1;
    bool interactableFlag = true;
    bool blocksFlag = true;
    bool ignoreParents = false;
};

// Clips its children to its rectangle, for drawing and for hits.
class RectMask2D : public UiBehaviour {
public:
    RectMask2D() { widgetKinds |= kMask; }
    template <class V>
    void Reflect(V&) {}
};

// Combined canvas-group state above and at a widget, computed now.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject* go);

}  // namespace engine
