/*
 * Keeps a list of the live canvas helpers, fits each one's safe-area child by setting its anchors,
 * and raises events when the orientation or resolution changes. Awake registers a helper and looks
 * up its components, Start makes the first fit, and Update compares the screen with the last
 * values, which are static and shared. Just the first live helper does that comparison, and a
 * changed safe area refits the whole list.
 */
#include "library/helpers/CanvasHelper.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace TolvaneLibrary::Helpers {

namespace {

using Core::Bindings;
using Core::ScreenOrientation;

// Zero is returned both for a missing rectangle and for an unbound size.
engine::Vector2 RectSize(const engine::Component* rect) {
    const auto& size = Bindings().rect.size;
    return rect && size.get ? size.get(*rect) : engine::Vector2(0);
}

void PruneDead() {
    std::erase_if(CanvasHelper::helpers, [](const engine::Handle<CanvasHelper>& h) { return !h; });
}

}  // namespace

void CanvasHelper::Awake() {
    PruneDead();
    // Comparing by identity keeps a helper from being listed twice if it is already there.
    if (std::none_of(helpers.begin(), helpers.end(), [this](const auto& h) { return h.Get() == this; }))
        helpers.emplace_back(this);
    const Core::SceneBindings& b = Bindings();
    canvas = engine::Handle<engine::Component>(Core::Find(b.canvas.find, gameObject()));
    rectTransform = engine::Handle<engine::Component>(Core::Find(b.rect.find, gameObject()));
    if (engine::Transform* child = transform()->Find("SafeArea"))
        safeAreaTransform = engine::Handle<engine::Component>(Core::Find(b.rect.find, child->gameObject()));
    // Whichever helper wakes first seeds the shared values, so the first Update does not report a
    // change against their defaults.
    if (!screenChangeVarsInitialized) {
        const Core::ScreenState screen = Core::CurrentScreen();
        lastOrientation = screen.orientation;
        lastResolution = screen.resolution;
        lastSafeArea = screen.safeArea.size;
        screenChangeVarsInitialized = true;
    }
}

void CanvasHelper::Start() { ApplySafeArea(); }

void CanvasHelper::OnDestroy() {
    // Once this helper is out, the next live one in the list becomes First() and takes over the
    // watching.
    std::erase_if(helpers, [this](const engine::Handle<CanvasHelper>& h) { return !h || h.Get() == this; });
}

void CanvasHelper::ApplySafeArea() {
    engine::Component* area = safeAreaTransform.Get();
    const engine::Component* canvasComponent = canvas.Get();
    const Core::SceneBindings& b = Bindings();
    if (!area || !canvasComponent || !b.canvas.pixelSize || !b.rect.anchorMin.set || !b.rect.anchorMax.set) return;
    const engine::Vector2 pixels = b.canvas.pixelSize(*canvasComponent);
    if (pixels.x <= 0 || pixels.y <= 0) return;  // no canvas size yet: anchors would not be numbers
    const Core::SafeArea safe = Core::CurrentScreen().safeArea;
    // Anchors are fractions of the canvas: a safe area at (0, 100) of size (1000, 1800) on a
    // canvas of 1000 by 2000 gives (0, 0.05) and (1, 0.95).
    b.rect.anchorMin.set(*area, safe.position / pixels);
    b.rect.anchorMax.set(*area, (safe.position + safe.size) / pixels);
}

CanvasHelper* CanvasHelper::First() {
    PruneDead();
    return helpers.empty() ? nullptr : helpers.front().Get();
}

void CanvasHelper::Update() {
    // The first helper to store a new value would hide the change from the others, so one alone
    // compares.
    if (First() != this) return;
    const Core::ScreenState screen = Core::CurrentScreen();
    if (screen.mobilePlatform) {
        if (screen.orientation != lastOrientation) OrientationChanged(screen);
        const engine::Vector2 d = screen.safeArea.size - lastSafeArea;
        // This is a squared distance, so sizes less than 0.00001 apart count as equal.
        if (d.x * d.x + d.y * d.y >= 1e-10f) SafeAreaChanged(screen);
    } else if (screen.resolution.x != lastResolution.x || screen.resolution.y != lastResolution.y) {
        ResolutionChanged(screen);
    }
}

void CanvasHelper::OrientationChanged(const Core::ScreenState& screen) {
    // The new state is stored before the event goes out, so listeners already read the new
    // isLandscape.
    lastOrientation = screen.orientation;
    lastResolution = screen.resolution;
    isLandscape = screen.orientation == ScreenOrientation::LandscapeLeft ||
                  screen.orientation == ScreenOrientation::LandscapeRight;
    onOrientationChange.Invoke();
}

void CanvasHelper::SafeAreaChanged(const Core::ScreenState& screen) {
    lastSafeArea = screen.safeArea.size;
    // The loop walks a copy, so its iterators stay valid even if the shared list changes
    // meanwhile; each handle is tested again before use.
    const std::vector<engine::Handle<CanvasHelper>> all = helpers;
    for (const auto& h : all)
        if (CanvasHelper* helper = h.Get()) helper->ApplySafeArea();
}

void CanvasHelper::ResolutionChanged(const Core::ScreenState& screen) {
    lastResolution = screen.resolution;
    // A square screen does not count as landscape.
    isLandscape = screen.resolution.x > screen.resolution.y;
    onResolutionChange.Invoke();
}

engine::Vector2 CanvasHelper::GetCanvasSize() {
    const CanvasHelper* first = First();
    return first ? RectSize(first->rectTransform.Get()) : engine::Vector2(0);
}

engine::Vector2 CanvasHelper::GetSafeAreaSize() {
    PruneDead();
    // The first helper with a live safe area decides, which need not be First(); without one, the
    // canvas size stands in.
    for (const auto& h : helpers)
        if (h && h->safeAreaTransform) return RectSize(h->safeAreaTransform.Get());
    return GetCanvasSize();
}

}  // namespace TolvaneLibrary::Helpers
