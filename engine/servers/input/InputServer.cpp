/*
 * Translates SDL events into pointer events, key sets and joystick input. HandleEvent sorts each
 * event to a handler; the handlers update the held state at once but queue pointer events and key
 * presses until Sample publishes them for the frame. One pointer at a time steers the joystick,
 * and joystickPointer remembers which. Live instances register themselves in a list, from which
 * Current picks the newest.
 */
#include "engine/servers/input/InputServer.h"

#include <algorithm>

namespace engine {
namespace {

// Lies outside the ids in use: the mouse is -1 and fingers count up from 0. The header's initial
// value of joystickPointer has to stay equal to it.
constexpr int kNoPointer = -2;
// Live servers, newest last: any of them may go first without leaving a dangling current one.
std::vector<InputServer*>& Live() {
    static std::vector<InputServer*> live;
    return live;
}

// Sint16 reaches -32768, which divides to slightly below -1, hence the clamp.
float StickValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

InputServer::InputServer() { Live().push_back(this); }

InputServer::~InputServer() { std::erase(Live(), this); }

InputServer* InputServer::Current() { return Live().empty() ? nullptr : Live().back(); }

void InputServer::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch also arrives as synthetic mouse events; the finger events already count it.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerDown(kMousePointer, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerUp(kMousePointer, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                PointerMove(kMousePointer, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_FINGERDOWN:
            PointerDown(FingerPointer(e.tfinger.fingerId, true), FingerPosition(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            // A finger without an entry, such as one still down after FocusLost cleared the map,
            // is ignored until it touches again.
            if (const int id = FingerPointer(e.tfinger.fingerId, false); id != kNoPointer)
                PointerMove(id, FingerPosition(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (const int id = FingerPointer(e.tfinger.fingerId, false); id != kNoPointer) {
                PointerUp(id, FingerPosition(e.tfinger.x, e.tfinger.y));
                // Removed only after PointerUp has used the id; from here on the next finger may
                // take that number.
                fingers.erase(e.tfinger.fingerId);
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) KeyDown(e.key.keysym.scancode);
            break;
        case SDL_KEYUP: KeyUp(e.key.keysym.scancode); break;
        // SDL puts a device index in this event but an instance id in the removal event, which is
        // why OpenController looks up the instance id to use as the map key.
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            controllers.erase(e.cdevice.which);
            if (controllers.empty()) GamepadStick(Vector2{0});
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // Each event carries one axis, so stickRaw keeps the last value of the other one
                // and the pair is passed on together.
                stickRaw.x = StickValue(e.caxis.value);
                GamepadStick(stickRaw);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stickRaw.y = -StickValue(e.caxis.value);  // SDL's y grows downwards
                GamepadStick(stickRaw);
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FocusLost();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetScreenSize(e.window.data1, e.window.data2);
            break;
        default: break;
    }
}

void InputServer::OpenController(int deviceIndex) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // The map entry owns the handle. SDL counts repeated opens of one device, so resetting with
    // the same pointer closes the earlier reference and keeps the new one.
    controllers[id].reset(c);
}

// Gives a new finger the lowest free number. With fingers 0 and 1 down, lifting 0 means the next
// touch becomes 0 again, while 1 keeps its number.
int InputServer::FingerPointer(SDL_FingerID finger, bool create) {
    if (auto it = fingers.find(finger); it != fingers.end()) return it->second;
    if (!create) return kNoPointer;
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers[finger] = id;
    return id;
}

// SDL reports touches as fractions of the window: x = 0.5 on a width of 1280 becomes 640.
Vector2 InputServer::FingerPosition(float x, float y) const {
    return {x * static_cast<float>(screenWidth), y * static_cast<float>(screenHeight)};
}

// A second press of a pointer already held is dropped, so the point it went down at stays that of
// the first. The first pointer down while the joystick is free takes it; later ones only produce
// events.
void InputServer::PointerDown(int pointerId, Vector2 position) {
    if (held.count(pointerId)) return;
    held[pointerId] = position;
    lastPosition = position;
    pending.push_back({PointerPhase::Down, pointerId, position});
    if (joystickPointer == kNoPointer) {
        joystickPointer = pointerId;
        stick.BeginDrag(position);
    }
}

void InputServer::PointerMove(int pointerId, Vector2 position) {
    if (pointerId != kMousePointer && !held.count(pointerId)) return;
    lastPosition = position;
    pending.push_back({PointerPhase::Move, pointerId, position});
    if (pointerId == joystickPointer) stick.Drag(position);
}

// A click depends on the straight distance between press and release, not on the path between
// them. With a slop of 10, going from (100, 100) to (106, 108) is exactly 10 pixels and still
// clicks. Up is queued before Click, and a release without a known press does nothing.
void InputServer::PointerUp(int pointerId, Vector2 position) {
    auto it = held.find(pointerId);
    if (it == held.end()) return;
    const Vector2 down = it->second;
    held.erase(it);
    lastPosition = position;
    pending.push_back({PointerPhase::Up, pointerId, position});
    if (glm::length(position - down) <= clickSlop) pending.push_back({PointerPhase::Click, pointerId, position});
    if (pointerId == joystickPointer) {
        joystickPointer = kNoPointer;
        stick.EndDrag();
    }
}

// Only the drag ends. The pointer stays in held, so its Up and a possible Click still follow.
void InputServer::ClaimPointer(int pointerId) {
    if (pointerId != joystickPointer) return;
    joystickPointer = kNoPointer;
    stick.EndDrag();
}

void InputServer::KeyDown(SDL_Scancode key) {
    // Only a fresh press enters pendingKeys. KeyUp does not take it out, so a key tapped between
    // two samples is still seen by WasKeyPressed.
    if (keysHeld.insert(key).second) pendingKeys.insert(key);
    RefreshKeys();
}

void InputServer::KeyUp(SDL_Scancode key) {
    keysHeld.erase(key);
    RefreshKeys();
}

// Works the axes out from the full set of held keys, so letting go of A while Left is down keeps
// -1. Opposite keys cancel: A with D gives 1 - 1 = 0.
void InputServer::RefreshKeys() {
    const auto axis = [&](SDL_Scancode negA, SDL_Scancode negB, SDL_Scancode posA, SDL_Scancode posB) {
        const bool neg = IsKeyHeld(negA) || IsKeyHeld(negB);
        const bool pos = IsKeyHeld(posA) || IsKeyHeld(posB);
        return static_cast<float>(pos) - static_cast<float>(neg);
    };
    stick.SetKeyAxes({axis(SDL_SCANCODE_A, SDL_SCANCODE_LEFT, SDL_SCANCODE_D, SDL_SCANCODE_RIGHT),
                      axis(SDL_SCANCODE_S, SDL_SCANCODE_DOWN, SDL_SCANCODE_W, SDL_SCANCODE_UP)});
}

void InputServer::GamepadStick(Vector2 axes) { stick.SetStickAxes(axes); }

// The queued Up events carry the last position seen from any pointer, and no Click follows them,
// so losing focus does not complete a press.
void InputServer::FocusLost() {
    // A release that happens while we are not focused never reaches us; holding on would stick.
    for (const auto& [id, down] : held) pending.push_back({PointerPhase::Up, id, lastPosition});
    held.clear();
    fingers.clear();
    keysHeld.clear();
    joystickPointer = kNoPointer;
    stickRaw = Vector2{0};
    stick.Release();
}

void InputServer::SetScreenSize(int width, int height) {
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

void InputServer::Sample() {
    // After the swap pending holds the previous frame's events; without the clear they would be
    // published again. Swapping also reuses the storage of both vectors.
    frameEvents.swap(pending);
    pending.clear();
    frameKeys.swap(pendingKeys);
    pendingKeys.clear();
    // Picks up a handleRange changed since the last input.
    stick.Recompute();
}

}  // namespace engine
