/*
 * Reads a script of timed actions, one JSON object per line, and plays it back as if a player had
 * acted. LoadInputScript and ParseInputScript turn the lines into events and refuse the whole
 * script at the first bad one. In the game, OnInput runs once a frame: it releases the keys of the
 * last frame, starts the events that are due in file order, and then steers the current walk. A
 * line with "within" can hold back the lines after it. The walk, its queue and the pressed keys
 * are pointers into the event list, which must therefore stay unchanged during play.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/scene/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiSdlInput.h"
#include "engine/ui/UiSystem.h"

namespace scrapbot {
namespace {

using Json = nlohmann::json;

// A new name here also needs a branch in ParseLine, since its last else treats whatever is left as
// "key".
constexpr const char* kActions[] = {"joystick", "tap", "key", "walkTo", "waitFor", "waitGone"};
// Above the mouse (0) and below every touch (1 and up), so a scripted tap never takes over a real pointer.
constexpr int kScriptPointer = -1;

bool IsWalk(const ScriptEvent& e) {
    return e.kind == ScriptEvent::Kind::WalkToObject || e.kind == ScriptEvent::Kind::WalkToPoint;
}

// Words the warning for a hold that ran out. The default covers just the walks, as the caller
// leaves out taps and other actions do not hold.
std::string Unmet(const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::Kind::WaitFor: return "waitFor \"" + e.name + "\": not active";
        case ScriptEvent::Kind::WaitGone: return "waitGone \"" + e.name + "\": still active";
        default: return "walkTo: not arrived";
    }
}

bool IsAction(const std::string& key) {
    return std::find_if(std::begin(kActions), std::end(kActions), [&](const char* a) { return key == a; }) !=
           std::end(kActions);
}

// Accepts exactly two numbers. What they mean, stick axes, screen point or ground position, is up
// to the action.
std::optional<engine::Vector2> Pair(const Json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
    return engine::Vector2{j[0].get<float>(), j[1].get<float>()};
}

// One line into `e`; the reason without the line prefix on failure.
std::string ParseLine(const std::string& text, ScriptEvent& e) {
    Json j;
    // The more specific exception has to be caught first, or the general handler would take it.
    try {
        j = Json::parse(text);
    } catch (const Json::out_of_range&) {
        // JSON has no NaN or infinity: a number too large for a double is the only way to write one.
        return "a number is not finite";
    } catch (const Json::exception& e) {
        const std::string what = e.what();
        // Cuts off the library's tag: "[json.exception.parse_error.101] parse error at ..."
        // becomes "parse error at ...".
        return "not valid JSON (" + what.substr(what.find(']') + 2) + ")";
    }
    if (!j.is_object()) return "expected an object with \"t\" and one action";
    // Points at the key inside j, so it stays good only while j keeps that member.
    const std::string* action = nullptr;
    for (const auto& [key, value] : j.items()) {
        // These two belong to the line itself and do not count as its action.
        if (key == "t" || key == "within") continue;
        // Refused rather than ignored, so that a misspelt member does not change the script's
        // meaning unnoticed.
        if (!IsAction(key)) return "unknown member \"" + key + "\"";
        // The members come in alphabetical order, not in the order of the text: a line with "tap"
        // before "key" is told that "tap" is the second action.
        if (action) return "a second action \"" + key + "\" (after \"" + *action + "\"); one action per line";
        action = &key;
    }
    if (!j.contains("t")) return "no \"t\"";
    if (!j["t"].is_number()) return "\"t\" must be a number (seconds of game time)";
    e.t = j["t"].get<double>();
    if (!action) return "no action: expected \"joystick\", \"tap\", \"key\", \"walkTo\", \"waitFor\" or \"waitGone\"";
    // Must be above 0 when given, because the code after this reads a value of 0 or less as no
    // "within" at all.
    if (j.contains("within")) {
        if (!j["within"].is_number() || !(j["within"].get<double>() > 0))
            return "\"within\" must be a number of seconds above 0";
        e.within = j["within"].get<double>();
    }
    const Json& v = j[*action];
    if (*action == "joystick") {
        const auto axes = Pair(v);
        if (!axes) return "\"joystick\" must be [horizontal, vertical]";
        e.kind = ScriptEvent::Kind::Joystick;
        // Limits each axis first and then the length, as a real stick cannot go past its rim. [1,
        // 1] has length 1.41 and becomes about [0.71, 0.71]; [3, 0] becomes [1, 0]; [0.5, 0]
        // stays.
        e.axes = glm::clamp(*axes, engine::Vector2{-1}, engine::Vector2{1});
        if (const float len = glm::length(e.axes); len > 1) e.axes /= len;
    } else if (*action == "tap") {
        if (v.is_string()) {
            e.kind = ScriptEvent::Kind::TapWidget;
            e.name = v.get<std::string>();
            if (e.name.empty()) return "\"tap\" names no widget";
        } else if (const auto p = Pair(v)) {
            e.kind = ScriptEvent::Kind::TapPoint;
            // Kept in script coordinates here; Apply scales them to the real screen.
            e.axes = *p;
        } else {
            return "\"tap\" must be a widget name or path, or [x, y] on the 540x960 screen";
        }
    } else if (*action == "walkTo") {
        if (v.is_string() && !v.get<std::string>().empty()) {
            e.kind = ScriptEvent::Kind::WalkToObject;
            e.name = v.get<std::string>();
        } else if (const auto p = Pair(v)) {
            e.kind = ScriptEvent::Kind::WalkToPoint;
            // The second number is the world's z although it is stored in y. Walk turns it back.
            e.axes = *p;
        } else {
            return "\"walkTo\" must be an object's name or [x, z] in the world";
        }
    } else if (*action == "waitFor" || *action == "waitGone") {
        if (!v.is_string() || v.get<std::string>().empty()) return "\"" + *action + "\" must be an object's name or path";
        // Without a limit, a wait for something that never happens would block the rest of the
        // script.
        if (e.within <= 0) return "\"" + *action + "\" needs \"within\", the longest it waits in seconds";
        e.kind = *action == "waitFor" ? ScriptEvent::Kind::WaitFor : ScriptEvent::Kind::WaitGone;
        e.name = v.get<std::string>();
    } else {
        if (!v.is_string()) return "\"key\" must be an SDL key name";
        e.kind = ScriptEvent::Kind::Key;
        e.name = v.get<std::string>();
        // The event needs both codes: one for the key's position, one for its symbol. Only an
        // unknown scancode makes the name invalid.
        e.scancode = SDL_GetScancodeFromName(e.name.c_str());
        e.keycode = SDL_GetKeyFromName(e.name.c_str());
        if (e.scancode == SDL_SCANCODE_UNKNOWN) return "unknown key name \"" + e.name + "\"";
    }
    // These actions happen at once and have nothing to wait for, so a "within" on them is taken as
    // a mistake.
    if (e.within > 0 && (e.kind == ScriptEvent::Kind::Joystick || e.kind == ScriptEvent::Kind::Key ||
                         e.kind == ScriptEvent::Kind::TapPoint))
        return "\"within\" goes with a tap by name, a walk or a wait";
    return {};
}

// Root canvases in the order a press meets them: overlays before world-space ones, higher sorting
// order first, and among equals the later one (drawn on top).
std::vector<engine::Canvas*> CanvasesTopFirst(const engine::Runtime& rt) {
    std::vector<engine::Canvas*> out;
    for (engine::Canvas* c : rt.FindObjectsOfType<engine::Canvas>(true))
        if (c->IsRoot()) out.push_back(c);
    // The reversal puts later canvases first, and the stable sort keeps that order among equals.
    // Overlays A, B and C with orders 0, 0 and 5 and a world canvas W come out as C, B, A, W.
    std::reverse(out.begin(), out.end());
    std::stable_sort(out.begin(), out.end(), [](const engine::Canvas* a, const engine::Canvas* b) {
        const bool aWorld = a->renderMode == engine::CanvasRenderMode::WorldSpace;
        const bool bWorld = b->renderMode == engine::CanvasRenderMode::WorldSpace;
        if (aWorld != bWorld) return bWorld;
        return a->sortingOrder > b->sortingOrder;
    });
    return out;
}

// Depth first in sibling order: the widget named `name` under `t`, the first active one when any.
void FindNamed(engine::Transform* t, std::string_view name, engine::GameObject*& active, engine::GameObject*& any) {
    // Starts with the children, so `t` itself is never a match. `any` keeps the first match in
    // whatever state, which lets the caller tell an inactive widget from a missing one.
    for (engine::Transform* c : t->Children()) {
        if (active) return;
        engine::GameObject* go = c->gameObject();
        // An object waiting to be destroyed is still in the tree but must not be found.
        if (go->name() == name && !go->IsDestroyPending()) {
            if (!any) any = go;
            // The rect is required because PressPoint uses it without a test.
            if (go->activeInHierarchy() && engine::RectOf(go)) active = go;
        }
        FindNamed(c, name, active, any);
    }
}

}  // namespace

// Keeps the events in file order with times that never go down. OnInput depends on that, as it
// looks only at the next event to see whether one is due.
std::optional<std::vector<ScriptEvent>> ParseInputScript(std::istream& in, const std::string& source,
                                                         std::string& error) {
    std::vector<ScriptEvent> events;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // getline leaves the carriage return of a file with Windows line ends.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const size_t first = text.find_first_not_of(" \t");
        // Blank lines and comments are skipped but still counted, so the line numbers in messages
        // match the file.
        if (first == std::string::npos || text[first] == '#') continue;
        ScriptEvent e;
        e.line = line;
        std::string reason = ParseLine(text, e);
        // Equal times are allowed; such events run in the order of their lines.
        if (reason.empty() && !events.empty() && e.t < events.back().t)
            reason = "\"t\" " + Json(e.t).dump() + " is earlier than the line before (" + Json(events.back().t).dump() +
                     ")";
        if (!reason.empty()) {
            error = source + ":" + std::to_string(line) + ": " + reason;
            return std::nullopt;
        }
        events.push_back(std::move(e));
    }
    return events;
}

// An unreadable file gives an error of its own, while an empty one is a valid script without
// events.
std::optional<std::vector<ScriptEvent>> LoadInputScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read the input script";
        return std::nullopt;
    }
    return ParseInputScript(in, file.string(), error);
}

// Keeps a reference to the runtime, which must outlive this system.
ScriptedInput::ScriptedInput(engine::Runtime& runtime, std::vector<ScriptEvent> list)
    : rt(runtime), events(std::move(list)) {}

void ScriptedInput::OnInput() {
    // A key pressed in one frame is let go at the start of the next, before new presses, so it is
    // down for one frame and can be pressed again right away.
    for (const ScriptEvent* e : keysDown) Key(*e, false);
    keysDown.clear();
    const engine::TimeState& time = rt.time();
    // The frame's time is a sum of single-precision steps: 50 frames of 0.02 fall short of 1.0 by
    // rounding dust, never by a meaningful part of a frame.
    const auto reached = [&](double elapsed, double goal) {
        // The slack grows with the goal but stops at a quarter of a frame. For a goal of 300 s it
        // is 0.00003 s; with steps of 0.02 s it never passes 0.005 s, so no event comes a whole
        // frame early.
        return elapsed + std::min(1e-7 * std::max(1.0, std::abs(goal)), 0.25 * time.deltaTime) >= goal;
    };
    // Several events can start in one frame. The loop stops at the first that is not due or still
    // holds.
    while (next < events.size()) {
        const ScriptEvent& e = events[next];
        // A negative heldSince means that no line is holding; otherwise it is the game time at
        // which the hold began.
        if (heldSince < 0) {
            // Script time is game time minus the time spent holding. If a line at 10 holds for 4
            // s, a line at 12 starts at game time 16, so the gaps between lines are kept.
            if (!reached(time.time - held, e.t)) break;
            // A walk holds once it is on the route; a tap before it presses.
            if (IsWalk(e) || e.within <= 0) Apply(e);
            if (e.within <= 0) {
                ++next;
                continue;
            }
            heldSince = time.time;
            // Due at once, so a condition that already holds costs no waiting.
            nextCheck = time.time;
        }
        // Searching the scene or the canvases every frame of a long hold costs more than the frame.
        bool met = false;
        if (reached(time.time, nextCheck)) {
            met = Met(e);
            nextCheck = time.time + kScriptHoldCheck;
        }
        // Between two checks met stays false, and the line goes on holding until its limit is
        // reached.
        if (!met && !reached(time.time - heldSince, e.within)) break;
        if (!met && e.kind != ScriptEvent::Kind::TapWidget)  // a tap that finds nothing says so itself
            engine::Log::Warning("input script line " + std::to_string(e.line) + ": " + Unmet(e) + " within " +
                                 Json(e.within).dump() + " s; going on");
        held += time.time - heldSince;
        heldSince = -1;
        // The tap is made after the hold whether or not the widget became ready. If it still
        // cannot be found, TapWidget logs that and skips it.
        if (e.kind == ScriptEvent::Kind::TapWidget) Apply(e);
        ++next;
    }
    // Comes after the events, so a walk started in this frame also steers in it, and a joystick
    // line has already cancelled an older one.
    Walk();
}

// Tells whether the line that holds may end. A walk counts as done once it is neither current nor
// queued, which is also the case when its object was missing and it was skipped.
bool ScriptedInput::Met(const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::Kind::WaitFor: return rt.Find(e.name) != nullptr;
        case ScriptEvent::Kind::WaitGone: return rt.Find(e.name) == nullptr;
        case ScriptEvent::Kind::TapWidget:
        {
            engine::GameObject* widget = FindWidget(e.name);
            return widget && PressPoint(widget, true);
        }
        case ScriptEvent::Kind::WalkToObject:
        case ScriptEvent::Kind::WalkToPoint: return !Walking(&e);
        default: return true;
    }
}

// Compares addresses, so two lines with the same goal remain two separate walks.
bool ScriptedInput::Walking(const ScriptEvent* e) const {
    return walk == e || std::find(route.begin(), route.end(), e) != route.end();
}

void ScriptedInput::Apply(const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::Kind::WalkToObject:
        case ScriptEvent::Kind::WalkToPoint:
            // A walk started during another waits its turn instead of replacing it.
            if (walk) route.push_back(&e);
            else walk = &e;
            break;
        case ScriptEvent::Kind::Joystick:
        {
            // A joystick line takes over the stick and drops the current walk and the queued ones;
            // otherwise Walk would overwrite the stick in the same frame.
            walk = nullptr;
            route.clear();
            engine::Joystick& stick = engine::InputSystem::Of(rt).server().joystick();
            // [0, 0] lets the stick go instead of holding it at its centre.
            if (e.axes == engine::Vector2{0}) stick.LetGo();
            else stick.Hold(e.axes);
            break;
        }
        case ScriptEvent::Kind::TapWidget: TapWidget(e); break;
        case ScriptEvent::Kind::WaitFor:
        case ScriptEvent::Kind::WaitGone: break;
        case ScriptEvent::Kind::TapPoint:
            // Scales from the script's 540x960 screen to the real one: on 1080x1920, [270, 480]
            // presses at (540, 960).
            if (const engine::UiSystem* ui = engine::UiSystem::Of(rt))
                Tap(e.axes * ui->screenSize() / kScriptReferenceScreen);
            break;
        case ScriptEvent::Kind::Key:
            Key(e, true);
            // Remembered so that the next OnInput sends the release.
            keysDown.push_back(&e);
            break;
    }
}

// Queues the press and the release together at one point, which makes a click without a drag. It
// goes straight to the interface and not through the input server, so a tap does not move the
// joystick.
void ScriptedInput::Tap(engine::Vector2 p) {
    engine::UiSystem* ui = engine::UiSystem::Of(rt);
    if (!ui) return;
    ui->QueuePointer({kScriptPointer, engine::UiPointerPhase::Down, p});
    ui->QueuePointer({kScriptPointer, engine::UiPointerPhase::Up, p});
}

// Returns only an active widget; `anyOut`, when given, receives the first match even if inactive.
// In a path the part before the first slash must be a root canvas: "Hud/Top/Shop" looks for
// "Top/Shop" under the canvas "Hud". A plain name is searched for at any depth.
engine::GameObject* ScriptedInput::FindWidget(std::string_view name, engine::GameObject** anyOut) const {
    const size_t slash = name.find('/');
    engine::GameObject* active = nullptr;
    engine::GameObject* any = nullptr;
    for (engine::Canvas* canvas : CanvasesTopFirst(rt)) {
        engine::Transform* root = canvas->transform();
        if (slash != std::string_view::npos) {
            if (root->gameObject()->name() != name.substr(0, slash)) continue;
            if (engine::Transform* t = root->Find(name.substr(slash + 1))) {
                if (!any) any = t->gameObject();
                if (t->gameObject()->activeInHierarchy() && engine::RectOf(t->gameObject())) active = t->gameObject();
            }
        } else {
            FindNamed(root, name, active, any);
        }
        // The topmost canvas with an active match wins, so the same name on a canvas below is not
        // considered.
        if (active) break;
    }
    if (anyOut) *anyOut = any;
    return active;
}

// Gives the widget's centre in pointer coordinates, or nothing if it has no point on the screen.
// With mustHit it also gives nothing until a press there would reach the widget.
std::optional<engine::Vector2> ScriptedInput::PressPoint(engine::GameObject* widget, bool mustHit) {
    engine::UiSystem* ui = engine::UiSystem::Of(rt);
    if (!ui) return std::nullopt;
    ui->RunLayout();  // layout groups place their children in the pass
    const engine::RectTransform* r = engine::RectOf(widget);
    engine::Vector2 up;
    if (!engine::LocalPointToScreenPoint(*r, r->rect().center(), up)) return std::nullopt;
    // The projected point counts y from the bottom while pointers count from the top: on a screen
    // 960 high, 900 becomes 60.
    const engine::Vector2 p{up.x, ui->screenSize().y - up.y};
    if (!mustHit) return p;
    // Ready once nothing covers it (a pop-up still on top, a fade) and it takes presses.
    const engine::GameObject* hit = ui->Raycast(p);
    // A hit on something beneath the widget in the tree, such as a button's label, counts as a hit
    // on the widget.
    if (!hit || !hit->transform()->IsChildOf(widget->transform())) return std::nullopt;
    // A widget without a Selectable has no such state and passes.
    if (const auto* s = widget->GetComponent<engine::Selectable>(); s && !s->IsInteractable()) return std::nullopt;
    return p;
}

// Presses the centre without asking what lies over it; waiting for a clear widget is done earlier,
// by Met during a hold. A tap that cannot be made is logged with its line and skipped, so the
// script goes on.
void ScriptedInput::TapWidget(const ScriptEvent& e) {
    engine::GameObject* any = nullptr;
    engine::GameObject* active = FindWidget(e.name, &any);
    const std::string where = "input script line " + std::to_string(e.line) + ": tap \"" + e.name + "\"";
    if (!active) {
        engine::Log::Warning(where + (any ? ": the widget is inactive; skipped" : ": no such widget; skipped"));
        return;
    }
    const auto p = PressPoint(active, false);
    if (!p) {
        engine::Log::Warning(where + ": the widget is not on the screen; skipped");
        return;
    }
    Tap(*p);
}

// Steers one frame of the current walk by holding the stick towards the goal in a straight line. A
// leg ends on arrival or when its object is missing, and the next one begins steering in the
// following frame.
void ScriptedInput::Walk() {
    if (!walk) return;
    const auto nextLeg = [this] {
        walk = nullptr;
        if (route.empty()) return;
        walk = route.front();
        route.pop_front();
    };
    engine::Joystick& stick = engine::InputSystem::Of(rt).server().joystick();
    const engine::GameObject* robot = rt.FindWithTag("Player");
    const engine::Camera* view = engine::Camera::main();
    engine::Vector3 goal{walk->axes.x, 0, walk->axes.y};
    if (walk->kind == ScriptEvent::Kind::WalkToObject) {
        // Looked up anew each frame, so a moving object is followed and one that disappears ends
        // the leg.
        const engine::GameObject* target = rt.Find(walk->name);
        if (!target) {
            engine::Log::Warning("input script line " + std::to_string(walk->line) + ": walkTo \"" + walk->name +
                                 "\": no such object; skipped");
            stick.LetGo();
            nextLeg();
            return;
        }
        goal = target->transform()->position();
    }
    // Without a player or a camera the leg is kept and tried again in the next frame.
    if (!robot || !view) return;
    engine::Vector3 to = goal - robot->transform()->position();
    // Only the distance along the ground counts, so an object high above the robot can still be
    // reached.
    to.y = 0;
    // Arrival is tested before the direction is normalised, since a length of zero has no
    // direction.
    if (glm::length(to) <= kScriptWalkReach) {
        stick.LetGo();
        nextLeg();
        return;
    }
    // The stick's up is the camera's forward along the ground.
    engine::Vector3 forward = view->transform()->forward();
    forward.y = 0;
    // A camera looking straight down has no forward along the ground, so the world's z axis stands
    // in.
    if (glm::length(forward) < 1e-4f) forward = {0, 0, 1};
    forward = glm::normalize(forward);
    // The forward turned a quarter to the right. With forward (0, 0, 1) it is (1, 0, 0), so a goal
    // along +x gives the stick (1, 0).
    const engine::Vector3 right{forward.z, 0, -forward.x};
    const engine::Vector3 dir = glm::normalize(to);
    stick.Hold(glm::normalize(engine::Vector2{glm::dot(dir, right), glm::dot(dir, forward)}));
}

// Builds the SDL event by hand and passes it to the input server and to the interface directly, so
// keys work without a window too.
void ScriptedInput::Key(const ScriptEvent& e, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = e.scancode;
    ev.key.keysym.sym = e.keycode;
    engine::InputSystem::Of(rt).server().HandleEvent(ev);
    if (engine::UiSystem* ui = engine::UiSystem::Of(rt)) engine::FeedSdlEvent(*ui, ev);
}

}  // namespace scrapbot
