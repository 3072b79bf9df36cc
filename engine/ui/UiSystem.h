#pragma once
// The retained interface, headless or windowed:
//  - widgets are components on objects with a RectTransform, under a root Canvas;
//  - the app adds the system (UiSystem::Ensure), registers the components (RegisterUiComponents),
//    sets the drawable size each frame (SetScreenSize), feeds window events (FeedSdlEvent, or
//    QueuePointer/QueueText/QueueKey) and hands DrawLists() to the renderer after the frame's late step;
//  - tests drive it through UiTestDriver (find by path, click, read texts, fills and visibility).
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiAnimation.h"

namespace engine {

class UiAnimation;

// One hit target of the last layout pass, in drawing order.
struct UiRaycastTarget {
    Graphic* graphic = nullptr;
    Rect rect;               // local units
    UiTransform2D toCanvas;  // local -> canvas (y up)
    Rect clip;               // canvas units
    const Canvas* canvas = nullptr;
};

// Runs the interface each frame: pointer events at input time (layout first, so hits match what is
// shown), animations, then the late update of widgets, layout and the draw lists after the late
// callbacks. A root canvas is laid out again only when it was marked or its size changed: wholly when
// the objects under it changed (enabled, disabled, added, moved), else only the subtrees whose layout
// values changed, each from what its parent handed it the last time; a frame where nothing changed
// visits no widget but those with a late update. Draw lists are built only when drawing is on (the
// window) or asked for.
class UiSystem : public System {
public:
    static constexpr Vector2 kDefaultScreen{1080, 1920};

    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;

    static UiSystem* Of(Runtime& runtime) { return runtime.GetSystem<UiSystem>(); }
    // The runtime's interface system, added when there is none.
    static UiSystem& Ensure(Runtime& runtime);

    // Screen size in pixels (the window's drawable size).
    void SetScreenSize(Vector2 pixels);
    Vector2 screenSize() const { return screen; }

    // Input, handled at the start of the next frame (or at once by the Process calls).
    void QueuePointer(const UiPointerInput& input);
    void QueueText(std::string utf8);
    void QueueKey(UiKey key);
    void ProcessQueuedInput();

    // Layout of every canvas now (of those that changed); with `draw` the draw lists are rebuilt too.
    void RunLayout(bool draw = false);
    const std::vector<UiDrawList>& DrawLists() const { return drawLists; }
    const std::vector<UiDrawList>& BuildDrawLists();
    // Whether the frame's late pass builds draw lists; only a window shows them.
    void SetDrawing(bool on) { drawing = on; }
    bool isDrawing() const { return drawing; }
    // Layouts of canvases, whole or of their changed subtrees, since the system started (a canvas that
    // did not change is not counted).
    uint64_t layoutCount() const { return layouts; }

    // The topmost widget under a window pixel (y down), after a fresh layout; nullptr over nothing.
    // Overlay canvases come first, then world-space canvases along their camera's ray, nearest first.
    GameObject* Raycast(Vector2 windowPixel);
    std::vector<GameObject*> RaycastAll(Vector2 windowPixel);

    GameObject* selectedGameObject() const { return selected.Get(); }
    void SetSelectedGameObject(GameObject* go);
    float dragThreshold = 10;  // pixels

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddAnimation(UiAnimation* a);
    void RemoveAnimation(UiAnimation* a);

    void OnInput() override;
    void OnAnimate(float dt) override;
    void OnLateUpdate() override;
    // Losing the window lets go of every pointer (no clicks come of it).
    void OnApplicationPause(bool paused) override;

private:
    struct PointerState {
        int id = 0;
        bool down = false;
        Vector2 position{0};
        Vector2 pressPosition{0};
        Handle<GameObject> press;
        Handle<GameObject> drag;
        std::vector<Handle<GameObject>> hovered;
        bool dragging = false;
        bool eligibleForClick = false;
    };
    struct Visit;
    struct CanvasState;

    void SortCanvases();
    void Pass(bool draw, bool late, float dt);
    bool NeedsLayout(const CanvasState& s) const;
    void LateUpdates(CanvasState& s, float dt);
    void LayoutCanvas(CanvasState& s);
    bool LayoutSubtrees(CanvasState& s);
    bool LayoutSubtree(CanvasState& s, RectTransform& r);
    void VisitNode(GameObject& go, RectTransform* rt, const Rect& parentRect, const UiTransform2D& parentM, Visit& v,
                   GroupState groups, Rect clip);
    void Replay(const CanvasState& s, UiDrawList& list);
    GameObject* HitAt(Vector2 windowPixel) const;
    // Every hit under a pixel (`all`, topmost first), or only the topmost (`top`).
    void HitsAt(Vector2 windowPixel, std::vector<GameObject*>* all, GameObject** top) const;
    PointerState& StateFor(int id);
    void HandlePointer(const UiPointerInput& in);
    void Release(PointerState& s, PointerEventData& e, GameObject* hit, bool allowClick);
    void UpdateHover(PointerState& s, PointerEventData& e, GameObject* hit);
    void HandleText(const std::string& text);
    void HandleKey(UiKey key);
    PointerEventData MakeEvent(const PointerState& s, GameObject* hit) const;
    Vector2 ToScreenUp(Vector2 windowPixel) const { return {windowPixel.x, screen.y - windowPixel.y}; }

    Runtime& rt;
    Vector2 screen = kDefaultScreen;
    // Enabled canvases in no order (a canvas knows its index, so leaving is O(1)); `sorted` holds the root
    // ones in drawing order. States of removed canvases wait in `retired` until `sorted` drops them.
    std::vector<std::unique_ptr<CanvasState>> canvases;
    std::vector<CanvasState*> sorted;
    std::vector<std::unique_ptr<CanvasState>> retired;
    std::vector<std::unique_ptr<CanvasState>> spare;
    uint64_t sequence = 0;
    bool resort = true;
    bool inPass = false;  // a state revived during a pass would be visited in it: not then
    SlotList<UiAnimation, &UiAnimation::systemSlot> animations;
    std::vector<UiDrawList> drawLists;
    mutable std::vector<std::pair<float, GameObject*>> hitScratch;
    UiDrawCommand base;
    uint64_t pass = 0;
    uint64_t layouts = 0;
    uint64_t layoutSerial = 0;
    std::unique_ptr<CanvasState> subtreeOutput;  // one subtree's lists, before they replace its old ones
    std::vector<Handle<RectTransform>> changedScratch;
    std::vector<std::pair<size_t, RectTransform*>> subtreeScratch;
    bool drawing = false;

    struct QueuedInput {
        enum class Kind { Pointer, Text, Key } kind;
        UiPointerInput pointer;
        std::string text;
        UiKey key = UiKey::Enter;
    };
    std::deque<QueuedInput> queue;
    std::vector<PointerState> pointers;
    Handle<GameObject> selected;
};

}  // namespace engine
