#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Base of every interface component: it tells its RectTransform while it is enabled, so the layout
// pass and the event system find the widgets of an object without searching its components.
// Overrides of OnEnable/OnDisable must call these.
class UiBehaviour : public MonoBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Kept while the widget is enabled (its late update asks every frame).
    RectTransform* rectTransform() const { return rect ? rect : RectOf(gameObject()); }

    // Called by the interface system once per frame, after the late callbacks (before drawing), for
    // widgets under a root canvas. Widgets that do not override it are not called again.
    virtual void UiLateUpdate(float /*unscaledDt*/) { lateUpdateUnused = true; }
    bool lateUpdateUnused = false;  // engine book-keeping
    // The kinds of widget a rectangle's cache files this as, set by each kind's constructor (engine
    // book-keeping): menus enable thousands of widgets, and a cast per kind costs more than the rest.
    enum WidgetKind : uint16_t {
        kGroup = 1 << 0, kMask = 1 << 1, kLayoutGroup = 1 << 2, kLayoutElement = 1 << 3, kFitter = 1 << 4,
        kText = 1 << 5, kCanvas = 1 << 6, kGraphic = 1 << 7,
    };
    uint16_t widgetKinds = 0;

    // Lays this widget's canvas out again (a layout setting of it changed).
    void SetLayoutDirty() const;

private:
    friend class RectTransform;  // forgets itself in the widgets it holds
    RectTransform* rect = nullptr;

protected:
    // Setters of layout settings: a real change marks the canvas.
    template <class T>
    void Assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetLayoutDirty();
    }
};

}  // namespace engine
