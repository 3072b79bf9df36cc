/*
 * Fits a list's rectangle to its children. Start measures the smallest height and the top edge
 * once, and Resize relies on both, so Start must run first.
 */
#include "game/play/DynamicVerticalLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void DynamicVerticalLayout::Start() {
    verticalLayoutGroup = GetComponent<engine::VerticalLayoutGroup>();
    layoutRectTransform = GetComponent<engine::RectTransform>();
    engine::RectTransform* self = layoutRectTransform.Get();
    if (!self) {
        engine::Log::Warning("DynamicVerticalLayout \"" + name() + "\" has no RectTransform");
        return;
    }
    const engine::RectOffset padding =
        verticalLayoutGroup ? verticalLayoutGroup->padding() : engine::RectOffset{};
    initialHeight = self->rect().height - static_cast<float>(padding.top) - static_cast<float>(padding.bottom);
    topPositionY = self->anchoredPosition().y + initialHeight / 2;
    Resize();
}

void DynamicVerticalLayout::Resize() {
    engine::RectTransform* self = layoutRectTransform.Get();
    if (!self) return;
    const int count = transform()->childCount();
    float total = 0;
    for (int i = 1; i < count; ++i)
        if (const auto* child = transform()->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>())
            total += child->rect().height;
    // Four children are a header and three rows with two gaps: rows of 50 and a spacing of 10 give
    // 170. With no rows this term is negative, and the max below falls back to initialHeight.
    total += spacing * static_cast<float>(count - 2);
    const float height = std::max(initialHeight, total);
    self->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    // For a centred pivot, a top of 100 and a height of 170 give y = 15.
    self->SetAnchoredPosition({self->anchoredPosition().x, topPositionY - height / 2});
}
