#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace TolvaneLibrary::Core {

// The library reaches the components it animates or drives (interface rectangles, images, texts,
// renderers, lights, constant forces, the screen) through bindings: a finder that returns the object's
// component of that kind and accessors of its values. Bindings() starts bound to the engine's own
// components; tests put stand-ins in place. An empty binding finds nothing (there is no engine sprite
// renderer yet, so that one starts empty).
using ComponentFinder = std::function<engine::Component*(const engine::GameObject&)>;

template <class V>
struct ComponentProperty {
    std::function<V(const engine::Component&)> get;
    std::function<void(engine::Component&, const V&)> set;
    bool Bound() const { return get && set; }
};

struct RectBinding {
    ComponentFinder find;
    ComponentProperty<engine::Vector2> anchoredPosition;
    ComponentProperty<engine::Quaternion> localRotation;  // the object's transform when left empty
    ComponentProperty<engine::Vector2> size;
    ComponentProperty<engine::Vector2> anchorMin;
    ComponentProperty<engine::Vector2> anchorMax;
};

struct ColorBinding {
    ComponentFinder find;
    ComponentProperty<engine::Color> color;
};

struct LightBinding {
    ComponentFinder find;
    ComponentProperty<engine::Color> color;
    ComponentProperty<float> intensity;
    ComponentProperty<float> range;
};

struct ConstantForceBinding {
    ComponentFinder find;
    ComponentProperty<engine::Vector3> relativeForce;
};

struct CanvasBinding {
    ComponentFinder find;
    std::function<engine::Vector2(const engine::Component&)> pixelSize;
};

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct SafeArea {
    engine::Vector2 position{0};
    engine::Vector2 size{0};
};

struct ScreenState {
    bool mobilePlatform = false;
    ScreenOrientation orientation = ScreenOrientation::Unknown;
    engine::Vector2 resolution{0};
    SafeArea safeArea;
};

struct SceneBindings {
    RectBinding rect;
    ColorBinding image;
    ColorBinding spriteRenderer;
    ColorBinding text;
    ColorBinding meshRenderer;  // the renderer's own material instance
    LightBinding light;
    ConstantForceBinding constantForce;
    CanvasBinding canvas;
    std::function<engine::Vector3()> gravity;  // the physics world's; (0, -9.81, 0) when empty
    std::function<ScreenState()> screen;       // a zero-sized desktop screen when empty
};

// The process-wide bindings.
SceneBindings& Bindings();

// Finder of the first component of type T on an object.
template <class T>
ComponentFinder FindComponentOf() {
    return [](const engine::GameObject& go) -> engine::Component* { return go.GetComponent<T>(); };
}

// Accessors of a value of component type T from two callables on T.
template <class T, class V, class Get, class Set>
ComponentProperty<V> PropertyOf(Get get, Set set) {
    return {[get](const engine::Component& c) -> V { return get(static_cast<const T&>(c)); },
            [set](engine::Component& c, const V& v) { set(static_cast<T&>(c), v); }};
}

// Helpers the library's components share.
engine::Component* Find(const ComponentFinder& finder, const engine::GameObject* go);
engine::Vector3 WorldGravity();
ScreenState CurrentScreen();

}  // namespace TolvaneLibrary::Core
