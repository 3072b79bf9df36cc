/*
 * Holds the settings that drive layout and declares the code that applies them. A LayoutElement
 * states wishes for one child, LayoutSizesOf merges them with the natural size of the content, and
 * a LayoutGroup subclass uses the result to place its children. ContentSizeFitter uses the same
 * sizes on its own rectangle. Settings are private and setters pass them to Assign, while Reflect
 * hands the fields straight to the visitor, so code that reads them has to cope with numbers
 * outside the expected range.
 */
#pragma once
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// Padding inside a group's rectangle. The sums are what a group subtracts from its size before
// sharing out the rest, while left and top alone set where the children start.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;

    // The strings are the names a visitor sees, so renaming a field is harmless as long as its
    // string stays.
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
    // The flag is ORed in, so bits set by a base class constructor survive.
    LayoutElement() { widgetKinds |= kLayoutElement; }
    template <class V>
    void Reflect(V& v) {
        v("ignoreLayout", set.ignoreLayout);
        v("minWidth", set.minWidth);
        v("minHeight", set.minHeight);
        v("preferredWidth", set.preferredWidth);
        v("preferredHeight", set.preferredHeight);
        v("flexibleWidth", set.flexibleWidth);
        v("flexibleHeight", set.flexibleHeight);
    }

    // Checked by LayoutGroup::Children, so an ignored child is neither placed nor counted in the
    // group's preferred size.
    bool ignoreLayout() const { return set.ignoreLayout; }
    // The getters return the raw value, negative when unset; LayoutSizesOf turns an unset minimum
    // into 0.
    float minWidth() const { return set.minWidth; }
    float minHeight() const { return set.minHeight; }
    // Unset falls back to the natural size from a nested group or a text. A value below the
    // minimum is raised to it.
    float preferredWidth() const { return set.preferredWidth; }
    float preferredHeight() const { return set.preferredHeight; }
    // A weight for sharing spare space, not a length: next to a sibling of weight 1, a weight of 2
    // gets two thirds of it. Negative values count as 0.
    float flexibleWidth() const { return set.flexibleWidth; }
    float flexibleHeight() const { return set.flexibleHeight; }
    void SetIgnoreLayout(bool value) { Assign(set.ignoreLayout, value); }
    void SetMinWidth(float value) { Assign(set.minWidth, value); }
    void SetMinHeight(float value) { Assign(set.minHeight, value); }
    void SetPreferredWidth(float value) { Assign(set.preferredWidth, value); }
    void SetPreferredHeight(float value) { Assign(set.preferredHeight, value); }
    void SetFlexibleWidth(float value) { Assign(set.flexibleWidth, value); }
    void SetFlexibleHeight(float value) { Assign(set.flexibleHeight, value); }

private:
    // -1 and 0 differ for the preferred sizes: a text with preferredWidth -1 gets its measured
    // width, while 0 collapses it to its minimum.
    struct Settings {
        bool ignoreLayout = false;
        float minWidth = -1;
        float minHeight = -1;
        float preferredWidth = -1;
        float preferredHeight = -1;
        float flexibleWidth = -1;
        float flexibleHeight = -1;
    } set;
};

// Min, preferred and flexible size of a widget along one axis, as layout groups see it.
struct LayoutSizes {
    // LayoutSizesOf returns preferred no smaller than min and flexible no smaller than 0. The
    // first two are lengths, the last is a weight.
    float min = 0, preferred = 0, flexible = 0;
};
// `parentSize` is needed to resolve anchors into a current size. With `controlled` false, min and
// preferred are both that size. `r` is not const because measuring a text updates its cache.
LayoutSizes LayoutSizesOf(RectTransform& r, int axis, bool controlled, Vector2 parentSize);

// Arranges its active children (minus ignore-layout ones) in sibling order inside its rectangle.
class LayoutGroup : public UiBehaviour {
public:
    LayoutGroup() { widgetKinds |= kLayoutGroup; }
    // Returned by value, so changing one side means passing a whole RectOffset to SetPadding.
    RectOffset padding() const { return set.padding; }
    TextAnchor childAlignment() const { return set.childAlignment; }
    void SetPadding(const RectOffset& value) { Assign(set.padding, value); }
    void SetChildAlignment(TextAnchor value) { Assign(set.childAlignment, value); }

    // Sets the children's anchors, positions and (when controlled) sizes for `rect`.
    virtual void Arrange(RectTransform& self, const Rect& rect) = 0;
    // The size the group would like along `axis`, padding included. `selfSize` is its own current
    // size, which a flexible grid needs to turn a width into a number of rows.
    virtual float PreferredSize(RectTransform& self, int axis, Vector2 selfSize) = 0;

    // The pointers are borrowed from the children's objects, so the list should not outlive
    // changes to the hierarchy.
    static std::vector<RectTransform*> Children(const RectTransform& self);

protected:
    // Member templates cannot be virtual, so a concrete group's Reflect has to call this itself to
    // include the shared settings.
    template <class V>
    void ReflectBase(V& v) {
        v("padding", set.padding);
        v("childAlignment", set.childAlignment);
    }
    float AlignmentOnAxis(int axis) const;  // 0 start, 0.5 middle, 1 end (left/top first)
    // `pos` is the distance from the parent's left or top edge, so larger values go right or down.
    static void Place(RectTransform& child, int axis, float pos, float size);

private:
    // Subclasses declare a `set` of their own that hides this one; they read these values through
    // padding() and childAlignment().
    struct Settings {
        RectOffset padding = {};
        TextAnchor childAlignment = TextAnchor::UpperLeft;
    } set;
};

// One implementation serves rows and columns. isVertical picks the main axis, along which children
// share the space; on the other axis they are sized and aligned one by one.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("spacing", set.spacing);
        v("childControlWidth", set.childControlWidth);
        v("childControlHeight", set.childControlHeight);
        v("childForceExpandWidth", set.childForceExpandWidth);
        v("childForceExpandHeight", set.childForceExpandHeight);
        v("reverseArrangement", set.reverseArrangement);
    }

    float spacing() const { return set.spacing; }
    // When on, the group decides the child's width between its minimum and what the space allows.
    // When off, the child keeps its current width and is only positioned.
    bool childControlWidth() const { return set.childControlWidth; }
    bool childControlHeight() const { return set.childControlHeight; }
    // Along the main axis this widens the child's slot; the child itself grows only if its width
    // is controlled too.
    bool childForceExpandWidth() const { return set.childForceExpandWidth; }
    bool childForceExpandHeight() const { return set.childForceExpandHeight; }
    // Flips the order along the main axis; alignment and padding stay as they are.
    bool reverseArrangement() const { return set.reverseArrangement; }
    void SetSpacing(float value) { Assign(set.spacing, value); }
    void SetChildControlWidth(bool value) { Assign(set.childControlWidth, value); }
    void SetChildControlHeight(bool value) { Assign(set.childControlHeight, value); }
    void SetChildForceExpandWidth(bool value) { Assign(set.childForceExpandWidth, value); }
    void SetChildForceExpandHeight(bool value) { Assign(set.childForceExpandHeight, value); }
    void SetReverseArrangement(bool value) { Assign(set.reverseArrangement, value); }


    void Arrange(RectTransform& self, const Rect& rect) override;
    float PreferredSize(RectTransform& self, int axis, Vector2 selfSize) override;

protected:
    // The direction is fixed at construction and has no setter.
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : isVertical(vertical) {}

private:
    bool Controls(int axis) const { return axis == 0 ? set.childControlWidth : set.childControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? set.childForceExpandWidth : set.childForceExpandHeight; }
    // Needs at least one child, which Arrange checks first.
    void ArrangeAlong(const std::vector<RectTransform*>& children, const Rect& rect, int axis);
    void ArrangeAcross(const std::vector<RectTransform*>& children, const Rect& rect, int axis);
    bool isVertical;
    // By default children keep their size and are spread out: two children 50 wide in a row of 300
    // get slots of 150 and, aligned left, start at 0 and 150.
    struct Settings {
        float spacing = 0;
        bool childControlWidth = false;
        bool childControlHeight = false;
        bool childForceExpandWidth = true;
        bool childForceExpandHeight = true;
        bool reverseArrangement = false;
    } set;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Gives its children cells of one fixed size. A child's minimum, preferred and flexible sizes play
// no part here, though ignoreLayout still takes it out.
class GridLayoutGroup : public LayoutGroup {
public:
    // The order matches neither axis directly, so Arrange tests the corners by name to decide
    // whether to mirror x or y.
    enum class Corner { UpperLeft = 0, UpperRight, LowerLeft, LowerRight };
    // The direction filled first: Horizontal completes a row before starting the next, Vertical
    // completes a column.
    enum class Axis { Horizontal = 0, Vertical };
    enum class Constraint { Flexible = 0, FixedColumnCount, FixedRowCount };

    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("cellSize", set.cellSize);
        v("spacing", set.spacing);
        v("startCorner", set.startCorner);
        v("startAxis", set.startAxis);
        v("constraint", set.constraint);
        v("constraintCount", set.constraintCount);
    }

    Vector2 cellSize() const { return set.cellSize; }
    Vector2 spacing() const { return set.spacing; }
    Corner startCorner() const { return set.startCorner; }
    Axis startAxis() const { return set.startAxis; }
    Constraint constraint() const { return set.constraint; }
    // Matters for the two fixed constraints only; values below 1 are read as 1.
    int constraintCount() const { return set.constraintCount; }
    void SetCellSize(const Vector2& value) { Assign(set.cellSize, value); }
    void SetSpacing(const Vector2& value) { Assign(set.spacing, value); }
    void SetStartCorner(Corner value) { Assign(set.startCorner, value); }
    void SetStartAxis(Axis value) { Assign(set.startAxis, value); }
    void SetConstraint(Constraint value) { Assign(set.constraint, value); }
    void SetConstraintCount(int value) { Assign(set.constraintCount, value); }


    void Arrange(RectTransform& self, const Rect& rect) override;
    float PreferredSize(RectTransform& self, int axis, Vector2 selfSize) override;

private:
    // Both results are at least 1. For the flexible case `width` is the full width of the grid,
    // with padding still included.
    void CellCounts(int n, float width, int& columns, int& rows) const;
    struct Settings {
        Vector2 cellSize = {100, 100};
        Vector2 spacing = {0, 0};
        Corner startCorner = Corner::UpperLeft;
        Axis startAxis = Axis::Horizontal;
        Constraint constraint = Constraint::Flexible;
        int constraintCount = 2;
    } set;
};

// Unconstrained leaves the size on that axis untouched.
enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Sizes its own rectangle to its content (a layout group's children or a text).
class ContentSizeFitter : public UiBehaviour {
public:
    ContentSizeFitter() { widgetKinds |= kFitter; }
    template <class V>
    void Reflect(V& v) {
        v("horizontalFit", set.horizontalFit);
        v("verticalFit", set.verticalFit);
    }
    FitMode horizontalFit() const { return set.horizontalFit; }
    FitMode verticalFit() const { return set.verticalFit; }
    void SetHorizontalFit(FitMode value) { Assign(set.horizontalFit, value); }
    void SetVerticalFit(FitMode value) { Assign(set.verticalFit, value); }


    // `parentSize`: the parent's rectangle size now.
    void Fit(RectTransform& self, Vector2 parentSize);

private:
    // Both axes start unconstrained, so a new fitter changes nothing until a mode is set.
    struct Settings {
        FitMode horizontalFit = FitMode::Unconstrained;
        FitMode verticalFit = FitMode::Unconstrained;
    } set;
};

}  // namespace engine
