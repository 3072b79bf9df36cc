#pragma once
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

// What the app or input server feeds the interface: one pointer change in window pixels
// (origin at the top-left corner, y downwards).
enum class UiPointerPhase { Down, Move, Up, Scroll };
struct UiPointerInput {
    int pointerId = 0;
    UiPointerPhase phase = UiPointerPhase::Move;
    Vector2 position{0, 0};
    Vector2 scrollDelta{0, 0};  // wheel notches (Scroll), y up
};

// What handlers get. Positions are screen pixels with y upwards from the bottom-left corner, as game
// code expects. Object pointers are valid during the callback only.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    GameObject* pointerCurrentRaycast = nullptr;  // the widget under the pointer
    GameObject* pointerPress = nullptr;           // the object that took the press
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

enum class UiKey { Backspace, Enter, Escape };

// Text entry for the selected object (input fields).
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKey(UiKey key) = 0;
};

// Every enabled handler of kind I on one object, in component order.
template <class I>
std::vector<I*> HandlersOn(const GameObject* go) {
    std::vector<I*> out;
    if (!go || !go->activeInHierarchy() || go->IsDestroyPending()) return out;
    for (const auto& c : go->Components()) {
        auto* h = dynamic_cast<I*>(c.get());
        if (!h) continue;
        if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) continue;
        out.push_back(h);
    }
    return out;
}

// One handler call; a handler that throws is logged and the others still hear the event.
template <class I, class F>
void CallHandler(I& h, F& call) {
    try {
        call(h);
    } catch (const std::exception& e) {
        LogSubscriberException("pointer handler", &e);
    } catch (...) {
        LogSubscriberException("pointer handler", nullptr);
    }
}

// The first object from `go` upwards with a handler of kind I.
template <class I>
GameObject* EventHandlerOf(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<I>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

// Calls every handler of kind I on the first object upwards that has one; returns that object.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* target = EventHandlerOf<I>(go);
    if (target)
        for (I* h : HandlersOn<I>(target)) CallHandler(*h, call);
    return target;
}

template <class I, class F>
void Execute(GameObject* go, F&& call) {
    for (I* h : HandlersOn<I>(go)) CallHandler(*h, call);
}

}  // namespace engine
