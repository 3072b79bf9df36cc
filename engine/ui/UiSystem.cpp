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
    Canvas* canvas = nullptr;  // none once removed (the state waits for the next pass to leave `sorted`)
    const Canvas* retiredFrom = nullptr;  // the canvas it served until removed; only compared
    size_t index = 0;          // in `canvases`
    uint64_t sequence = 0;     // when it was enabled: later ones draw over earlier ones of the same order
    int order = 0;             // the sorting order and root flag as last sorted
    bool root = false;
    std::vector<UiRaycastTarget> targets;
    std::vector<DrawOp> ops;
    std::vector<UiBehaviour*> late;  // widgets with a late update, in visiting order
    Vector2 size{-1};
    uint64_t measure = 0;
    uint64_t layoutStamp = 0;     // of its last whole layout; the objects it reached carry it
    bool lateSpansValid = true;   // `late` kept each subtree's span since (no widget left it)
};

struct UiSystem::Visit {
    CanvasState* state = nullptr;
    float canvasHeight = 0;
    const Canvas* canvas = nullptr;
    int clipped = 0;  // masks above the node being visited
    uint64_t stamp = 0;
    // Where the lists being written start in the canvas's lists (a subtree's layout writes apart).
    size_t opsBase = 0, targetsBase = 0, lateBase = 0;
};

UiSystem::UiSystem(Runtime& runtime) : rt(runtime), subtreeOutput(std::make_unique<CanvasState>()) {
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
    if (c->uiSlot < canvases.size() && canvases[c->uiSlot]->canvas == c) return;
    std::unique_ptr<CanvasState> state;
    if (!inPass && !retired.empty() && retired.back()->retiredFrom == c) {
        // Switched off and on again before a pass (a pooled enemy's health bar): its own state serves
        // again, with nothing to hit until it is laid out, as a fresh one would be.
        state = std::move(retired.back());
        retired.pop_back();
        state->targets.clear();
    } else if (!spare.empty()) {
        state = std::move(spare.back());
        spare.pop_back();
    } else {
        state = std::make_unique<CanvasState>();
    }
    state->canvas = c;
    state->retiredFrom = nullptr;
    state->index = canvases.size();
    state->sequence = ++sequence;
    state->size = Vector2(-1);
    c->uiSlot = state->index;
    c->layoutDirty = true;
    canvases.push_back(std::move(state));
    resort = true;
}

void UiSystem::RemoveCanvas(Canvas* c) {
    const size_t i = c->uiSlot;
    if (i >= canvases.size() || canvases[i]->canvas != c) return;
    c->uiSlot = Canvas::kNoSlot;
    std::unique_ptr<CanvasState> state = std::move(canvases[i]);
    if (i + 1 < canvases.size()) {
        canvases[i] = std::move(canvases.back());
        canvases[i]->index = i;
        canvases[i]->canvas->uiSlot = i;
    }
    canvases.pop_back();
    state->canvas = nullptr;
    state->retiredFrom = c;
    state->late.clear();
    retired.push_back(std::move(state));
    resort = true;
}
void UiSystem::AddAnimation(UiAnimation* a) { animations.Add(*a); }
void UiSystem::RemoveAnimation(UiAnimation* a) { animations.Remove(*a); }

void UiSystem::SortCanvases() {
    // Cheap checks each pass; the list is sorted again only when the set, an order or a root changed.
    for (const auto& s : canvases) {
        const bool root = s->canvas->IsRoot();
        if (root == s->root && s->canvas->sortingOrder == s->order) continue;
        s->root = root;
        s->order = s->canvas->sortingOrder;
        resort = true;
    }
    if (!resort) return;
    resort = false;
    sorted.clear();
    for (const auto& s : canvases)
        if (s->root) sorted.push_back(s.get());
    std::sort(sorted.begin(), sorted.end(), [](const CanvasState* a, const CanvasState* b) {
        return a->order != b->order ? a->order < b->order : a->sequence < b->sequence;
    });
    // Removed states are out of `sorted` now: they can serve again.
    for (auto& s : retired) spare.push_back(std::move(s));
    retired.clear();
}

// ---- layout and drawing

void UiSystem::RunLayout(bool draw) { Pass(draw, false, 0); }

void UiSystem::Pass(bool draw, bool late, float dt) {
    ++pass;
    struct InPass {
        bool& flag;
        const bool was = flag;
        explicit InPass(bool& f) : flag(f) { flag = true; }
        ~InPass() { flag = was; }
    } inThisPass(inPass);
    SortCanvases();
    // Lists are reused frame to frame so their command storage stays allocated.
    if (draw) drawLists.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        CanvasState& s = *sorted[i];
        if (!s.canvas) continue;  // removed by a widget's late update below
        const Canvas& c = *s.canvas;
        if (NeedsLayout(s)) LayoutCanvas(s);
        if (late) {
            LateUpdates(s, dt);
            if (s.canvas && NeedsLayout(s)) LayoutCanvas(s);  // what the late updates moved shows this frame
            if (!s.canvas) continue;
        }
        if (!draw) continue;
        UiDrawList& list = drawLists[i];
        list.commands.clear();
        list.mode = c.renderMode == CanvasRenderMode::WorldSpace ? UiCanvasMode::WorldSpace : UiCanvasMode::ScreenOverlay;
        list.sortingOrder = c.sortingOrder;
        list.canvasSize = s.size;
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

bool UiSystem::NeedsLayout(const CanvasState& s) const {
    return s.canvas->NeedsLayout() || s.canvas->CanvasSize() != s.size || s.measure != Text::measureStamp();
}

void UiSystem::LateUpdates(CanvasState& s, float dt) {
    // Widgets without a late update of their own leave the list after their first call.
    size_t kept = 0;
    for (size_t i = 0; i < s.late.size(); ++i) {
        UiBehaviour* w = s.late[i];
        if (w->isActiveAndEnabled()) LateUpdateOf(*w, dt);  // an earlier one may switch it off
        if (!s.canvas) return;  // the canvas went with it
        if (!w->lateUpdateUnused) s.late[kept++] = w;
    }
    if (kept < s.late.size()) s.lateSpansValid = false;
    s.late.resize(kept);
}

void UiSystem::LayoutCanvas(CanvasState& s) {
    Canvas& canvas = *s.canvas;
    const bool whole = canvas.layoutDirty || canvas.CanvasSize() != s.size || s.measure != Text::measureStamp();
    if (!whole && LayoutSubtrees(s)) return;
    // A subtree that could not be laid out alone may have marked others meanwhile: they settle next pass.
    const bool marked = !whole && canvas.NeedsLayout();
    RectTransform* rt = canvas.rectTransform();
    // Cleared first: a value this layout writes that needs another pass to settle marks it again.
    canvas.layoutDirty = false;
    canvas.changedSubtrees.clear();
    s.size = canvas.CanvasSize();
    s.measure = Text::measureStamp();
    s.targets.clear();
    s.ops.clear();
    s.late.clear();
    s.layoutStamp = ++layoutSerial;
    s.lateSpansValid = true;
    if (!rt) return;
    ++layouts;
    const Vector2 size = s.size;
    Visit v{&s, size.y, &canvas};
    v.stamp = s.layoutStamp;
    // The canvas's own rectangle is the screen (overlay) or its size; its origin is the bottom-left corner.
    // Written in place: the canvas's size is checked by itself each pass, and this is that pass.
    if (canvas.renderMode != CanvasRenderMode::WorldSpace) rt->size = size;
    const Rect full{0, 0, size.x, size.y};
    // Visit the root with a parent rect that reproduces its own rect at the origin.
    const Vector2 savedMin = rt->aMin, savedMax = rt->aMax, savedPos = rt->position;
    rt->aMin = rt->aMax = Vector2(0);
    rt->position = rt->pivotPoint * size;
    VisitNode(*canvas.gameObject(), rt, full, UiTransform2D{}, v, GroupState{}, Rect{-1e30f, -1e30f, 2e30f, 2e30f});
    rt->aMin = savedMin;
    rt->aMax = savedMax;
    rt->position = savedPos;
    if (marked) canvas.layoutDirty = true;
}

bool UiSystem::LayoutSubtrees(CanvasState& s) {
    Canvas& canvas = *s.canvas;
    // Taken first: what these layouts write that needs another pass marks the canvas again.
    changedScratch.swap(canvas.changedSubtrees);
    canvas.changedSubtrees.clear();
    subtreeScratch.clear();
    for (const Handle<RectTransform>& h : changedScratch) {
        // A destroyed one was disabled first, which marked the whole canvas.
        if (RectTransform* r = h.Get()) {
            size_t depth = 0;
            for (const Transform* t = r->transform()->parent(); t; t = t->parent()) ++depth;
            subtreeScratch.push_back({depth, r});
        }
    }
    changedScratch.clear();
    // Parents first: a subtree laid out with its parent in this pass is not laid out again.
    std::sort(subtreeScratch.begin(), subtreeScratch.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ++pass;
    bool done = true;
    for (const auto& [depth, r] : subtreeScratch) {
        if (r->computed().pass == pass) continue;
        if (!LayoutSubtree(s, *r)) {
            done = false;
            break;
        }
    }
    subtreeScratch.clear();
    if (done) ++layouts;
    return done;
}

bool UiSystem::LayoutSubtree(CanvasState& s, RectTransform& r) {
    const RectTransform::Laid before = r.laid;  // the visit below writes it anew
    const GameObject& go = *r.gameObject();
    // Not reached by the canvas's last layout: nothing of it is shown or hit, and its showing would
    // change the objects under the canvas, which lays the whole canvas out.
    if (before.layout != s.layoutStamp || !go.activeInHierarchy() || go.IsDestroyPending()) return true;
    // The canvas's own rectangle is placed by the whole layout.
    if (&r == s.canvas->rectTransform()) return false;
    if (!s.lateSpansValid || before.ops1 > s.ops.size() || before.targets1 > s.targets.size() ||
        before.late1 > s.late.size())
        return false;
    CanvasState& out = *subtreeOutput;
    out.ops.clear();
    out.targets.clear();
    out.late.clear();
    Visit v{&out, s.size.y, s.canvas};
    v.clipped = before.clipped;
    v.stamp = s.layoutStamp;
    v.opsBase = before.ops0;
    v.targetsBase = before.targets0;
    v.lateBase = before.late0;
    VisitNode(*r.gameObject(), &r, before.parentRect, before.parentM, v,
              GroupState{before.alpha, before.interactable, before.blocksRaycasts}, before.clip);
    // What it draws and hits must fit where its old lists were; else the whole canvas is laid out.
    const auto late0 = s.late.begin() + static_cast<std::ptrdiff_t>(before.late0);
    if (out.ops.size() != before.ops1 - before.ops0 || out.targets.size() != before.targets1 - before.targets0 ||
        !std::equal(out.late.begin(), out.late.end(), late0, s.late.begin() + static_cast<std::ptrdiff_t>(before.late1)))
        return false;
    std::copy(out.ops.begin(), out.ops.end(), s.ops.begin() + static_cast<std::ptrdiff_t>(before.ops0));
    std::copy(out.targets.begin(), out.targets.end(), s.targets.begin() + static_cast<std::ptrdiff_t>(before.targets0));
    return true;
}

void UiSystem::VisitNode(GameObject& go, RectTransform* r, const Rect& parentRect, const UiTransform2D& parentM,
                         Visit& v, GroupState groups, Rect clip) {
    Rect rect = parentRect;
    UiTransform2D m = parentM;
    bool pushedClip = false;
    const bool root = &go == v.canvas->gameObject();
    if (r) {
        RectTransform::Laid& laid = r->laid;
        laid = {v.stamp,
                static_cast<uint32_t>(v.opsBase + v.state->ops.size()), 0,
                static_cast<uint32_t>(v.targetsBase + v.state->targets.size()), 0,
                static_cast<uint32_t>(v.lateBase + v.state->late.size()), 0,
                parentRect, parentM, clip, groups.alpha, groups.interactable, groups.blocksRaycasts, v.clipped};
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
        for (UiBehaviour* w : r->widgets())
            if (!w->lateUpdateUnused) v.state->late.push_back(w);
    }
    for (Transform* child : go.transform()->Children()) {
        GameObject* cg = child->gameObject();
        if (!cg->activeInHierarchy() || cg->IsDestroyPending()) continue;
        VisitNode(*cg, RectOf(cg), rect, m, v, groups, clip);
    }
    if (pushedClip) {
        v.state->ops.push_back({DrawOp::Kind::PopClip, nullptr, {}, {}, 1});
        --v.clipped;
    }
    if (r) {
        r->laid.ops1 = static_cast<uint32_t>(v.opsBase + v.state->ops.size());
        r->laid.targets1 = static_cast<uint32_t>(v.targetsBase + v.state->targets.size());
        r->laid.late1 = static_cast<uint32_t>(v.lateBase + v.state->late.size());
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
        if (!canvas || canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay || (*s)->targets.empty()) continue;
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
        if (!canvas || canvas->renderMode != CanvasRenderMode::WorldSpace || s->targets.empty()) continue;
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
