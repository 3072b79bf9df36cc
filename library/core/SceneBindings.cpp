/*
 * Fills a table of functions that find engine components and read or write their properties, and
 * gives access to it. EngineBindings builds the table on the first call to Bindings, with
 * BindInterface adding the interface entries. Bindings returns a mutable reference to the one
 * shared table, so an entry replaced there takes effect for later callers. Find, WorldGravity and
 * CurrentScreen cover the case of an empty function with a fallback.
 */
#include "library/core/SceneBindings.h"

#include "engine/core/Runtime.h"
#include "engine/scene/physics/ConstantForce.h"
#include "engine/scene/physics/Physics.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace TolvaneLibrary::Core {

namespace {

// Works for any component type with an accessible color member; here it serves Image and Text.
template <class T>
ColorBinding GraphicColor() {
    return {FindComponentOf<T>(), PropertyOf<T, engine::Color>([](const T& g) { return g.color; },
                                                               [](T& g, const engine::Color& c) { g.color = c; })};
}

void BindInterface(SceneBindings& b) {
    using engine::RectTransform;
    using engine::Vector2;
    b.rect.find = FindComponentOf<RectTransform>();
    b.rect.anchoredPosition = PropertyOf<RectTransform, Vector2>(
        [](const RectTransform& r) { return r.anchoredPosition(); },
        [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); });
    b.rect.localRotation = PropertyOf<RectTransform, engine::Quaternion>(
        [](const RectTransform& r) { return r.localRotation(); },
        [](RectTransform& r, const engine::Quaternion& q) { r.SetLocalRotation(q); });
    // Written out by hand because the read and the write use different parts of the rect. Both
    // cast without a check, so they must be given a RectTransform, such as the one rect.find
    // returns.
    b.rect.size = {[](const engine::Component& c) { return static_cast<const RectTransform&>(c).rect().size(); },
                   [](engine::Component& c, const Vector2& v) {
                       auto& r = static_cast<RectTransform&>(c);
                       // Sets the final size whatever the anchors are. Under a parent 1000 wide
                       // with anchors at 0 and 1, a width of 300 needs a size delta of -700, which
                       // this call works out.
                       r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, v.x);
                       r.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, v.y);
                   }};
    b.rect.anchorMin = PropertyOf<RectTransform, Vector2>([](const RectTransform& r) { return r.anchorMin(); },
                                                          [](RectTransform& r, const Vector2& v) { r.SetAnchorMin(v); });
    b.rect.anchorMax = PropertyOf<RectTransform, Vector2>([](const RectTransform& r) { return r.anchorMax(); },
                                                          [](RectTransform& r, const Vector2& v) { r.SetAnchorMax(v); });
    b.image = GraphicColor<engine::Image>();
    b.text = GraphicColor<engine::Text>();
    b.canvas.find = FindComponentOf<engine::Canvas>();
    b.canvas.pixelSize = [](const engine::Component& c) { return static_cast<const engine::Canvas&>(c).pixelSize(); };
    // A desktop screen: the interface's screen size, all of it safe.
    b.screen = [] {
        ScreenState s;
        // Looked up on each call, so the result follows a resized window and a runtime that starts
        // later. Without a runtime or an interface system the default screen size is used.
        const engine::Runtime* rt = engine::Runtime::Current();
        const engine::UiSystem* ui = rt ? rt->GetSystem<engine::UiSystem>() : nullptr;
        s.resolution = ui ? ui->screenSize() : engine::UiSystem::kDefaultScreen;
        // The comparison is strict: 1920x1080 is LandscapeLeft, while a square screen counts as
        // Portrait.
        s.orientation = s.resolution.x > s.resolution.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
        s.safeArea = {engine::Vector2(0), s.resolution};
        return s;
    };
}

// The engine's own components, for the kinds whose modules the library links.
SceneBindings EngineBindings() {
    SceneBindings b;
    BindInterface(b);
    // Reads the physics setting at each call instead of storing it, so later changes to gravity
    // are seen.
    b.gravity = [] { return engine::Physics::gravity(); };
    b.constantForce.find = FindComponentOf<engine::ConstantForce>();
    b.constantForce.relativeForce = PropertyOf<engine::ConstantForce, engine::Vector3>(
        [](const engine::ConstantForce& f) { return f.relativeForce; },
        [](engine::ConstantForce& f, const engine::Vector3& v) { f.relativeForce = v; });

    b.light.find = FindComponentOf<engine::Light>();
    b.light.color = PropertyOf<engine::Light, engine::Color>([](const engine::Light& l) { return l.color; },
                                                             [](engine::Light& l, const engine::Color& c) { l.color = c; });
    b.light.intensity = PropertyOf<engine::Light, float>([](const engine::Light& l) { return l.intensity; },
                                                         [](engine::Light& l, const float& v) { l.intensity = v; });
    b.light.range = PropertyOf<engine::Light, float>([](const engine::Light& l) { return l.range; },
                                                     [](engine::Light& l, const float& v) { l.range = v; });

    // The renderer's own material instance, made on first write as the renderer makes it.
    b.meshRenderer.find = FindComponentOf<engine::MeshRenderer>();
    b.meshRenderer.color = PropertyOf<engine::MeshRenderer, engine::Color>(
        [](const engine::MeshRenderer& r) { return r.DrawColor(); },
        [](engine::MeshRenderer& r, const engine::Color& c) {
            // Without a material there is nothing to colour, and the write is silently dropped.
            // The read above uses DrawColor and does not call material().
            if (engine::Material* m = r.material()) m->color = c;
        });
    return b;
}
}  // namespace

SceneBindings& Bindings() {
    // C++ makes the first construction thread-safe, but later reads and changes of the table have
    // no lock.
    static SceneBindings bindings = EngineBindings();
    return bindings;
}

// Returns null for an empty finder as well as for a null object, so callers need to check only the
// result.
engine::Component* Find(const ComponentFinder& finder, const engine::GameObject* go) {
    return finder && go ? finder(*go) : nullptr;
}

engine::Vector3 WorldGravity() {
    const auto& gravity = Bindings().gravity;
    // With no gravity function bound, this falls back to 9.81 downwards along y.
    return gravity ? gravity() : engine::Vector3(0.0f, -9.81f, 0.0f);
}

ScreenState CurrentScreen() {
    const auto& screen = Bindings().screen;
    // With no screen function bound, callers get a default-constructed state, not the desktop
    // values set above.
    return screen ? screen() : ScreenState{};
}

}  // namespace TolvaneLibrary::Core
