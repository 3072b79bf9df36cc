#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiInput.h"

namespace engine {

namespace {
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// A widget that throws is logged; the rest of the interface still updates.
void LateUpdateOf(UiBehaviour& w, float dt) {
    try {
        w.UiLateUpdate(dt);
    } catch (const std::exception& e) {
        LogSubscriberException("interface widget update", &e);
    } catch (...) {
        LogSubscriberException("interface widget update", nullptr);
    }
}

}  // namespace

namespace {

// What one node of a canvas looked like to its last layout; the next frame compares, node by node in
// visiting order, and lays the canvas out again only on a difference.
struct NodeKey {
    const GameObject* object = nullptr;
    uint64_t widgets = 0;   // the RectTransform's widget stamp
    uint64_t settings = 0;  // layout settings of its widgets
    Vector2 anchorMin{0}, anchorMax{0}, position{0}, size{0}, pivot{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
    uint32_t depth = 0;
    bool hasRect = false;

    friend bool operator==(const NodeKey&, const NodeKey&) = default;
};

// A laid-out node's drawing: its graphics emit at `rect` through `transform`; masks push and pop clips.
struct DrawOp {
    enum class Kind : uint8_t { Graphics, PushClip, PopClip } kind = Kind::Graphics;
    const RectTransform* rect = nullptr;
    UiRect local;  // the node's rectangle (y down), or the clip in canvas units
    UiTransform2D transform;
    float alpha = 1;
};

}  // namespace

struct UiSystem::CanvasState {
    Canvas* canvas = nullptr;
    std::vector<NodeKey> keys;
    std::vector<NodeKey> nextKeys;
    std::vector<UiRaycastTarget> targets;
    std::vector<DrawOp> ops;
    Vector2 size{-1};
    uint64_t measure = 0;
    bool settle = true;  // a layout moved something: lay out once more to see it settle
};

struct UiSystem::Visit {
    CanvasState* state = nullptr;
    float canvasHeight = 0;
    const Canvas* canvas = nullptr;
    int clipped = 0;  // masks above the node being visited
};

struct UiSystem::CheckVisit {
    const CanvasState* state = nullptr;
    const GameObject* root = nullptr;
    bool late = false;
    float dt = 0;
    size_t index = 0;
    bool same = true;
};

namespace {

NodeKey KeyOf(const GameObject& go, const RectTransform* r, uint32_t depth, bool root) {
    NodeKey k;
    k.object = &go;
    k.depth = depth;
    if (!r) return k;
    k.hasRect = true;
    k.widgets = r->widgetStamp();
    LayoutHash h;
    for (const UiBehaviour* w : r->widgets()) w->HashLayoutInputs(h);
    k.settings = h.value;
    k.anchorMin = r->anchorMin();
    k.anchorMax = r->anchorMax();
    k.position = r->anchoredPosition();
    k.size = r->sizeDelta();
    k.pivot = r->pivot();
    // A root canvas's own rotation and scale place it in the world, not its widgets.
    if (!root) {
        k.rotation = go.transform()->localRotation();
        k.scale = go.transform()->localScale();
    }
    return k;
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : rt(runtime) {
    for (Canvas* c : runtime.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) AddCanvas(c);
    for (UiAnimation* a : runtime.FindObjectsOfType<UiAnimation>())
        if (a->isActiveAndEnabled()) AddAnimation(a);
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Ensure(Runtime& runtime) {
    if (UiSystem* s = Of(runtime)) return *s;
    return *runtime.AddSystem(std::make_unique<UiSystem>(runtime));
}

void UiSystem::SetScreenSize(Vector2 pixels) {
    if (pixels.x > 0 && pixels.y > 0) screen = pixels;
}

void UiSystem::AddCanvas(Canvas* c) {
    for (const auto& s : canvases)
        if (s->canvas == c) return;
    auto& s = canvases.emplace_back(std::make_unique<CanvasState>());
    s->canvas = c;
}
void UiSystem::RemoveCanvas(Canvas* c) {
    std::erase_if(sorted, [c](const CanvasState* s) { return s->canvas == c; });
    std::erase_if(canvases, [c](const std::unique_ptr<CanvasState>& s) { return s->canvas == c; });
}
void UiSystem::AddAnimation(UiAnimation* a) { animations.Add(*a); }
void UiSystem::RemoveAnimation(UiAnimation* a) { animations.Remove(*a); }

void UiSystem::SortCanvases() {
    sorted.clear();
    for (const auto& s : canvases) {
        const Canvas* c = s->canvas;
        if (c->isActiveAndEnabled() && !c->gameObject()->IsDestroyPending() && c->IsRoot()) sorted.push_back(s.get());
    }
    // Stable insertion sort: no buffer to allocate, and linear for the usual almost-sorted list.
    for (size_t i = 1; i < sorted.size(); ++i) {
        CanvasState* s = sorted[i];
        size_t j = i;
        for (; j > 0 && sorted[j - 1]->canvas->sortingOrder > s->canvas->sortingOrder; --j) sorted[j] = sorted[j - 1];
        sorted[j] = s;
    }
}

// ---- layout and drawing

void UiSystem::RunLayout(bool draw) { Pass(draw, false, 0); }

void UiSystem::Pass(bool draw, bool late, float dt) {
    ++pass;
    SortCanvases();
    // Lists are reused frame to frame so their command storage stays allocated.
    if (draw) drawLists.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        CanvasState& s = *sorted[i];
        const Canvas& c = *s.canvas;
        const Vector2 size = c.CanvasSize();
        const bool same = Unchanged(s, late, dt);  // runs the widgets' late updates on the way
        if (!same || s.settle || size != s.size || s.measure != Text::measureStamp()) {
            s.size = size;
            s.measure = Text::measureStamp();
            LayoutCanvas(s);
        }
        if (!draw) continue;
        UiDrawList& list = drawLists[i];
        list.commands.clear();
        list.mode = c.renderMode == CanvasRenderMode::WorldSpace ? UiCanvasMode::WorldSpace : UiCanvasMode::ScreenOverlay;
        list.sortingOrder = c.sortingOrder;
        list.canvasSize = size;
        if (list.mode == UiCanvasMode::WorldSpace) {
            list.worldFromCanvas = c.WorldFromCanvas();
            list.layer = static_cast<uint32_t>(c.gameObject()->layer());
        }
        Replay(s, list);
    }
}

const std::vector<UiDrawList>& UiSystem::BuildDrawLists() {
    RunLayout(true);
    return drawLists;
}

bool UiSystem::Unchanged(CanvasState& s, bool late, float dt) {
    CheckVisit cv{&s, s.canvas->gameObject(), late, dt};
    CheckNode(*s.canvas->gameObject(), s.canvas->rectTransform(), 0, GroupState{}, cv);
    return cv.same && cv.index == s.keys.size();
}

void UiSystem::CheckNode(GameObject& go, RectTransform* r, uint32_t depth, GroupState groups, CheckVisit& cv) {
    if (r) {
        if (const CanvasGroup* group = r->group()) {
            if (group->ignoreParentGroups()) groups = GroupState{};
            groups.alpha *= group->alpha();
            groups.interactable = groups.interactable && group->interactable();
            groups.blocksRaycasts = groups.blocksRaycasts && group->blocksRaycasts();
        }
        // Selectables read these in their late update, so they are fresh even when nothing moved.
        RectTransform::Computed& state = r->mutableComputed();
        state.alpha = groups.alpha;
        state.interactable = groups.interactable;
        state.blocksRaycasts = groups.blocksRaycasts;
        state.visible = true;
        state.pass = pass;
        if (cv.late && r->widgets().size() == 1) {
            LateUpdateOf(*r->widgets().front(), cv.dt);
        } else if (cv.late && !r->widgets().empty()) {
            scratch.assign(r->widgets().begin(), r->widgets().end());
            for (UiBehaviour* w : scratch)  // one may switch others on or off
                if (std::find(r->widgets().begin(), r->widgets().end(), w) != r->widgets().end()) LateUpdateOf(*w, cv.dt);
        }
    }
    if (cv.same) {
        const std::vector<NodeKey>& keys = cv.state->keys;
        cv.same = cv.index < keys.size() && keys[cv.index] == KeyOf(go, r, depth, &go == cv.root);
    } else if (!cv.late) {
        return;  // nothing left to learn
    }
    ++cv.index;
    for (Transform* child : go.transform()->Children()) {
        GameObject* cg = child->gameObject();
        if (!cg->activeInHierarchy() || cg->IsDestroyPending()) continue;
        CheckNode(*cg, RectOf(cg), depth + 1, groups, cv);
    }
}

void UiSystem::LayoutCanvas(CanvasState& s) {
    Canvas& canvas = *s.canvas;
    RectTransform* rt = canvas.rectTransform();
    s.targets.clear();
    s.ops.clear();
    s.nextKeys.clear();
    if (!rt) {
        s.keys.clear();
        return;
    }
    ++layouts;
    const Vector2 size = s.size;
    Visit v{&s, size.y, &canvas};
    // The canvas's own rectangle is the screen (overlay) or its size; its origin is the bottom-left corner.
    // Written in place: the canvas's size is checked by itself each pass, and this is that pass.
    if (canvas.renderMode != CanvasRenderMode::WorldSpace) rt->size = size;
    const Rect full{0, 0, size.x, size.y};
    // Visit the root with a parent rect that reproduces its own rect at the origin.
    const Vector2 savedMin = rt->aMin, savedMax = rt->aMax, savedPos = rt->position;
    rt->aMin = rt->aMax = Vector2(0);
    rt->position = rt->pivotPoint * size;
    VisitNode(*canvas.gameObject(), rt, full, UiTransform2D{}, v, GroupState{}, Rect{-1e30f, -1e30f, 2e30f, 2e30f}, 0);
    rt->aMin = savedMin;
    rt->aMax = savedMax;
    rt->position = savedPos;
    s.nextKeys.front() = KeyOf(*canvas.gameObject(), rt, 0, true);  // as the next check sees it, anchors restored
    // Layouts that feed each other (fitters over layout groups) may need another pass to settle.
    s.settle = s.nextKeys != s.keys;
    std::swap(s.keys, s.nextKeys);
}

void UiSystem::VisitNode(GameObject& go, RectTransform* r, const Rect& parentRect, const UiTransform2D& parentM,
                         Visit& v, GroupState groups, Rect clip, uint32_t depth) {
    Rect rect = parentRect;
    UiTransform2D m = parentM;
    bool pushedClip = false;
    const bool root = &go == v.canvas->gameObject();
    if (r) {
        if (const CanvasGroup* group = r->group()) {
            if (group->ignoreParentGroups()) groups = GroupState{};
            groups.alpha *= group->alpha();
            groups.interactable = groups.interactable && group->interactable();
            groups.blocksRaycasts = groups.blocksRaycasts && group->blocksRaycasts();
        }
        if (auto* fitter = r->fitter()) fitter->Fit(*r, parentRect.size());
        Vector2 pivotInParent;
        rect = RectTransform::RectIn(parentRect, r->aMin, r->aMax, r->position, r->size, r->pivotPoint, pivotInParent);
        UiTransform2D local = root ? UiTransform2D{}
                                   : UiMath::RotationScale(go.transform()->localRotation(), go.transform()->localScale());
        local.tx = pivotInParent.x;
        local.ty = pivotInParent.y;
        m = UiMath::Compose(parentM, local);

        RectTransform::Computed& c = r->mutableComputed();
        c.rect = rect;
        c.toCanvas = m;
        c.alpha = groups.alpha;
        c.interactable = groups.interactable;
        c.blocksRaycasts = groups.blocksRaycasts;
        c.visible = true;
        c.pass = pass;

        // Widgets wholly outside a mask (long scroll lists) are not drawn.
        if (groups.alpha > 0 && !r->graphics().empty() && (v.clipped == 0 || Overlaps(clip, UiMath::Bounds(m, rect)))) {
            // Local units with y down around the pivot; the map flips y into canvas units (y down).
            v.state->ops.push_back({DrawOp::Kind::Graphics, r, {rect.x, -(rect.y + rect.height), rect.width, rect.height},
                                    {m.a, -m.b, -m.c, m.d, m.tx, v.canvasHeight - m.ty}, groups.alpha});
        }
        for (Graphic* g : r->graphics())
            if (g->raycastTarget() && groups.blocksRaycasts) v.state->targets.push_back({g, rect, m, clip, v.canvas});
        if (r->mask()) {
            clip = UiMath::Intersect(clip, UiMath::Bounds(m, rect));
            ++v.clipped;
            pushedClip = true;
            v.state->ops.push_back({DrawOp::Kind::PushClip, nullptr, {clip.x, v.canvasHeight - clip.yMax(), clip.width, clip.height}, {}, 1});
        }
        if (auto* layout = r->layoutGroup()) layout->Arrange(*r, rect);
    }
    v.state->nextKeys.push_back(KeyOf(go, r, depth, root));
    for (Transform* child : go.transform()->Children()) {
        GameObject* cg = child->gameObject();
        if (!cg->activeInHierarchy() || cg->IsDestroyPending()) continue;
        VisitNode(*cg, RectOf(cg), rect, m, v, groups, clip, depth + 1);
    }
    if (pushedClip) {
        v.state->ops.push_back({DrawOp::Kind::PopClip, nullptr, {}, {}, 1});
        --v.clipped;
    }
}

void UiSystem::Replay(const CanvasState& s, UiDrawList& list) {
    for (const DrawOp& op : s.ops) {
        switch (op.kind) {
            case DrawOp::Kind::Graphics:
                base.rect = op.local;
                base.transform = op.transform;
                for (Graphic* g : op.rect->graphics()) g->Emit(list.commands, base, op.alpha);
                break;
            case DrawOp::Kind::PushClip: {
                UiDrawCommand& push = list.commands.emplace_back();
                push.kind = UiDrawKind::PushClip;
                push.rect = op.local;
                break;
            }
            case DrawOp::Kind::PopClip: list.commands.emplace_back().kind = UiDrawKind::PopClip; break;
        }
    }
}

// ---- hits

namespace {
// The topmost target of one canvas under a canvas point (y up), or nullptr.
template <class Targets>
GameObject* TopTarget(const Targets& targets, Vector2 p) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!it->clip.Contains(p)) continue;
        UiTransform2D inv;
        if (UiMath::Invert(it->toCanvas, inv) && it->rect.Contains(inv.Apply(p))) return it->graphic->gameObject();
    }
    return nullptr;
}
}  // namespace

void UiSystem::HitsAt(Vector2 windowPixel, std::vector<GameObject*>* all, GameObject** top) const {
    const Vector2 screenUp = ToScreenUp(windowPixel);
    // Overlays lie over the world: topmost canvas first.
    for (auto s = sorted.rbegin(); s != sorted.rend(); ++s) {
        const Canvas* canvas = (*s)->canvas;
        if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay || (*s)->targets.empty()) continue;
        const Vector2 p = screenUp / canvas->EffectiveScale();
        for (auto it = (*s)->targets.rbegin(); it != (*s)->targets.rend(); ++it) {
            UiTransform2D inv;
            if (!it->clip.Contains(p) || !UiMath::Invert(it->toCanvas, inv) || !it->rect.Contains(inv.Apply(p))) continue;
            if (top) {
                *top = it->graphic->gameObject();
                return;
            }
            all->push_back(it->graphic->gameObject());
        }
    }
    // World-space canvases where the camera's ray meets them, nearest first.
    hitScratch.clear();
    for (const CanvasState* s : sorted) {
        const Canvas* canvas = s->canvas;
        if (canvas->renderMode != CanvasRenderMode::WorldSpace || s->targets.empty()) continue;
        Vector2 p;
        float distance = 0;
        if (!canvas->ScreenToCanvasPoint(screenUp, p, &distance)) continue;
        if (top) {
            if (GameObject* hit = TopTarget(s->targets, p)) hitScratch.push_back({distance, hit});
            continue;
        }
        for (auto it = s->targets.rbegin(); it != s->targets.rend(); ++it) {
            UiTransform2D inv;
            if (it->clip.Contains(p) && UiMath::Invert(it->toCanvas, inv) && it->rect.Contains(inv.Apply(p)))
                hitScratch.push_back({distance, it->graphic->gameObject()});
        }
    }
    std::stable_sort(hitScratch.begin(), hitScratch.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (top) {
        *top = hitScratch.empty() ? nullptr : hitScratch.front().second;
        return;
    }
    for (const auto& h : hitScratch) all->push_back(h.second);
}

GameObject* UiSystem::HitAt(Vector2 windowPixel) const {
    GameObject* top = nullptr;
    HitsAt(windowPixel, nullptr, &top);
    return top;
}

GameObject* UiSystem::Raycast(Vector2 windowPixel) {
    RunLayout(false);
    return HitAt(windowPixel);
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 windowPixel) {
    RunLayout(false);
    std::vector<GameObject*> out;
    HitsAt(windowPixel, &out, nullptr);
    return out;
}

// ---- input

void UiSystem::QueuePointer(const UiPointerInput& input) { queue.push_back({QueuedInput::Kind::Pointer, input, {}, {}}); }
void UiSystem::QueueText(std::string utf8) { queue.push_back({QueuedInput::Kind::Text, {}, std::move(utf8), {}}); }
void UiSystem::QueueKey(UiKey key) { queue.push_back({QueuedInput::Kind::Key, {}, {}, key}); }

void UiSystem::ProcessQueuedInput() {
    while (!queue.empty()) {
        const QueuedInput in = std::move(queue.front());
        queue.pop_front();
        switch (in.kind) {
            case QueuedInput::Kind::Pointer:
                RunLayout(false);  // handlers of an earlier event may have changed the interface
                HandlePointer(in.pointer);
                break;
            case QueuedInput::Kind::Text: HandleText(in.text); break;
            case QueuedInput::Kind::Key: HandleKey(in.key); break;
        }
    }
}

UiSystem::PointerState& UiSystem::StateFor(int id) {
    for (PointerState& s : pointers)
        if (s.id == id) return s;
    PointerState& s = pointers.emplace_back();
    s.id = id;
    return s;
}

PointerEventData UiSystem::MakeEvent(const PointerState& s, GameObject* hit) const {
    PointerEventData e;
    e.pointerId = s.id;
    e.position = ToScreenUp(s.position);
    e.pressPosition = ToScreenUp(s.pressPosition);
    e.pointerCurrentRaycast = hit;
    e.pointerPress = s.press.Get();
    e.pointerDrag = s.drag.Get();
    e.dragging = s.dragging;
    e.eligibleForClick = s.eligibleForClick;
    return e;
}

void UiSystem::UpdateHover(PointerState& s, PointerEventData& e, GameObject* hit) {
    std::vector<GameObject*> chain;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) chain.push_back(t->gameObject());
    for (const Handle<GameObject>& h : s.hovered) {
        GameObject* old = h.Get();
        if (old && std::find(chain.begin(), chain.end(), old) == chain.end())
            Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    }
    for (GameObject* now : chain) {
        const bool was = std::any_of(s.hovered.begin(), s.hovered.end(), [&](const Handle<GameObject>& h) { return h.Get() == now; });
        if (!was) Execute<IPointerEnterHandler>(now, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
    }
    s.hovered.assign(chain.begin(), chain.end());
}

void UiSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected.Get();
    if (old == go) return;
    selected = go;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

void UiSystem::HandlePointer(const UiPointerInput& in) {
    PointerState& s = StateFor(in.pointerId);
    const Vector2 previous = s.position;
    s.position = in.position;
    GameObject* hit = HitAt(in.position);
    PointerEventData e = MakeEvent(s, hit);
    e.delta = ToScreenUp(in.position) - ToScreenUp(previous);
    UpdateHover(s, e, hit);

    if (in.phase == UiPointerPhase::Scroll) {
        e.scrollDelta = in.scrollDelta;
        ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(e); });
        return;
    }
    if (in.phase == UiPointerPhase::Down) {
        if (s.down) Release(s, e, nullptr, false);  // the release of the last press never came
        s.down = true;
        s.pressPosition = in.position;
        s.eligibleForClick = true;
        s.dragging = false;
        e = MakeEvent(s, hit);
        // Every pointer handler on the hit widget hears the press, whether or not it can act on it.
        GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        if (!press) press = EventHandlerOf<IPointerClickHandler>(hit);
        s.press = press;
        s.drag = EventHandlerOf<IDragHandler>(hit);
        e.pointerPress = press;
        e.pointerDrag = s.drag.Get();
        if (GameObject* d = s.drag.Get())
            Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
        SetSelectedGameObject(EventHandlerOf<ISelectHandler>(hit));
        return;
    }
    if (!s.down) return;

    if (in.phase == UiPointerPhase::Move) {
        GameObject* drag = s.drag.Get();
        if (!drag) return;
        if (!s.dragging && glm::length(in.position - s.pressPosition) >= dragThreshold) {
            s.dragging = true;
            e.dragging = true;
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            // A drag that started on a button belongs to the scroll view: the button is released without a click.
            if (GameObject* press = s.press.Get(); press && press != drag) {
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                s.press.Reset();
            }
            s.eligibleForClick = false;
        }
        if (s.dragging) {
            e = MakeEvent(s, hit);
            e.delta = ToScreenUp(in.position) - ToScreenUp(previous);
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
        }
        return;
    }

    Release(s, e, hit, true);
    // A lifted finger hovers over nothing; the mouse stays where it is.
    if (in.pointerId != 0) UpdateHover(s, e, nullptr);
}

void UiSystem::Release(PointerState& s, PointerEventData& e, GameObject* hit, bool allowClick) {
    s.down = false;
    if (GameObject* press = s.press.Get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        if (allowClick && s.eligibleForClick && EventHandlerOf<IPointerClickHandler>(hit) == press)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (s.dragging)
        if (GameObject* drag = s.drag.Get()) Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    s.press.Reset();
    s.drag.Reset();
    s.dragging = false;
    s.eligibleForClick = false;
}

void UiSystem::OnApplicationPause(bool paused) {
    if (!paused) return;
    queue.clear();
    for (PointerState& s : pointers) {
        if (!s.down) continue;
        PointerEventData e = MakeEvent(s, nullptr);
        Release(s, e, nullptr, false);
    }
}

void UiSystem::HandleText(const std::string& text) {
    if (GameObject* go = selected.Get())
        Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnTextInput(text); });
}

void UiSystem::HandleKey(UiKey key) {
    if (GameObject* go = selected.Get()) Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnKey(key); });
}

// ---- frame

void UiSystem::OnInput() {
    if (!queue.empty()) ProcessQueuedInput();
}

void UiSystem::OnAnimate(float dt) {
    animations.ForEach([dt](UiAnimation& a) { a.Advance(dt); });
}

void UiSystem::OnLateUpdate() { Pass(drawing, true, rt.time().unscaledDeltaTime); }

// ---- coordinate helpers

bool ScreenPointToLocalPoint(const RectTransform& r, Vector2 screenPoint, Vector2& local) {
    const Canvas* canvas = r.rootCanvas();
    Vector2 canvasUp;
    UiTransform2D inv;
    if (!canvas || !canvas->ScreenToCanvasPoint(screenPoint, canvasUp) || !UiMath::Invert(r.LocalToCanvas(), inv))
        return false;
    local = inv.Apply(canvasUp);
    return true;
}

bool LocalPointToScreenPoint(const RectTransform& r, Vector2 local, Vector2& screenPoint) {
    const Canvas* canvas = r.rootCanvas();
    return canvas && canvas->CanvasToScreenPoint(r.LocalToCanvas().Apply(local), screenPoint);
}

}  // namespace engine
