#include "engine/ui/UiBehaviour.h"

namespace engine {

void UiBehaviour::OnEnable() {
    // A widget always has a rectangle; one placed on a plain object gets a default one.
    RectTransform* r = RectOf(gameObject());
    if (!r) r = gameObject()->AddComponent<RectTransform>();
    rect = r;
    r->AddWidget(this);
}

void UiBehaviour::OnDisable() {
    if (RectTransform* r = RectOf(gameObject())) r->RemoveWidget(this);
    rect = nullptr;
}

void UiBehaviour::OnDestroy() { OnDisable(); }

void UiBehaviour::SetLayoutDirty() const {
    // A widget that is off is in no layout; enabling it marks the canvas.
    if (!isActiveAndEnabled()) return;
    if (RectTransform* r = rectTransform()) r->MarkLayoutDirty();
}

}  // namespace engine
