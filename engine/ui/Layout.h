#pragma once
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }

    template <class V>
    void Reflect(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

// Sizes a layout group gives one child; negative values are unset. `ignoreLayout` takes the child out.
class LayoutElement : public UiBehaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    template <class V>
    void Reflect(V& v) {
        v("ignoreLayout", ignoreLayout);
        v("minWidth", minWidth);
        v("minHeight", minHeight);
        v("preferredWidth", preferredWidth);
        v("preferredHeight", preferredHeight);
        v("flexibleWidth", flexibleWidth);
        v("flexibleHeight", flexibleHeight);
    }
    void HashLayoutInputs(LayoutHash& h) const override { h.Fields(*this); }
};

// Min, preferred and flexible size of a widget along one axis, as layout groups see it.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};
LayoutSizes LayoutSizesOf(RectTransform& r, int axis, bool controlled, Vector2 parentSize);

// Arranges its active children (minus ignore-layout ones) in sibling order inside its rectangle.
class LayoutGroup : public UiBehaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Sets the children's anchors, positions and (when controlled) sizes for `rect`.
    virtual void Arrange(RectTransform& self, const Rect& rect) = 0;
    virtual float PreferredSize(RectTransform& self, int axis, Vector2 selfSize) = 0;

    static std::vector<RectTransform*> Children(const RectTransform& self);

protected:
    template <class V>
    void ReflectBase(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
    }
    float AlignmentOnAxis(int axis) const;  // 0 start, 0.5 middle, 1 end (left/top first)
    static void Place(RectTransform& child, int axis, float pos, float size);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("spacing", spacing);
        v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight);
        v("reverseArrangement", reverseArrangement);
    }
    void HashLayoutInputs(LayoutHash& h) const override { h.Fields(*this); }

    void Arrange(RectTransform& self, const Rect& rect) override;
    float PreferredSize(RectTransform& self, int axis, Vector2 selfSize) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : isVertical(vertical) {}

private:
    bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    void ArrangeAlong(const std::vector<RectTransform*>& children, const Rect& rect, int axis);
    void ArrangeAcross(const std::vector<RectTransform*>& children, const Rect& rect, int axis);
    bool isVertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal = 0, Vertical };
    enum class Constraint { Flexible = 0, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("startCorner", startCorner);
        v("startAxis", startAxis);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
    }
    void HashLayoutInputs(LayoutHash& h) const override { h.Fields(*this); }

    void Arrange(RectTransform& self, const Rect& rect) override;
    float PreferredSize(RectTransform& self, int axis, Vector2 selfSize) override;

private:
    void CellCounts(int n, float width, int& columns, int& rows) const;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Sizes its own rectangle to its content (a layout group's children or a text).
class ContentSizeFitter : public UiBehaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    template <class V>
    void Reflect(V& v) {
        v("horizontalFit", horizontalFit);
        v("verticalFit", verticalFit);
    }
    void HashLayoutInputs(LayoutHash& h) const override { h.Fields(*this); }

    // `parentSize`: the parent's rectangle size now.
    void Fit(RectTransform& self, Vector2 parentSize);
};

}  // namespace engine
