#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

// A vertical list whose rectangle grows downwards with its content and never below its first height;
// its top edge stays where it was.
class DynamicVerticalLayout : public engine::MonoBehaviour {
public:
    float spacing = 10;
    engine::Handle<engine::VerticalLayoutGroup> verticalLayoutGroup;
    engine::Handle<engine::RectTransform> layoutRectTransform;
    float initialHeight = 0;
    float topPositionY = 0;  // in the parent's units, like the rectangle's position

    template <class V>
    void Reflect(V& v) {
        v("spacing", spacing);
        v("verticalLayoutGroup", verticalLayoutGroup);
        v("layoutRectTransform", layoutRectTransform);
        v("initialHeight", initialHeight);
        v("topPositionY", topPositionY);
    }

    void Start() override;
    // Height from the children (the first one, a header, is not counted) and the spacing between them.
    void Resize();
};
