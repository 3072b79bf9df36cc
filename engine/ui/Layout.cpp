/*
 * Computes sizes and positions for children of row, column and grid groups, and fits a rectangle
 * to its own content. LayoutSizesOf is the shared source of sizes: it asks a nested group or a
 * text for its natural size, and since a group's PreferredSize calls it again for its children,
 * measuring recurses down the tree. Arrange then hands out the space and writes the result through
 * Place. Axis 0 is horizontal and axis 1 vertical throughout, with offsets counted from the left
 * and top edges. Width has to be settled before height, because a flexible grid derives its rows
 * from its current width.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {

// The anchors take a share of the parent and sizeDelta is added to it: a parent of 200, anchors
// 0.25 to 0.75 and a delta of -20 give 80.
float CurrentSize(const RectTransform& r, int axis, Vector2 parentSize) {
    return parentSize[axis] * (r.anchorMax()[axis] - r.anchorMin()[axis]) + r.sizeDelta()[axis];
}

// Negative means unset, so 0 counts as a real value.
float Pick(float value, float fallback) { return value >= 0 ? value : fallback; }

}  // namespace

LayoutSizes LayoutSizesOf(RectTransform& r, int axis, bool controlled, Vector2 parentSize) {
    const LayoutElement* le = r.layoutElement();
    LayoutSizes s;
    // Read before the early return, because a child whose size is not controlled can still claim a
    // share of spare space along the main axis.
    s.flexible = le ? std::max(0.0f, axis == 0 ? le->flexibleWidth() : le->flexibleHeight()) : 0;
    if (!controlled) {
        // With min equal to preferred, an uncontrolled child has no range to shrink in.
        s.min = s.preferred = CurrentSize(r, axis, parentSize);
        return s;
    }
    s.min = le ? std::max(0.0f, axis == 0 ? le->minWidth() : le->minHeight()) : 0;
    float natural = s.min;
    // A group takes precedence over a text on the same object; with neither, the natural size is
    // the minimum.
    if (auto* group = r.layoutGroup()) {
        const Vector2 own{CurrentSize(r, 0, parentSize), CurrentSize(r, 1, parentSize)};
        natural = group->PreferredSize(r, axis, own);
    } else if (auto* text = r.text()) {
        natural = text->PreferredSize()[axis];
    }
    // An explicit preferred size replaces the natural one, but the minimum wins over both: min 30
    // with preferred 20 gives 30.
    s.preferred = std::max(s.min, le ? Pick(axis == 0 ? le->preferredWidth() : le->preferredHeight(), natural) : natural);
    return s;
}

std::vector<RectTransform*> LayoutGroup::Children(const RectTransform& self) {
    std::vector<RectTransform*> out;
    for (const Transform* t : self.transform()->Children()) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf()) continue;
        RectTransform* r = RectOf(go);
        if (!r) continue;
        if (const LayoutElement* le = r->layoutElement(); le && le->ignoreLayout()) continue;
        out.push_back(r);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = std::clamp(static_cast<int>(childAlignment()), 0, 8);  // content may hold any number
    // Anchors run row by row, so MiddleRight (5) gives 1 across and 0.5 down.
    return static_cast<float>(axis == 0 ? a % 3 : a / 3) * 0.5f;
}

void LayoutGroup::Place(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self, const Rect& rect) {
    std::vector<RectTransform*> children = Children(self);
    // ArrangeAlong relies on this: its size() - 1 would wrap around for an empty list.
    if (children.empty()) return;
    if (reverseArrangement()) std::reverse(children.begin(), children.end());
    const int main = isVertical ? 1 : 0;
    ArrangeAlong(children, rect, main);
    ArrangeAcross(children, rect, 1 - main);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(const std::vector<RectTransform*>& children, const Rect& rect,
                                                   int axis) {
    const float startPad = static_cast<float>(axis == 0 ? padding().left : padding().top);
    const float available = rect.size()[axis] - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical()) -
                            spacing() * static_cast<float>(children.size() - 1);
    const bool control = Controls(axis);
    std::vector<LayoutSizes> sizes;
    sizes.reserve(children.size());
    float totalMin = 0, totalPref = 0, totalFlex = 0;
    for (RectTransform* c : children) {
        LayoutSizes s = LayoutSizesOf(*c, axis, control, rect.size());
        // Forced expansion gives the child a weight of at least 1, so it shares spare space
        // without a flexible size of its own.
        if (Expands(axis)) s.flexible = std::max(s.flexible, 1.0f);
        totalMin += s.min;
        totalPref += s.preferred;
        totalFlex += s.flexible;
        sizes.push_back(s);
    }
    float t = 1;  // between min (0) and preferred (1) sizes when space is short
    // Two children with min 20 and preferred 80 in 100 units give t = (100 - 40) / (160 - 40) =
    // 0.5, so both get 50. Below the total minimum t is 0 and the children overflow. The inner
    // test avoids dividing by zero when both totals match.
    if (control && available < totalPref) t = totalPref > totalMin ? Math::Clamp01((available - totalMin) / (totalPref - totalMin)) : 0;
    const float extra = std::max(0.0f, available - totalPref);
    const float used = control && available < totalPref ? std::max(available, totalMin) : totalPref;
    // Flexible children use up the spare space, so alignment has nothing left to shift. When the
    // children overflow, the difference is negative and a centred row sticks out on both sides.
    float pos = startPad + (totalFlex > 0 ? 0 : (available - used) * AlignmentOnAxis(axis));
    for (size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes& s = sizes[i];
        // Spare space is split by weight: 100 units over weights 1 and 3 add 25 and 75.
        const float share = totalFlex > 0 ? extra * s.flexible / totalFlex : 0;
        const float base = control ? Math::LerpUnclamped(s.min, s.preferred, t) : s.preferred;
        if (control) {
            Place(*children[i], axis, pos, base + share);
        } else {
            // The child keeps its size inside the space it was given.
            Place(*children[i], axis, pos + share * AlignmentOnAxis(axis), base);
        }
        // Advances by the whole slot, including the part an uncontrolled child leaves empty, so
        // the next child starts at the same place either way.
        pos += base + share + spacing();
    }
}

void HorizontalOrVerticalLayoutGroup::ArrangeAcross(const std::vector<RectTransform*>& children, const Rect& rect,
                                                    int axis) {
    const float startPad = static_cast<float>(axis == 0 ? padding().left : padding().top);
    const float available = rect.size()[axis] - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    for (RectTransform* c : children) {
        const LayoutSizes s = LayoutSizesOf(*c, axis, Controls(axis), rect.size());
        float size = s.preferred;
        // An expanding child fills the space but keeps its minimum, even if it sticks out. Others
        // are clamped: min 20 and preferred 120 in 80 units give 80. The inner max keeps the upper
        // bound from falling below the lower one.
        if (Controls(axis))
            size = (Expands(axis) || s.flexible > 0) ? std::max(available, s.min) : Math::Clamp(s.preferred, s.min, std::max(s.min, available));
        Place(*c, axis, startPad + (available - size) * AlignmentOnAxis(axis), size);
    }
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self, int axis, Vector2 selfSize) {
    const std::vector<RectTransform*> children = Children(self);
    const bool along = (axis == 1) == isVertical;
    float total = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    float best = 0;
    for (RectTransform* c : children) {
        const float p = LayoutSizesOf(*c, axis, Controls(axis), selfSize).preferred;
        total += along ? p : 0;
        best = std::max(best, p);
    }
    // With padding 10 + 10, spacing 5 and children of 40 and 60, the group wants 125 along its
    // main axis and 80 across it.
    if (along) return total + (children.empty() ? 0 : spacing() * static_cast<float>(children.size() - 1));
    return total + best;
}

void GridLayoutGroup::CellCounts(int n, float width, int& columns, int& rows) const {
    // Keeps the divisions below from dividing by zero.
    const int count = std::max(1, constraintCount());
    switch (constraint()) {
        case Constraint::FixedColumnCount:
            columns = count;
            // Rounds up, so 7 children in 3 columns need 3 rows.
            rows = (n + count - 1) / count;
            break;
        case Constraint::FixedRowCount:
            rows = count;
            columns = (n + count - 1) / count;
            break;
        case Constraint::Flexible: {
            const float step = cellSize().x + spacing().x;
            // The last column has no gap after it, so one spacing is added back: width 320 with
            // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns. The small extra keeps an
            // exact fit from being lost to rounding.
            const float inner = width - static_cast<float>(padding().horizontal()) + spacing().x + 0.001f;
            columns = step > 0 ? std::max(1, static_cast<int>(std::floor(inner / step))) : 1;
            rows = (n + columns - 1) / columns;
            break;
        }
    }
    // Gives an empty grid one row. A constraint number outside the enum leaves both counts as the
    // caller set them, so callers must initialise them.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
}

void GridLayoutGroup::Arrange(RectTransform& self, const Rect& rect) {
    const std::vector<RectTransform*> children = Children(self);
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1;
    CellCounts(n, rect.width, columns, rows);
    // Along the start axis cells fill first; the other count follows from the children.
    int perMain = startAxis() == Axis::Horizontal ? columns : rows;
    // CellCounts fits against the width only; filling downwards needs the number of cells that fit
    // the height.
    if (constraint() == Constraint::Flexible && startAxis() == Axis::Vertical) {
        const float step = cellSize().y + spacing().y;
        const float inner = rect.height - static_cast<float>(padding().vertical()) + spacing().y + 0.001f;
        perMain = step > 0 ? std::max(1, static_cast<int>(std::floor(inner / step))) : 1;
    }
    // With fewer children than cells, the block shrinks to the children, so alignment centres what
    // is there and not empty columns.
    perMain = std::clamp(perMain, 1, n);
    const int other = (n + perMain - 1) / perMain;
    const int cellsX = startAxis() == Axis::Horizontal ? perMain : other;
    const int cellsY = startAxis() == Axis::Horizontal ? other : perMain;
    const Vector2 block{static_cast<float>(cellsX) * cellSize().x + static_cast<float>(cellsX - 1) * spacing().x,
                        static_cast<float>(cellsY) * cellSize().y + static_cast<float>(cellsY - 1) * spacing().y};
    const Vector2 start{static_cast<float>(padding().left) + (rect.width - static_cast<float>(padding().horizontal()) - block.x) * AlignmentOnAxis(0),
                        static_cast<float>(padding().top) + (rect.height - static_cast<float>(padding().vertical()) - block.y) * AlignmentOnAxis(1)};
    const bool fromRight = startCorner() == Corner::UpperRight || startCorner() == Corner::LowerRight;
    const bool fromBottom = startCorner() == Corner::LowerLeft || startCorner() == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x = startAxis() == Axis::Horizontal ? i % perMain : i / perMain;
        int y = startAxis() == Axis::Horizontal ? i / perMain : i % perMain;
        // Mirrors inside the block, which itself stays where alignment put it; the gap of an
        // unfinished row moves to the other side.
        if (fromRight) x = cellsX - 1 - x;
        if (fromBottom) y = cellsY - 1 - y;
        Place(*children[i], 0, start.x + static_cast<float>(x) * (cellSize().x + spacing().x), cellSize().x);
        Place(*children[i], 1, start.y + static_cast<float>(y) * (cellSize().y + spacing().y), cellSize().y);
    }
}

float GridLayoutGroup::PreferredSize(RectTransform& self, int axis, Vector2 selfSize) {
    const int n = static_cast<int>(Children(self).size());
    int columns = 1, rows = 1;
    if (axis == 0 && constraint() == Constraint::Flexible) {
        // Aims for a nearly square grid, 3 columns for 7 children. Counting from the current width
        // would make the answer depend on itself.
        columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    } else {
        CellCounts(n, selfSize.x, columns, rows);
    }
    if (axis == 0)
        return static_cast<float>(padding().horizontal()) + static_cast<float>(columns) * (cellSize().x + spacing().x) - spacing().x;
    return static_cast<float>(padding().vertical()) + static_cast<float>(rows) * (cellSize().y + spacing().y) - spacing().y;
}

void ContentSizeFitter::Fit(RectTransform& self, Vector2 parentSize) {
    for (int axis = 0; axis < 2; ++axis) {
        const FitMode mode = axis == 0 ? horizontalFit() : verticalFit();
        if (mode == FitMode::Unconstrained) continue;
        // Asked as controlled, since otherwise the answer would be the current size and nothing
        // would change. The loop writes the width first, so the vertical pass measures with the
        // new one.
        const LayoutSizes s = LayoutSizesOf(self, axis, true, parentSize);
        const float size = mode == FitMode::MinSize ? s.min : s.preferred;
        Vector2 sizeDelta = self.sizeDelta();
        // Inverts CurrentSize: a wanted size of 120 in a parent of 200 with anchors 0 to 1 needs a
        // delta of -80.
        sizeDelta[axis] = size - parentSize[axis] * (self.anchorMax()[axis] - self.anchorMin()[axis]);
        self.SetSizeDelta(sizeDelta);
    }
}

}  // namespace engine
