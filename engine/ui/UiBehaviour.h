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

    RectTransform* rectTransform() const;

    // Called by the interface system once per frame, after the late callbacks (before drawing).
    virtual void UiLateUpdate(float /*unscaledDt*/) {}
};

}  // namespace engine
