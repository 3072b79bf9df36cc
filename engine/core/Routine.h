#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class MonoBehaviour;
class Runtime;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Condition, Routine };

// Book-keeping of one running routine; shared by the scheduler and the handles given out.
struct RoutineState {
    std::coroutine_handle<> handle;
    Handle<Object> owner;
    MonoBehaviour* ownerPtr = nullptr;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int suspendedFrame = 0;
    uint64_t suspendedPass = 0;
    std::function<bool()> condition;
    bool conditionWhile = false;  // true: wait while the condition holds
    std::shared_ptr<RoutineState> child;
    std::weak_ptr<RoutineState> parent;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
};

// What StartCoroutine gives back: tests running, and stops through the owner or the scheduler.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state(std::move(s)) {}
    bool IsRunning() const {
        auto s = state.lock();
        return s && !s->done && !s->stopRequested;
    }
    explicit operator bool() const { return !state.expired(); }
    std::shared_ptr<RoutineState> Lock() const { return state.lock(); }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return a.state.lock() == b.state.lock();
    }

private:
    std::weak_ptr<RoutineState> state;
};

// The coroutine type of routines: `Routine Blink() { co_await WaitForSeconds(1); ... }`.
class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(handle_type h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(handle_type h) : coro(h) {}
    Routine(Routine&& o) noexcept : coro(o.coro) { o.coro = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (coro) coro.destroy();
            coro = o.coro;
            o.coro = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (coro) coro.destroy();
    }

    handle_type Release() {
        auto h = coro;
        coro = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(coro); }

    // `co_await Child();` starts the child on the same component and waits for it to end.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    handle_type coro;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(handle_type h);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

namespace detail {
// Records the wait on the suspending routine's state.
void Suspend(RoutineState& s, WaitKind kind);
}

struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) { detail::Suspend(*h.promise().state, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time; resumes on the first frame whose time reaches the end.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h);
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h);
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) { detail::Suspend(*h.promise().state, WaitKind::FixedStep); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) { detail::Suspend(*h.promise().state, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h);
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h);
    void await_resume() const noexcept {}
};

// Waits for a routine started elsewhere (`co_await StartCoroutine(...)` style).
struct WaitForRoutine {
    RoutineHandle other;
    explicit WaitForRoutine(RoutineHandle h) : other(std::move(h)) {}
    bool await_ready() const noexcept { return !other.IsRunning(); }
    void await_suspend(Routine::handle_type h);
    void await_resume() const noexcept {}
};

// Runs every routine of a Runtime in the frame's phases.
class RoutineScheduler {
public:
    RoutineHandle Start(MonoBehaviour& owner, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopAllOf(const MonoBehaviour& owner);

    void RunFixedPass();
    void RunFramePass();      // next frame, seconds, real seconds, conditions, stopped children
    void RunEndOfFramePass();
    void Sweep();             // frees finished and stopped routines
    void Clear();

    size_t Count() const { return routines.size(); }
    uint64_t Pass() const { return pass; }

    // Book-keeping so passes with nothing to do cost nothing.
    void NoteWait(WaitKind kind) {
        if (kind == WaitKind::FixedStep) fixedWaiters = true;
        if (kind == WaitKind::EndOfFrame) endWaiters = true;
    }
    void NoteEnded() { needsSweep = true; }

private:
    void Resume(RoutineState& s);
    std::vector<std::shared_ptr<RoutineState>> routines;
    uint64_t pass = 1;
    bool fixedWaiters = false;
    bool endWaiters = false;
    bool needsSweep = false;
};

}  // namespace engine
