/*
 * Runs coroutines cooperatively inside a frame's phases. Start binds a coroutine to a pooled
 * RoutineState and resumes it at once, up to its first wait; the awaiter stores what it waits for,
 * and Suspend queues an entry by kind of wait. A pass takes the entries that may be due, drops
 * stale ones through Waiter and resumes the rest in start order. Sweep later destroys the frames
 * of ended and stopped routines, skipping those still running. Awaiters reach the scheduler
 * through Runtime::Get(), so a Runtime must be current.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
// Float frame times summed in double drift by a few ulps; a wait counts as reached within this.
constexpr double kTimeEpsilon = 1e-5;

// Coroutine frames by size class. Routines of one function share a frame size, so a routine started
// again takes the frame an earlier one left. Sanitizer builds allocate each frame, to catch misuse.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KB are pooled
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* freeFrames[kFrameClasses] = {};

// Rounds up to whole classes: 100 bytes give class 2, a block of 128.
std::size_t FrameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (!kPoolFrames || c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = freeFrames[c]) {
        freeFrames[c] = f->next;
        return f;
    }
    // The whole class size is allocated, so the block can later serve any frame of its class.
    return ::operator new(c * kFrameClass);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (!kPoolFrames || c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}

namespace detail {
// The fields of the wait, such as resumeAt, must be set before this call, because Enqueue reads
// them. The two stamps let a pass tell a wait begun during it from an older one.
void Suspend(RoutineState& s, WaitKind kind) {
    Runtime& rt = Runtime::Get();
    s.wait = kind;
    s.suspendedFrame = rt.time().frameCount;
    s.suspendedPass = rt.routines().Pass();
    rt.routines().Enqueue(s);
}
}  // namespace detail

// Logs and returns, after which the coroutine goes on to its final suspend: a routine that threw
// ends like one that finished, and a parent awaiting it continues.
void Routine::promise_type::unhandled_exception() {
    std::string owner = state && state->owner ? state->ownerPtr->name() : std::string("?");
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Exception in routine on '" + owner + "': " + e.what());
    } catch (...) {
        Log::Error("Exception in routine on '" + owner + "'");
    }
}

// Resumes a parent that awaits this routine inline by handing back its handle, without waiting for
// the next pass. The parent must still be waiting on this very child and not be stopped. Waiters
// of WaitForRoutine have no parent link and are found by polling.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(handle_type h) noexcept {
    RoutineState* s = h.promise().state;
    if (!s) return std::noop_coroutine();
    s->done = true;
    if (Runtime* rt = Runtime::Current()) rt->routines().NoteEnded(*s);
    if (auto parent = s->parent.Lock()) {
        if (!parent->done && !parent->stopRequested && parent->wait == WaitKind::Routine &&
            parent->child.Lock().get() == s && !parent->running) {
            parent->wait = WaitKind::None;
            parent->child = {};
            return parent->handle;  // the waiting routine goes on in the same frame
        }
    }
    return std::noop_coroutine();
}

// Returning false lets the parent go on without suspending, as when the child already ended inside
// Start. The parent link is set only after Start returns, so a child that ends at once does not
// try to resume a parent that has not suspended yet.
bool Routine::ChildAwaiter::await_suspend(handle_type h) {
    RoutineState* self = h.promise().state;
    if (!self || !self->owner) return false;
    RoutineScheduler& routines = Runtime::Get().routines();
    RoutineHandle started = routines.Start(*self->ownerPtr, std::move(child));
    auto cs = started.Lock();
    if (!cs || cs->done) return false;
    cs->parent = routines.HandleOf(*self);
    self->child = std::move(started);
    detail::Suspend(*self, WaitKind::Routine);
    return true;
}

void WaitForSeconds::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    s.resumeAt = Runtime::Get().time().Now() + static_cast<double>(seconds);
    detail::Suspend(s, WaitKind::Seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    s.resumeAt = Runtime::Get().time().realtime + static_cast<double>(seconds);
    detail::Suspend(s, WaitKind::RealSeconds);
}

void WaitUntil::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    s.condition = std::move(condition);
    s.conditionWhile = false;
    detail::Suspend(s, WaitKind::Condition);
}

void WaitWhile::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    s.condition = std::move(condition);
    s.conditionWhile = true;
    detail::Suspend(s, WaitKind::Condition);
}

// Sets no parent link, so stopping this routine does not stop the one it waits for.
void WaitForRoutine::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    s.child = other;
    detail::Suspend(s, WaitKind::Routine);
}

// Runs the routine up to its first wait before returning, so the handle may already belong to a
// finished one. The state sits behind a shared_ptr, so s stays valid when the routine starts
// others and states grows.
RoutineHandle RoutineScheduler::Start(MonoBehaviour& owner, Routine routine) {
    if (!routine.Valid()) return {};
    uint32_t slot;
    if (!freeStates.empty()) {
        slot = freeStates.back();
        freeStates.pop_back();
    } else {
        slot = static_cast<uint32_t>(states.size());
        states.push_back(std::make_shared<RoutineState>());
        states.back()->slot = slot;
        byslot.push_back(states.back().get());
    }
    RoutineState& s = *states[slot];
    const auto h = routine.Release();
    h.promise().state = &s;
    s.handle = h;
    s.owner = Handle<Object>(&owner);
    s.ownerPtr = &owner;
    s.wait = WaitKind::None;
    s.running = s.done = s.stopRequested = s.sweepQueued = false;
    s.order = nextOrder++;
    ++live;
    RoutineHandle handle = HandleOf(s);
    // Pruned only when the list has doubled, so starting many routines stays linear.
    if (owner.routineStates.size() >= owner.routineStatesPruneAt) {
        std::erase_if(owner.routineStates, [](const RoutineHandle& h) { return !h; });
        owner.routineStatesPruneAt = std::max<size_t>(16, owner.routineStates.size() * 2);
    }
    // Listed before the first resume, so a StopAllOf called by the routine itself reaches it too.
    owner.routineStates.push_back(handle);
    Resume(s);
    return handle;
}

void RoutineScheduler::NoteEnded(RoutineState& s) {
    // A routine can be stopped and then finish before the sweep; the flag keeps its slot from
    // being freed twice.
    if (s.sweepQueued) return;
    s.sweepQueued = true;
    ended.push_back(s.slot);
}

// Only marks the routine and the chain of children it awaits inline; Sweep destroys them. A
// routine that stops itself runs on to its next suspension.
void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.Lock();
    while (s) {
        s->stopRequested = true;
        NoteEnded(*s);
        // A child awaited inline is part of its parent.
        auto child = s->child.Lock();
        s = child && child->parent.Lock() == s ? child : nullptr;
    }
}

void RoutineScheduler::StopAllOf(const MonoBehaviour& owner) {
    auto& list = const_cast<MonoBehaviour&>(owner).routineStates;
    for (const RoutineHandle& h : list) {
        if (auto s = h.Lock()) {
            s->stopRequested = true;
            NoteEnded(*s);
        }
    }
    list.clear();
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.done || s.stopRequested || !s.handle) return;
    s.wait = WaitKind::None;
    // While this is set, Sweep will not destroy the frame and passes will not resume it again.
    s.running = true;
    s.handle.resume();
    s.running = false;
}

void RoutineScheduler::PushTimer(std::vector<Timer>& heap, const Timer& t) {
    // Stopped routines leave their timers behind; drop them once they outnumber the live ones.
    if (heap.size() > 2 * live + 64) {
        // With 10 live routines this happens above 84 timers. Erasing breaks the heap order, so it
        // is rebuilt.
        std::erase_if(heap, [this](const Timer& x) { return Waiter(x.waiting) == nullptr; });
        std::make_heap(heap.begin(), heap.end(), Later{});
    }
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), Later{});
}

void RoutineScheduler::PopDue(std::vector<Timer>& heap, double now, std::vector<Waiting>& out) {
    while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        out.push_back(heap.back().waiting);
        heap.pop_back();
    }
}

void RoutineScheduler::Enqueue(RoutineState& s) {
    const Waiting w{s.order, s.slot, ++s.waitSerial};
    // Only the routine the frame pass itself resumed may use its place; a parent continued by a
    // finishing child goes to the normal list. Clearing inPlace tells the pass the place was
    // taken.
    if (&s == resumedInPlace && s.wait == WaitKind::NextFrame && inPlace) {
        *inPlace = w;
        inPlace = nullptr;
        return;
    }
    Queue(w, s);
}

void RoutineScheduler::Queue(const Waiting& w, const RoutineState& s) {
    switch (s.wait) {
        case WaitKind::NextFrame: nextFrame.push_back(w); break;
        case WaitKind::Seconds: PushTimer(gameTimers, {s.resumeAt, w}); break;
        case WaitKind::RealSeconds: PushTimer(realTimers, {s.resumeAt, w}); break;
        case WaitKind::FixedStep: fixedStep.push_back(w); break;
        case WaitKind::EndOfFrame: endOfFrame.push_back(w); break;
        case WaitKind::Condition:
        case WaitKind::Routine: polled.push_back(w); break;
        case WaitKind::None: break;
    }
}

// Finds the routine behind an entry, or null when the entry is outdated. Free bumps the serial
// too, so an entry left by an earlier user of the slot does not match the new one.
RoutineState* RoutineScheduler::Waiter(const Waiting& w) const {
    RoutineState& s = *byslot[w.slot];
    if (s.waitSerial != w.serial || s.wait == WaitKind::None || s.done || s.stopRequested) return nullptr;
    return &s;
}

void RoutineScheduler::RunListPass(std::vector<Waiting>& list) {
    const uint64_t thisPass = pass;
    std::vector<Waiting> batch;
    batch.swap(scratch);  // a routine may run a pass of its own
    batch.swap(list);
    if (!std::is_sorted(batch.begin(), batch.end(), Earlier{}))
        std::sort(batch.begin(), batch.end(), Earlier{});
    for (const Waiting& w : batch) {
        RoutineState* s = Waiter(w);
        if (!s) continue;
        if (s->suspendedPass < thisPass && !s->running)
            Resume(*s);
        else
            Queue(w, *s);
    }
    batch.clear();
    if (scratch.capacity() < batch.capacity()) scratch.swap(batch);
}

void RoutineScheduler::RunFixedPass() {
    ++pass;
    if (fixedStep.empty()) return;
    RunListPass(fixedStep);
    Sweep();
}

void RoutineScheduler::RunEndOfFramePass() {
    ++pass;
    if (endOfFrame.empty()) return;
    RunListPass(endOfFrame);
    Sweep();
}

void RoutineScheduler::RunFramePass() {
    ++pass;
    const TimeState& t = Runtime::Get().time();
    // Everything whose wait may be over, in start order; the rest stays queued untouched.
    std::vector<Waiting> batch;
    batch.swap(scratch);  // a routine may run a pass of its own
    batch.swap(nextFrame);
    batch.insert(batch.end(), polled.begin(), polled.end());
    polled.clear();
    PopDue(gameTimers, t.time, batch);
    PopDue(realTimers, t.realtime, batch);
    if (!std::is_sorted(batch.begin(), batch.end(), Earlier{})) std::sort(batch.begin(), batch.end(), Earlier{});
    // Routines waiting for the next frame again keep their place in the batch, which becomes the
    // next frame's list: one pass over memory just read.
    RoutineState* const outer = resumedInPlace;
    Waiting* const outerPlace = inPlace;
    size_t kept = 0;
    for (size_t i = 0; i < batch.size(); ++i) {
        // Copied, because the resumed routine may write its new entry over this very element.
        const Waiting w = batch[i];
        RoutineState* sp = Waiter(w);
        if (!sp) continue;
        RoutineState& s = *sp;
        // A wait begun in this frame is held over: WaitForNextFrame reached in Update of frame 7
        // resumes in frame 8, and a wait of zero seconds takes a frame as well.
        if (s.running || s.suspendedFrame >= t.frameCount) {
            if (s.wait == WaitKind::NextFrame)
                batch[kept++] = w;
            else
                Queue(w, s);
            continue;
        }
        bool ready = true;
        if (s.wait == WaitKind::Condition) {
            try {
                // WaitUntil has conditionWhile false, so a true result is ready; WaitWhile has it
                // true, so a false result is.
                ready = static_cast<bool>(s.condition()) != s.conditionWhile;
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in a routine's wait condition: ") + e.what());
                s.stopRequested = true;
                NoteEnded(s);
                continue;
            }
        } else if (s.wait == WaitKind::Routine) {
            // Catches children that were stopped, which end without resuming their parent, and
            // routines awaited by handle.
            ready = !s.child.IsRunning();
        }
        if (!ready) {
            Queue(w, s);
            continue;
        }
        // Cleared before the resume, since the routine may set new ones at its next wait.
        s.condition = nullptr;
        s.child = {};
        resumedInPlace = &s;
        inPlace = &batch[kept];  // at or before i: nothing unread is overwritten
        Resume(s);
        if (!inPlace) ++kept;
        resumedInPlace = outer;
        inPlace = outerPlace;
    }
    batch.resize(kept);
    batch.insert(batch.end(), nextFrame.begin(), nextFrame.end());  // queued during the pass
    nextFrame.clear();
    nextFrame.swap(batch);
    batch.clear();
    if (scratch.capacity() < batch.capacity()) scratch.swap(batch);
    Sweep();
}

void RoutineScheduler::Free(RoutineState& s) {
    if (s.handle) {
        const auto h = s.handle;
        s.handle = nullptr;
        h.destroy();  // locals of the routine may stop others: they queue behind this one
    }
    s.condition = nullptr;
    s.child = {};
    s.parent = {};
    s.owner.Reset();
    s.ownerPtr = nullptr;
    s.wait = WaitKind::None;
    // Old handles now test absent and queued entries turn stale; the slot is offered for reuse
    // last, after the frame is gone.
    ++s.generation;
    ++s.waitSerial;
    freeStates.push_back(s.slot);
    --live;
}

// Goes by index and re-reads the size, because destroying a frame can put more routines on the
// list.
void RoutineScheduler::Sweep() {
    size_t kept = 0;
    for (size_t i = 0; i < ended.size(); ++i) {
        RoutineState& s = *states[ended[i]];
        if (s.running) {
            ended[kept++] = ended[i];  // ends once it suspends
            continue;
        }
        s.sweepQueued = false;
        Free(s);
    }
    ended.resize(kept);
}

// Ends the routines that still have a frame, then drops the queues; states and slots stay for
// reuse.
void RoutineScheduler::Clear() {
    for (auto& s : states) {
        if (s->handle) {
            s->stopRequested = true;
            NoteEnded(*s);
        }
    }
    Sweep();
    nextFrame.clear();
    fixedStep.clear();
    endOfFrame.clear();
    polled.clear();
    gameTimers.clear();
    realTimers.clear();
}

}  // namespace engine
