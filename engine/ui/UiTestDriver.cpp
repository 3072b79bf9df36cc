/*
 * Turns slash-separated paths into scene objects and their centres into window pixels, then feeds
 * pointer events through the interface system's queue and drains it at once. Click and Drag are
 * built from Down, Move and Up, which share Send. No lookup is cached, so a widget created or
 * renamed between two calls is found afresh.
 */
#include "engine/ui/UiTestDriver.h"

#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"

namespace engine {

// "Canvas/Panel/Button" matches "Canvas" against parentless objects and hands "Panel/Button" to
// Transform::Find. If a root of that name lacks the child path, the search goes on to the next
// root with the same name.
GameObject* UiTestDriver::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (const auto& o : rt.Objects()) {
        if (o->IsDestroyPending() || o->transform()->parent() || o->name() != root) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

bool UiTestDriver::ScreenCenterOf(std::string_view path, Vector2& out) const {
    const GameObject* go = Find(path);
    const RectTransform* r = RectOf(go);
    ui.RunLayout();  // layout groups place their children in the pass
    Vector2 screenUp;
    if (!r || !LocalPointToScreenPoint(*r, r->rect().center(), screenUp)) return false;
    // Flips y to the window's downward axis: on a 1920 high screen, 1500 from the bottom becomes
    // 420 from the top.
    out = {screenUp.x, ui.screenSize().y - screenUp.y};
    return true;
}

void UiTestDriver::Send(UiPointerPhase phase, Vector2 p, int pointer) {
    ui.QueuePointer({pointer, phase, p});
    ui.ProcessQueuedInput();
}

void UiTestDriver::Down(Vector2 p, int pointer) { Send(UiPointerPhase::Down, p, pointer); }
void UiTestDriver::Move(Vector2 p, int pointer) { Send(UiPointerPhase::Move, p, pointer); }
void UiTestDriver::Up(Vector2 p, int pointer) { Send(UiPointerPhase::Up, p, pointer); }

void UiTestDriver::Drag(Vector2 from, Vector2 to, int steps, int pointer) {
    Down(from, pointer);
    // With 5 steps from x 0 to 100 the moves land on 20, 40, 60, 80 and 100, so the pointer is
    // already at the end before the release. Zero steps sends no move.
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointer);
    Up(to, pointer);
}

bool UiTestDriver::Click(std::string_view path) {
    GameObject* target = Find(path);
    Vector2 p;
    if (!target || !target->activeInHierarchy() || !ScreenCenterOf(path, p)) return false;
    // Taken before the press, since the click's handlers may change what lies under the point. The
    // press is sent whatever was hit, so a widget in front receives it even though the result is
    // false.
    GameObject* hit = ui.Raycast(p);
    Down(p);
    Up(p);
    return hit && (hit == target || hit->transform()->IsChildOf(target->transform()));
}

std::string UiTestDriver::TextOf(std::string_view path) const {
    // The object's own Text wins over one in its children, so a button's path can read its label.
    // A missing widget and an empty text give the same result.
    if (Text* t = Get<Text>(path)) return t->shownText();
    if (GameObject* go = Find(path))
        if (Text* t = go->GetComponentInChildren<Text>(true)) return t->shownText();
    return {};
}

float UiTestDriver::FillOf(std::string_view path) const {
    if (const Slider* s = Get<Slider>(path)) return s->normalizedValue();
    if (const Image* i = Get<Image>(path)) return i->fillAmount;
    return 0;
}

bool UiTestDriver::IsVisible(std::string_view path) const {
    const GameObject* go = Find(path);
    if (!go || !go->activeInHierarchy()) return false;
    const RectTransform* r = RectOf(go);
    if (!r || !r->rootCanvas()) return false;
    const GroupState g = GroupStateOf(go);
    if (g.alpha <= 0) return false;
    bool anyGraphic = false;
    for (const Graphic* gr : go->GetComponents<Graphic>()) {
        anyGraphic = true;
        if (gr->enabled() && gr->color.a * gr->tint.a > 0) return true;
    }
    // A container without graphics counts as visible; one whose graphics are all disabled or
    // transparent does not.
    return !anyGraphic;
}

}  // namespace engine
