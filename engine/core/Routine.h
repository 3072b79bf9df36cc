#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class MonoBehaviour;
class Runtime;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Condition, Routine };

struct RoutineState;

// What StartCoroutine gives back: tests running, and stops through the owner or the scheduler. The
// scheduler reuses a finished routine's state; a handle to an earlier routine of it tests absent.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::weak_ptr<RoutineState> s, uint32_t generation) : state(std::move(s)), generation(generation) {}
    bool IsRunning() const;
    explicit operator bool() const { return Lock() != nullptr; }
    std::shared_ptr<RoutineState> Lock() const;
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.Lock() == b.Lock(); }

private:
    std::weak_ptr<RoutineState> state;
    uint32_t generation = 0;
};

// Book-keeping of one running routine, pooled by the scheduler. What every pass reads comes first.
struct RoutineState {
    std::coroutine_handle<> handle;
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    bool sweepQueued = false;
    int suspendedFrame = 0;
    uint32_t waitSerial = 0;  // bumped at every wait: queued entries of older waits are stale
    uint32_t slot = 0;
    uint32_t generation = 0;  // bumped when the state is reused
    uint64_t order = 0;       // start order; ready routines resume in it
    uint64_t suspendedPass = 0;
    double resumeAt = 0;
    Handle<Object> owner;
    MonoBehaviour* ownerPtr = nullptr;
    std::function<bool()> condition;
    bool conditionWhile = false;  // true: wait while the condition holds
    RoutineHandle child;
    RoutineHandle parent;
};

inline std::shared_ptr<RoutineState> RoutineHandle::Lock() const {
    auto s = state.lock();
    return s && s->generation == generation ? s : nullptr;
}

inline bool RoutineHandle::IsRunning() const {
    const auto s = Lock();
    return s && !s->done && !s->stopRequested;
}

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
        // Frames come from a pool: delayed calls and tweens start routines all the time.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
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

// Runs every routine of a Runtime in the frame's phases. Each wait queues its routine where the
// pass that ends it looks: timers by due time for waits of seconds, lists for the others, so a pass
// touches only the routines whose wait may be over. States, queues and coroutine frames are reused.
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

    size_t Count() const { return live; }
    uint64_t Pass() const { return pass; }

    // A suspending routine's wait (its fields set) goes to the queue of its kind.
    void Enqueue(RoutineState& s);
    // Finished or stopped: freed at the next sweep.
    void NoteEnded(RoutineState& s);
    RoutineHandle HandleOf(const RoutineState& s) const { return RoutineHandle(states[s.slot], s.generation); }

private:
    struct Waiting {
        uint64_t order;
        uint32_t slot;
        uint32_t serial;
    };
    struct Timer {
        double due;
        Waiting waiting;
    };
    struct Earlier {
        bool operator()(const Waiting& a, const Waiting& b) const { return a.order < b.order; }
    };
    struct Later {  // a min-heap by due time; the batch of a pass is put in start order after
        bool operator()(const Timer& a, const Timer& b) const { return a.due > b.due; }
    };
    RoutineState* Waiter(const Waiting& w) const;
    void Queue(const Waiting& w, const RoutineState& s);
    void PushTimer(std::vector<Timer>& heap, const Timer& t);
    void PopDue(std::vector<Timer>& heap, double now, std::vector<Waiting>& out);
    // Resumes the waiters of a step-bound list (fixed step, end of frame) queued before this pass.
    void RunListPass(std::vector<Waiting>& list);
    void Resume(RoutineState& s);
    void Free(RoutineState& s);

    std::vector<std::shared_ptr<RoutineState>> states;  // by slot; handles hold weak references
    std::vector<RoutineState*> byslot;                  // the same, one hop less for the passes
    std::vector<uint32_t> freeStates;
    std::vector<Waiting> nextFrame, fixedStep, endOfFrame;
    std::vector<Waiting> polled;                     // conditions and routines awaited
    std::vector<Timer> gameTimers, realTimers;       // heaps by due time
    std::vector<Waiting> scratch;                    // a pass's batch, reused
    std::vector<uint32_t> ended;
    // The routine the frame pass resumes, and where its next wait for a frame goes in the batch.
    RoutineState* resumedInPlace = nullptr;
    Waiting* inPlace = nullptr;
    uint64_t pass = 1;
    uint64_t nextOrder = 0;
    size_t live = 0;
};

}  // namespace engine
