#include "engine/ui/UiBehaviour.h"

namespace engine {

void UiBehaviour::OnEnable() {
    if (RectTransform* r = RectOf(gameObject())) r->AddWidget(this);
}

void UiBehaviour::OnDisable() {
    if (RectTransform* r = RectOf(gameObject())) r->RemoveWidget(this);
}

void UiBehaviour::OnDestroy() { OnDisable(); }

RectTransform* UiBehaviour::rectTransform() const { return RectOf(gameObject()); }

}  // namespace engine
