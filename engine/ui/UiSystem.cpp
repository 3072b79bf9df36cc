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

struct UiSystem::Visit {
    UiDrawList* list = nullptr;
    float canvasHeight = 0;
    bool late = false;
    float dt = 0;
    const Canvas* canvas = nullptr;
    int clipped = 0;  // masks above the node being visited
};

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
    if (std::find(canvases.begin(), canvases.end(), c) == canvases.end()) canvases.push_back(c);
}
void UiSystem::RemoveCanvas(Canvas* c) { std::erase(canvases, c); }
void UiSystem::AddAnimation(UiAnimation* a) { animations.Add(*a); }
void UiSystem::RemoveAnimation(UiAnimation* a) { animations.Remove(*a); }

std::vector<Canvas*> UiSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled() && !c->gameObject()->IsDestroyPending() && c->IsRoot()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// ---- layout and drawing

void UiSystem::RunLayout(bool draw) { Pass(draw, false, 0); }

void UiSystem::Pass(bool draw, bool late, float dt) {
    ++pass;
    targets.clear();
    const std::vector<Canvas*> sorted = SortedCanvases();
    // Lists are reused frame to frame so their command storage stays allocated.
    if (draw) drawLists.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        Canvas* c = sorted[i];
        UiDrawList* list = nullptr;
        if (draw) {
            list = &drawLists[i];
            list->commands.clear();
            list->mode = c->renderMode == CanvasRenderMode::WorldSpace ? UiCanvasMode::WorldSpace : UiCanvasMode::ScreenOverlay;
            list->sortingOrder = c->sortingOrder;
            list->canvasSize = c->CanvasSize();
            if (list->mode == UiCanvasMode::WorldSpace) list->worldFromCanvas = c->WorldFromCanvas();
        }
        LayoutCanvas(*c, list, late, dt);
    }
}

const std::vector<UiDrawList>& UiSystem::BuildDrawLists() {
    RunLayout(true);
    return drawLists;
}

void UiSystem::LayoutCanvas(Canvas& canvas, UiDrawList* list, bool late, float dt) {
    RectTransform* rt = canvas.rectTransform();
    if (!rt) return;
    const Vector2 size = canvas.CanvasSize();
    Visit v{list, size.y, late, dt, &canvas};
    // The canvas's own rectangle is the screen (overlay) or its size; its origin is the bottom-left corner.
    rt->sizeDelta = canvas.renderMode == CanvasRenderMode::WorldSpace ? rt->sizeDelta : size;
    const Rect full{0, 0, size.x, size.y};
    // Visit the root with a parent rect that reproduces its own rect at the origin.
    const Vector2 savedMin = rt->anchorMin, savedMax = rt->anchorMax, savedPos = rt->anchoredPosition;
    rt->anchorMin = rt->anchorMax = Vector2(0);
    rt->anchoredPosition = rt->pivot * size;
    VisitNode(*canvas.gameObject(), rt, full, UiTransform2D{}, v, GroupState{}, Rect{-1e30f, -1e30f, 2e30f, 2e30f});
    rt->anchorMin = savedMin;
    rt->anchorMax = savedMax;
    rt->anchoredPosition = savedPos;
}

void UiSystem::VisitNode(GameObject& go, RectTransform* r, const Rect& parentRect, const UiTransform2D& parentM,
                         Visit& v, GroupState groups, Rect clip) {
    Rect rect = parentRect;
    UiTransform2D m = parentM;
    bool pushedClip = false;
    bool clipCounted = false;
    if (r) {
        if (const CanvasGroup* group = r->group()) {
            if (group->ignoreParentGroups) groups = GroupState{};
            groups.alpha *= group->alpha;
            groups.interactable = groups.interactable && group->interactable;
            groups.blocksRaycasts = groups.blocksRaycasts && group->blocksRaycasts;
        }
        RectTransform::Computed& state = r->mutableComputed();
        state.alpha = groups.alpha;
        state.interactable = groups.interactable;
        state.blocksRaycasts = groups.blocksRaycasts;
        state.visible = true;
        state.pass = pass;
        if (v.late) {
            scratch.assign(r->widgets().begin(), r->widgets().end());
            for (UiBehaviour* w : scratch)  // one may switch others on or off
                if (std::find(r->widgets().begin(), r->widgets().end(), w) != r->widgets().end()) LateUpdateOf(*w, v.dt);
        }
        if (auto* fitter = r->fitter()) fitter->Fit(*r, parentRect.size());
        Vector2 pivotInParent;
        rect = RectTransform::RectIn(parentRect, r->anchorMin, r->anchorMax, r->anchoredPosition, r->sizeDelta,
                                     r->pivot, pivotInParent);
        // A root canvas's own rotation and scale place it in the world, not inside itself.
        UiTransform2D local = &go == v.canvas->gameObject()
                                  ? UiTransform2D{}
                                  : UiMath::RotationScale(go.transform()->localRotation(), go.transform()->localScale());
        local.tx = pivotInParent.x;
        local.ty = pivotInParent.y;
        m = UiMath::Compose(parentM, local);

        RectTransform::Computed& c = r->mutableComputed();
        c.rect = rect;
        c.toCanvas = m;

        UiDrawCommand base;
        bool baseReady = false;
        // Widgets wholly outside a mask (long scroll lists) are not drawn.
        const bool drawn = v.list && groups.alpha > 0 && !r->graphics().empty() &&
                           (v.clipped == 0 || Overlaps(clip, UiMath::Bounds(m, rect)));
        for (Graphic* g : r->graphics()) {
            if (drawn) {
                if (!baseReady) {
                    // Local units with y down around the pivot; the map flips y into canvas units (y down).
                    base.rect = {rect.x, -(rect.y + rect.height), rect.width, rect.height};
                    base.transform = {m.a, -m.b, -m.c, m.d, m.tx, v.canvasHeight - m.ty};
                    baseReady = true;
                }
                g->Emit(v.list->commands, base, groups.alpha);
            }
            if (g->raycastTarget && groups.blocksRaycasts) targets.push_back({g, rect, m, clip, v.canvas});
        }
        if (r->mask()) {
            clip = UiMath::Intersect(clip, UiMath::Bounds(m, rect));
            ++v.clipped;
            clipCounted = true;
            if (v.list) {
                UiDrawCommand& push = v.list->commands.emplace_back();
                push.kind = UiDrawKind::PushClip;
                push.rect = {clip.x, v.canvasHeight - clip.yMax(), clip.width, clip.height};
                pushedClip = true;
            }
        }
        if (auto* layout = r->layoutGroup()) layout->Arrange(*r, rect);
    }
    for (Transform* child : go.transform()->Children()) {
        GameObject* cg = child->gameObject();
        if (!cg->activeInHierarchy() || cg->IsDestroyPending()) continue;
        VisitNode(*cg, RectOf(cg), rect, m, v, groups, clip);
    }
    if (pushedClip) v.list->commands.emplace_back().kind = UiDrawKind::PopClip;
    if (clipCounted) --v.clipped;
}

// ---- hits

GameObject* UiSystem::HitAt(Vector2 windowPixel) const {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        const Canvas* canvas = it->canvas;
        if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
        const float scale = canvas->EffectiveScale();
        const Vector2 p{windowPixel.x / scale, (screen.y - windowPixel.y) / scale};
        if (!it->clip.Contains(p)) continue;
        UiTransform2D inv;
        if (!UiMath::Invert(it->toCanvas, inv)) continue;
        if (it->rect.Contains(inv.Apply(p))) return it->graphic->gameObject();
    }
    return nullptr;
}

GameObject* UiSystem::Raycast(Vector2 windowPixel) {
    RunLayout(false);
    return HitAt(windowPixel);
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 windowPixel) {
    RunLayout(false);
    std::vector<GameObject*> out;
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (it->canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
        const float scale = it->canvas->EffectiveScale();
        const Vector2 p{windowPixel.x / scale, (screen.y - windowPixel.y) / scale};
        UiTransform2D inv;
        if (it->clip.Contains(p) && UiMath::Invert(it->toCanvas, inv) && it->rect.Contains(inv.Apply(p)))
            out.push_back(it->graphic->gameObject());
    }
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

void UiSystem::OnLateUpdate() { Pass(true, true, rt.time().unscaledDeltaTime); }

// ---- coordinate helpers

bool ScreenPointToLocalPoint(const RectTransform& r, Vector2 screenPoint, Vector2& local) {
    const Canvas* canvas = r.rootCanvas();
    if (!canvas || canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) return false;
    UiTransform2D inv;
    if (!UiMath::Invert(r.LocalToCanvas(), inv)) return false;
    local = inv.Apply(screenPoint / canvas->EffectiveScale());
    return true;
}

bool LocalPointToScreenPoint(const RectTransform& r, Vector2 local, Vector2& screenPoint) {
    const Canvas* canvas = r.rootCanvas();
    if (!canvas || canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) return false;
    screenPoint = r.LocalToCanvas().Apply(local) * canvas->EffectiveScale();
    return true;
}

}  // namespace engine
