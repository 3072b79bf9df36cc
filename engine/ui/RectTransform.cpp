#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

RectTransform* RectOf(const GameObject* go) {
    if (!go) return nullptr;
    // The layout pass asks this for every node: compare type identities by address first (one
    // program, one type_info), by name only when that finds nothing.
    const auto& components = go->Components();
    for (const auto& c : components)
        if (&typeid(*c) == &typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
    for (const auto& c : components)
        if (typeid(*c) == typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 off = value - offsetMin();
    Assign(size, size - off);
    Assign(position, position + off * (Vector2(1) - pivotPoint));
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 off = value - offsetMax();
    Assign(size, size + off);
    Assign(position, position + off * pivotPoint);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const Vector2 parent = ParentSize();
    Vector2 s = size;
    s[i] = value - parent[i] * (aMax[i] - aMin[i]);
    Assign(size, s);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float value) {
    const int i = (edge == Edge::Left || edge == Edge::Right) ? 0 : 1;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 mn = aMin, mx = aMax, s = size, p = position;
    mn[i] = anchor;
    mx[i] = anchor;
    s[i] = value;
    p[i] = fromEnd ? -inset - value * (1 - pivotPoint[i]) : inset + value * pivotPoint[i];
    Assign(aMin, mn);
    Assign(aMax, mx);
    Assign(size, s);
    Assign(position, p);
}

Quaternion RectTransform::localRotation() const { return transform()->localRotation(); }
Vector3 RectTransform::localScale() const { return transform()->localScale(); }
void RectTransform::SetLocalRotation(const Quaternion& q) { transform()->SetLocalRotation(q); }
void RectTransform::SetLocalScale(const Vector3& s) { transform()->SetLocalScale(s); }

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform() ? transform()->parent() : nullptr;
    return p ? RectOf(p->gameObject()) : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) found = c;
    return found;
}

Rect RectTransform::RectIn(const Rect& parent, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size, Vector2 pv,
                           Vector2& pivotInParent) {
    const Vector2 sz = parent.size() * (aMax - aMin) + size;
    pivotInParent = parent.min() + parent.size() * (aMin + (aMax - aMin) * pv) + pos;
    return {-pv.x * sz.x, -pv.y * sz.y, sz.x, sz.y};
}

namespace {

// The rectangle of a node on demand; a root canvas sizes itself.
Rect RectOnDemand(const RectTransform& r, Vector2& pivotInParent) {
    if (const Canvas* c = r.GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->IsRoot()) {
        const Vector2 size = c->CanvasSize();
        const Vector2 pv = r.pivot();
        pivotInParent = size * pv;
        return {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
    }
    const RectTransform* parent = r.parentRect();
    Rect parentRect;
    if (parent) {
        Vector2 unused;
        parentRect = RectOnDemand(*parent, unused);
    }
    return RectTransform::RectIn(parentRect, r.anchorMin(), r.anchorMax(), r.anchoredPosition(), r.sizeDelta(),
                                 r.pivot(), pivotInParent);
}

}  // namespace

Rect RectTransform::rect() const {
    Vector2 unused;
    return RectOnDemand(*this, unused);
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* parent = parentRect();
    return parent ? parent->rect().size() : Vector2(0);
}

UiTransform2D RectTransform::LocalToCanvas() const {
    Vector2 pivotInParent;
    RectOnDemand(*this, pivotInParent);
    UiTransform2D local = UiMath::RotationScale(localRotation(), localScale());
    local.tx = pivotInParent.x;
    local.ty = pivotInParent.y;
    if (const Canvas* c = GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->IsRoot())
        return UiMath::Translation(pivotInParent);
    const RectTransform* parent = parentRect();
    return parent ? UiMath::Compose(parent->LocalToCanvas(), local) : local;
}

namespace {
Vector3 WorldOf(const RectTransform& r, Vector2 local) {
    const UiTransform2D toCanvas = r.LocalToCanvas();
    if (const Canvas* c = r.rootCanvas()) return c->CanvasToWorldPoint(toCanvas.Apply(local));
    return r.transform()->TransformPoint(Vector3(local, 0));
}
}  // namespace

Vector3 RectTransform::WorldPosition() const { return WorldOf(*this, Vector2(0)); }

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    return {WorldOf(*this, {r.x, r.y}), WorldOf(*this, {r.x, r.yMax()}), WorldOf(*this, {r.xMax(), r.yMax()}),
            WorldOf(*this, {r.xMax(), r.y})};
}

void RectTransform::Awake() {
    transform()->SetLayoutListener(this);
    // Widgets enabled before this component existed; those after it add themselves as they enable.
    for (const auto& c : gameObject()->Components()) {
        if (c.get() == this) break;
        if (auto* w = dynamic_cast<UiBehaviour*>(c.get()); w && w->isActiveAndEnabled()) AddWidget(w);
    }
}

void RectTransform::OnEnable() { MarkCanvasDirty(); }
void RectTransform::OnDisable() { MarkCanvasDirty(); }
void RectTransform::OnDestroy() {
    if (transform()->layoutListener() == this) transform()->SetLayoutListener(nullptr);
    for (UiBehaviour* w : enabledWidgets) w->rect = nullptr;
}

Canvas* RectTransform::RootCanvasAndChanged(RectTransform*& changed) {
    // RectTransform is the one listener there is. A layout group sizes and places its children, so a
    // change under one can move the group's other children: the subtree climbs to it.
    Canvas* root = nullptr;
    changed = this;
    bool climbing = true;
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        auto* r = static_cast<RectTransform*>(t->layoutListener());
        if (climbing && r && r->cache.layoutGroup)
            changed = r;
        else
            climbing = false;
        if (r && r->cache.canvas) root = r->cache.canvas;
    }
    if (cache.canvas) root = root ? root : cache.canvas;
    return root;
}

void RectTransform::MarkLayoutDirty() {
    RectTransform* changed = nullptr;
    if (Canvas* root = RootCanvasAndChanged(changed)) root->SubtreeChanged(*changed);
}

void RectTransform::MarkCanvasDirty() {
    RectTransform* changed = nullptr;
    if (Canvas* root = RootCanvasAndChanged(changed)) root->layoutDirty = true;
}

void RectTransform::OnTransformLayoutChanged(bool local) {
    // A root canvas's own rotation and scale place it in the world, not its widgets.
    if (local && cache.canvas && cache.canvas->IsRoot()) return;
    // Rotation and scale are this object's values; a new parent or sibling order is the canvas's.
    if (local)
        MarkLayoutDirty();
    else
        MarkCanvasDirty();
}

namespace {

// Files one widget in a rectangle's cache after those already there (the cache type is deduced: it is
// the rectangle's own).
template <class Cache>
void FileWidget(Cache& cache, UiBehaviour* w) {
    const uint16_t kinds = w->widgetKinds;
    auto first = [&](auto*& slot, UiBehaviour::WidgetKind kind) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        if (!slot && (kinds & kind)) slot = static_cast<T*>(w);
    };
    first(cache.group, UiBehaviour::kGroup);
    first(cache.mask, UiBehaviour::kMask);
    first(cache.layoutGroup, UiBehaviour::kLayoutGroup);
    first(cache.layoutElement, UiBehaviour::kLayoutElement);
    first(cache.fitter, UiBehaviour::kFitter);
    first(cache.text, UiBehaviour::kText);
    first(cache.canvas, UiBehaviour::kCanvas);
    if (kinds & UiBehaviour::kGraphic) cache.graphics.push_back(static_cast<Graphic*>(w));
}

}  // namespace

void RectTransform::AddWidget(UiBehaviour* w) {
    if (std::find(enabledWidgets.begin(), enabledWidgets.end(), w) != enabledWidgets.end()) return;
    enabledWidgets.push_back(w);
    // Appended last, it changes no slot that an earlier widget already fills: no full rebuild.
    FileWidget(cache, w);
    MarkCanvasDirty();
}

void RectTransform::RemoveWidget(UiBehaviour* w) {
    if (std::erase(enabledWidgets, w) == 0) return;
    // The canvas that loses this widget is told before the cache forgets it.
    MarkCanvasDirty();
    RebuildCache();
}

void RectTransform::RebuildCache() {
    cache.group = nullptr;
    cache.mask = nullptr;
    cache.layoutGroup = nullptr;
    cache.layoutElement = nullptr;
    cache.fitter = nullptr;
    cache.text = nullptr;
    cache.canvas = nullptr;
    cache.graphics.clear();  // keeps its room
    for (UiBehaviour* w : enabledWidgets) FileWidget(cache, w);
}

}  // namespace engine
