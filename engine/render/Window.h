#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/UiDrawList.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "scrapbot";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;        // tests render without showing the window
    int targetFrameRate = 60;   // <= 0: no limit
};

enum class ScreenOrientation : uint8_t { Portrait, Landscape };

// What the window tells the game: the application pause (focus lost or minimised) and its end
// (restored and focused again), the wish to quit, size changes, and every raw event for input.
struct WindowCallbacks {
    std::function<void(bool paused)> onPause;
    std::function<void(bool focused)> onFocus;
    std::function<void()> onQuit;
    std::function<void(int width, int height)> onResize;
    std::function<void(const SDL_Event&)> onEvent;
};

// Turns focus and minimise changes into single pause/resume edges (losing focus and then minimising
// pauses once; only a window that is both shown and focused resumes).
class PauseTracker {
public:
    enum class Change : uint8_t { None, Pause, Resume };
    Change FocusChanged(bool focused);
    Change MinimisedChanged(bool minimised);
    bool Paused() const { return !focused || minimised; }

private:
    Change Update(bool wasPaused) const;
    bool focused = true;
    bool minimised = false;
};

// Sleeps out the rest of a frame so the loop runs at the target rate; never sleeps after a slow frame
// and does not try to catch up lost time.
class FrameLimiter {
public:
    explicit FrameLimiter(int targetFrameRate = 60) { SetTargetFrameRate(targetFrameRate); }
    void SetTargetFrameRate(int rate);
    int TargetFrameRate() const { return rate; }
    // Seconds to wait given the time (s) the previous frame ended and the time now; updates its state.
    double WaitTime(double frameStart, double now) const;
    void Wait();  // uses the high-resolution clock

private:
    int rate = 60;
    double lastEnd = -1;
};

// The SDL2 window with an OpenGL 3.3 core context (GLEW loaded), resizable, without vsync.
class Window {
public:
    // nullptr and a reason in `error` when no window can be made (no display, no GL 3.3).
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; returns false once quitting was asked for.
    bool PollEvents(const WindowCallbacks& callbacks);
    void Present();  // swaps buffers, then waits for the frame limiter

    int Width() const;   // drawable pixels
    int Height() const;
    int RefreshRate() const;  // whole Hz; 60 when the display does not say
    ScreenOrientation Orientation() const;
    UiRect SafeArea() const;  // the whole window
    bool Paused() const { return pause.Paused(); }
    bool QuitRequested() const { return quit; }
    void SetTargetFrameRate(int rate) { limiter.SetTargetFrameRate(rate); }
    int TargetFrameRate() const { return limiter.TargetFrameRate(); }
    void SetFullscreen(bool on);
    SDL_Window* Native() const { return window; }

private:
    Window() = default;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    PauseTracker pause;
    FrameLimiter limiter;
    bool quit = false;
};

}  // namespace engine
