#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/servers/input/Joystick.h"

namespace engine {

enum class PointerPhase : uint8_t { Down, Up, Click, Move };

// A press, release, click or move of the mouse (pointer -1; it moves unpressed too) or a finger
// (0, 1, ...), in window pixels (origin top-left, y down).
struct PointerEvent {
    PointerPhase phase;
    int pointerId;
    Vector2 position;
};

// Mouse, touch, keys and gamepad. The app hands over each SDL event; what arrived since the last
// Sample() becomes the frame's input when the frame samples it.
class InputServer {
public:
    static constexpr int kMousePointer = -1;

    InputServer();
    ~InputServer();
    InputServer(const InputServer&) = delete;
    InputServer& operator=(const InputServer&) = delete;

    static InputServer* Current();  // the newest one that still lives

    void HandleEvent(const SDL_Event& event);

    // What HandleEvent feeds; tests may call them directly.
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    void KeyDown(SDL_Scancode key);
    void KeyUp(SDL_Scancode key);
    void GamepadStick(Vector2 axes);  // y up, -1..1
    void FocusLost();                  // lets go of every key, pointer and stick
    void SetScreenSize(int width, int height);

    // Start of the frame: publishes the pointer events and refreshes the joystick.
    void Sample();

    const std::vector<PointerEvent>& PointerEvents() const { return frameEvents; }
    bool AnyPointerHeld() const { return !held.empty(); }
    Vector2 PointerPosition() const { return lastPosition; }
    bool IsKeyHeld(SDL_Scancode key) const { return keysHeld.count(key) > 0; }
    bool WasKeyPressed(SDL_Scancode key) const { return frameKeys.count(key) > 0; }

    // The interface took this press: the joystick lets it go.
    void ClaimPointer(int pointerId);

    Joystick& joystick() { return stick; }
    const Joystick& joystick() const { return stick; }

    float clickSlop = 10;  // pixels a press may move and still be a click

private:
    int FingerPointer(SDL_FingerID finger, bool create);
    Vector2 FingerPosition(float x, float y) const;
    void RefreshKeys();
    void OpenController(int deviceIndex);

    Joystick stick;
    std::vector<PointerEvent> pending, frameEvents;
    std::map<int, Vector2> held;  // pointer -> where it went down
    std::map<SDL_FingerID, int> fingers;
    std::set<SDL_Scancode> keysHeld, pendingKeys, frameKeys;
    int joystickPointer = -2;  // none
    Vector2 lastPosition{0};
    Vector2 stickRaw{0};
    int screenWidth = 1280, screenHeight = 720;
    struct ControllerCloser {
        void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
    };
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> controllers;
};

}  // namespace engine
