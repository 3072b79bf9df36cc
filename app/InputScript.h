#pragma once
#include <SDL.h>

#include <deque>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace scrapbot {

// One timed line of an input script.
struct ScriptEvent {
    enum class Kind { Joystick, TapWidget, TapPoint, Key, WalkToObject, WalkToPoint, WaitFor, WaitGone };
    double t = 0;
    // Seconds the line may hold the script (0: it never holds): a tap until its widget can be pressed,
    // a walk until it arrives, a wait until its object is active (or, waitGone, no longer is).
    double within = 0;
    int line = 0;
    Kind kind = Kind::Joystick;
    engine::Vector2 axes{0};   // Joystick: clamped and shortened; TapPoint: reference-screen point;
                               // WalkToPoint: world x and z
    std::string name;          // TapWidget: name or canvas path; Key: the key's name; WalkToObject, WaitFor,
                               // WaitGone: the object's name or path
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    SDL_Keycode keycode = SDLK_UNKNOWN;
};

// The reference screen of tap points: portrait, origin top left, y down.
inline constexpr engine::Vector2 kScriptReferenceScreen{540, 960};
// A walk ends this close to its goal, on the ground plane.
inline constexpr float kScriptWalkReach = 1.0f;
// A hold tests its condition when it begins and then every this many seconds of game time.
inline constexpr double kScriptHoldCheck = 0.1;

// JSON Lines; `source` names the file in errors ("FILE:LINE: ..."). nullopt with the first error.
std::optional<std::vector<ScriptEvent>> ParseInputScript(std::istream& in, const std::string& source,
                                                         std::string& error);
std::optional<std::vector<ScriptEvent>> LoadInputScript(const std::filesystem::path& file, std::string& error);

// Plays a script into the frame: due events go to the joystick, the input server and the interface
// at the start of each frame, before either reads its input. Add it before the input systems.
class ScriptedInput final : public engine::System {
public:
    ScriptedInput(engine::Runtime& runtime, std::vector<ScriptEvent> events);

    void OnInput() override;
    size_t applied() const { return next; }

private:
    void Apply(const ScriptEvent& e);
    bool Met(const ScriptEvent& e);
    void Tap(engine::Vector2 windowPixel);
    void TapWidget(const ScriptEvent& e);
    // The first active widget of that name or path, top-most canvas first; `any` also an inactive one.
    engine::GameObject* FindWidget(std::string_view name, engine::GameObject** any = nullptr) const;
    // Its centre in window pixels (y down) when a press there meets it first, interactable.
    std::optional<engine::Vector2> PressPoint(engine::GameObject* widget, bool mustHit);
    bool Walking(const ScriptEvent* e) const;
    void Key(const ScriptEvent& e, bool down);
    void Walk();

    // The walk under way and the ones due after it: a route, each leg starting once the one before
    // has arrived. A joystick event ends the route.
    const ScriptEvent* walk = nullptr;
    std::deque<const ScriptEvent*> route;

    engine::Runtime& rt;
    std::vector<ScriptEvent> events;
    size_t next = 0;
    // Events[next] holds the script since this game time (negative: it holds nothing).
    double heldSince = -1;
    double nextCheck = 0;
    // Game time spent held: the script's clock, which `t` counts, runs this far behind the game's.
    double held = 0;
    std::vector<const ScriptEvent*> keysDown;  // pressed last frame, released this one
};

}  // namespace scrapbot
