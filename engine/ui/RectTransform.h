#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiMath.h"

namespace engine {

class UiBehaviour;
class Canvas;
class CanvasGroup;
class RectMask2D;
class Graphic;
class Text;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;

// The 2D layout of an interface widget inside its parent's rectangle. Units are canvas units with y
// upwards. Local rotation and scale (for tweens) are the object's Transform's. Every change that can move
// a widget marks its root canvas for the next layout.
class RectTransform final : public Component, public LayoutListener {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    template <class V>
    void Reflect(V& v) {
        v("anchorMin", aMin);
        v("anchorMax", aMax);
        v("anchoredPosition", position);
        v("sizeDelta", size);
        v("pivot", pivotPoint);
    }

    // The layout values; the setters tell the canvas when a value really changes.
    Vector2 anchorMin() const { return aMin; }
    Vector2 anchorMax() const { return aMax; }
    Vector2 anchoredPosition() const { return position; }
    Vector2 sizeDelta() const { return size; }
    Vector2 pivot() const { return pivotPoint; }
    void SetAnchorMin(Vector2 v) { Assign(aMin, v); }
    void SetAnchorMax(Vector2 v) { Assign(aMax, v); }
    void SetAnchors(Vector2 min, Vector2 max) {
        Assign(aMin, min);
        Assign(aMax, max);
    }
    void SetAnchoredPosition(Vector2 v) { Assign(position, v); }
    void SetSizeDelta(Vector2 v) { Assign(size, v); }
    void SetPivot(Vector2 v) { Assign(pivotPoint, v); }

    // Edges relative to the anchors (lower-left and upper-right corners).
    Vector2 offsetMin() const { return position - size * pivotPoint; }
    Vector2 offsetMax() const { return position + size * (Vector2(1) - pivotPoint); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    Quaternion localRotation() const;
    Vector3 localScale() const;
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);

    // The rectangle in local units, around the pivot; computed from the parents now.
    Rect rect() const;
    Vector2 ParentSize() const;
    // Local units -> canvas units (y up) of the root canvas, computed from the parents now.
    UiTransform2D LocalToCanvas() const;
    RectTransform* parentRect() const;
    Canvas* rootCanvas() const;
    // Where the pivot and the corners (bottom-left, top-left, top-right, bottom-right) are in the world;
    // on an overlay canvas, in screen pixels (y up) at depth 0. Computed from the parents now.
    Vector3 WorldPosition() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Widgets of this object that are enabled, in the order they were enabled.
    const std::vector<UiBehaviour*>& widgets() const { return enabledWidgets; }
    template <class T>
    T* Widget() const {
        for (UiBehaviour* w : enabledWidgets)
            if (auto* t = dynamic_cast<T*>(w)) return t;
        return nullptr;
    }

    // The first enabled widget of each kind the layout pass asks for, kept as widgets come and go.
    CanvasGroup* group() const { return cache.group; }
    RectMask2D* mask() const { return cache.mask; }
    LayoutGroup* layoutGroup() const { return cache.layoutGroup; }
    LayoutElement* layoutElement() const { return cache.layoutElement; }
    ContentSizeFitter* fitter() const { return cache.fitter; }
    Text* text() const { return cache.text; }
    Canvas* canvas() const { return cache.canvas; }
    const std::vector<Graphic*>& graphics() const { return cache.graphics; }

    // Results of the last layout pass (the interface system's): rectangle, map to canvas units and the
    // combined canvas-group state.
    struct Computed {
        Rect rect;
        UiTransform2D toCanvas;
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool visible = false;  // reached by the last pass under an enabled canvas
        uint64_t pass = 0;
    };
    const Computed& computed() const { return last; }
    Computed& mutableComputed() { return last; }

    // Layout values for a pass: a child object without a RectTransform fills its parent.
    static Rect RectIn(const Rect& parent, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size, Vector2 pivot,
                       Vector2& pivotInParent);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void AddWidget(UiBehaviour* w);
    void RemoveWidget(UiBehaviour* w);

    // A layout value of this object changed: its root canvas lays out again the smallest subtree the
    // change can move (this object, or the highest of its parents whose layout groups size it).
    void MarkLayoutDirty();
    // The objects under the root canvas changed (enabled, disabled, added, moved among them): the
    // whole canvas lays out again.
    void MarkCanvasDirty();
    void OnTransformLayoutChanged(bool local) override;

private:
    friend class UiSystem;  // places a root canvas for its pass without marking it

    template <class T>
    void Assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        MarkLayoutDirty();
    }

    struct WidgetCache {
        CanvasGroup* group = nullptr;
        RectMask2D* mask = nullptr;
        LayoutGroup* layoutGroup = nullptr;
        LayoutElement* layoutElement = nullptr;
        ContentSizeFitter* fitter = nullptr;
        Text* text = nullptr;
        Canvas* canvas = nullptr;
        std::vector<Graphic*> graphics;
    };
    void RebuildCache();

    // Where the last layout of its canvas left this object's subtree in the canvas's lists, and what
    // its parent handed it, so a change inside lays out only the subtree (the interface system's).
    struct Laid {
        uint64_t layout = 0;  // the canvas layout that reached it
        uint32_t ops0 = 0, ops1 = 0, targets0 = 0, targets1 = 0, late0 = 0, late1 = 0;
        Rect parentRect;
        UiTransform2D parentM;
        Rect clip;
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        int clipped = 0;
    };
    Laid laid;
    Canvas* RootCanvasAndChanged(RectTransform*& changed);

    Vector2 aMin{0.5f, 0.5f};
    Vector2 aMax{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{100, 100};
    Vector2 pivotPoint{0.5f, 0.5f};
    std::vector<UiBehaviour*> enabledWidgets;
    WidgetCache cache;
    Computed last;
};

// The RectTransform of an object, found without a cast chain.
RectTransform* RectOf(const GameObject* go);

}  // namespace engine
