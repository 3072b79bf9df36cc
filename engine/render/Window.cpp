/*
 * Opens an SDL window with an OpenGL 3.3 core context, turns its events into callbacks and paces
 * the frames. Create must succeed before anything else is called; after that a loop alternates
 * PollEvents, drawing and Present. PauseTracker folds focus and minimise events into single pause
 * or resume changes, and FrameLimiter makes Present wait out the rest of each frame period.
 */
#include "engine/render/Window.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <GL/glew.h>
#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

// Compares the state before an event with the state after it, so several events that leave it the
// same are reported once.
PauseTracker::Change PauseTracker::Update(bool wasPaused) const {
    if (wasPaused == Paused()) return Change::None;
    return Paused() ? Change::Pause : Change::Resume;
}

PauseTracker::Change PauseTracker::FocusChanged(bool now) {
    // Has to be read before the field changes, or Update would see no difference.
    const bool was = Paused();
    focused = now;
    return Update(was);
}

PauseTracker::Change PauseTracker::MinimisedChanged(bool now) {
    const bool was = Paused();
    minimised = now;
    // Restoring a minimised window gives it focus back; SDL does not always report that separately.
    if (!now) focused = true;
    return Update(was);
}

// Zero or less turns the limit off.
void FrameLimiter::SetTargetFrameRate(int r) { rate = r; }

// At 50 frames a second the period is 0.02: a frame begun at 10.000 and checked at 10.005 waits
// 0.015. A late frame waits 0, as does a negative start time.
double FrameLimiter::WaitTime(double frameStart, double now) const {
    if (rate <= 0 || frameStart < 0) return 0;
    const double period = 1.0 / rate;
    return std::max(0.0, frameStart + period - now);
}

namespace {
// A steady clock, so changes to the system time cannot stretch or cut a wait.
double NowSeconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}
}  // namespace

void FrameLimiter::Wait() {
    double wait = WaitTime(lastEnd, NowSeconds());
    if (wait > 0) {
        const double target = NowSeconds() + wait;
        // Sleep most of it, then spin the last millisecond: sleeps overshoot.
        if (wait > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(wait - 0.001));
        while (NowSeconds() < target) std::this_thread::yield();
    }
    // The next period counts from here even after a late frame, so lost time is not made up by a
    // burst of short frames.
    lastEnd = NowSeconds();
}

// On failure it returns null and sets `error`. Once the Window object exists, its destructor
// cleans up whatever was created so far.
std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for a window: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Created before the SDL window, so that each early return below also balances
    // SDL_InitSubSystem.
    auto win = std::unique_ptr<Window>(new Window());
    win->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(options.width, 1), std::max(options.height, 1), flags);
    if (win->window == nullptr) {
        error = std::string("the window could not be created: ") + SDL_GetError();
        return nullptr;
    }
    win->context = SDL_GL_CreateContext(win->window);
    if (win->context == nullptr) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(win->window, win->context);
    SDL_GL_SetSwapInterval(0);  // the frame limiter paces frames, not the display
    // Makes GLEW load functions by address even where a core profile does not list the extension
    // the old way.
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // GLEW reports "no GLX display" on EGL platforms although every function loaded.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        error = std::string("OpenGL functions could not be loaded: ") +
                reinterpret_cast<const char*>(glewGetErrorString(glew));
        return nullptr;
    }
    // glewInit can leave an error behind on a core profile; draining it keeps later glGetError
    // checks from blaming the wrong call.
    while (glGetError() != GL_NO_ERROR) {
    }
    win->limiter.SetTargetFrameRate(options.targetFrameRate);
    Log::Info(std::string("Window ") + std::to_string(win->Width()) + "x" + std::to_string(win->Height()) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return win;
}

Window::~Window() {
    // The context goes before the window it was made for. Either may be null when Create stopped
    // halfway.
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Drains the whole queue. onEvent sees each event first, whichever window it belongs to; false is
// returned once quitting was requested.
bool Window::PollEvents(const WindowCallbacks& cb) {
    SDL_Event e;
    auto report = [&](PauseTracker::Change change) {
        if (change != PauseTracker::Change::None && cb.onPause) cb.onPause(change == PauseTracker::Change::Pause);
    };
    while (SDL_PollEvent(&e) != 0) {
        if (cb.onEvent) cb.onEvent(e);
        if (e.type == SDL_QUIT) {
            quit = true;
            if (cb.onQuit) cb.onQuit();
            continue;
        }
        // Window events for other SDL windows must not pause, resize or close this one.
        if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window)) continue;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (cb.onFocus) cb.onFocus(false);
                // onFocus runs before any onPause caused by the same event.
                report(pause.FocusChanged(false));
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (cb.onFocus) cb.onFocus(true);
                report(pause.FocusChanged(true));
                break;
            case SDL_WINDOWEVENT_MINIMIZED: report(pause.MinimisedChanged(true)); break;
            case SDL_WINDOWEVENT_RESTORED:
            // A window can leave the minimised state straight to maximised, so both events count
            // as restoring.
            case SDL_WINDOWEVENT_MAXIMIZED: report(pause.MinimisedChanged(false)); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Passes the drawable size in pixels instead of the event's numbers, which are in
                // window units.
                if (cb.onResize) cb.onResize(Width(), Height());
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                if (cb.onQuit) cb.onQuit();
                break;
            default: break;
        }
    }
    return !quit;
}

// Swaps first and waits afterwards, so a finished picture is not held back by the limiter.
void Window::Present() {
    SDL_GL_SwapWindow(window);
    limiter.Wait();
}

// Drawable pixels can exceed the window size on high-DPI displays: 800 units at double scale are
// 1600 pixels.
int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    // Falls back to 60 when the display is unknown, the query fails or the rate is reported as 0.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

ScreenOrientation Window::Orientation() const {
    // A square window counts as landscape.
    return Width() >= Height() ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
}

UiRect Window::SafeArea() const {
    return {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
}

// Uses the desktop's own resolution, so the display mode is not switched; 0 returns to a normal
// window.
void Window::SetFullscreen(bool on) { SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

}  // namespace engine
