#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
// Float frame times summed in double drift by a few ulps; a wait counts as reached within this.
constexpr double kTimeEpsilon = 1e-5;
}

namespace detail {
void Suspend(RoutineState& s, WaitKind kind) {
    Runtime& rt = Runtime::Get();
    s.wait = kind;
    s.suspendedFrame = rt.time().frameCount;
    s.suspendedPass = rt.routines().Pass();
    rt.routines().NoteWait(kind);
}
}  // namespace detail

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

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(handle_type h) noexcept {
    RoutineState* s = h.promise().state;
    if (!s) return std::noop_coroutine();
    s->done = true;
    if (Runtime* rt = Runtime::Current()) rt->routines().NoteEnded();
    if (auto parent = s->parent.lock()) {
        if (!parent->done && !parent->stopRequested && parent->wait == WaitKind::Routine && parent->child.get() == s &&
            !parent->running) {
            parent->wait = WaitKind::None;
            parent->child.reset();
            return parent->handle;  // the waiting routine goes on in the same frame
        }
    }
    return std::noop_coroutine();
}

bool Routine::ChildAwaiter::await_suspend(handle_type h) {
    RoutineState* self = h.promise().state;
    if (!self || !self->owner) return false;
    Runtime& rt = Runtime::Get();
    RoutineHandle started = rt.routines().Start(*self->ownerPtr, std::move(child));
    auto cs = started.Lock();
    if (!cs || cs->done) return false;
    // Find our own shared state to link parent and child.
    detail::Suspend(*self, WaitKind::Routine);
    for (auto& w : self->ownerPtr->routineStates)
        if (auto sp = w.lock(); sp && sp.get() == self) cs->parent = sp;
    self->child = cs;
    return true;
}

void WaitForSeconds::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    detail::Suspend(s, WaitKind::Seconds);
    s.resumeAt = Runtime::Get().time().Now() + static_cast<double>(seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    detail::Suspend(s, WaitKind::RealSeconds);
    s.resumeAt = Runtime::Get().time().realtime + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    detail::Suspend(s, WaitKind::Condition);
    s.condition = std::move(condition);
    s.conditionWhile = false;
}

void WaitWhile::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    detail::Suspend(s, WaitKind::Condition);
    s.condition = std::move(condition);
    s.conditionWhile = true;
}

void WaitForRoutine::await_suspend(Routine::handle_type h) {
    RoutineState& s = *h.promise().state;
    detail::Suspend(s, WaitKind::Routine);
    s.child = other.Lock();
}

RoutineHandle RoutineScheduler::Start(MonoBehaviour& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto h = routine.Release();
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = Handle<Object>(&owner);
    state->ownerPtr = &owner;
    h.promise().state = state.get();
    routines.push_back(state);
    // Pruned only when the list has doubled, so starting many routines stays linear.
    if (owner.routineStates.size() >= owner.routineStatesPruneAt) {
        std::erase_if(owner.routineStates, [](const std::weak_ptr<RoutineState>& w) { return w.expired(); });
        owner.routineStatesPruneAt = std::max<size_t>(16, owner.routineStates.size() * 2);
    }
    owner.routineStates.push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.Lock();
    if (s) needsSweep = true;
    while (s) {
        s->stopRequested = true;
        // A child awaited inline is part of its parent.
        s = s->child && s->child->parent.lock() == s ? s->child : nullptr;
    }
}

void RoutineScheduler::StopAllOf(const MonoBehaviour& owner) {
    if (!owner.routineStates.empty()) needsSweep = true;
    for (auto& w : const_cast<MonoBehaviour&>(owner).routineStates)
        if (auto s = w.lock()) s->stopRequested = true;
    const_cast<MonoBehaviour&>(owner).routineStates.clear();
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.done || s.stopRequested || !s.handle) return;
    s.wait = WaitKind::None;
    s.running = true;
    s.handle.resume();
    s.running = false;
}

void RoutineScheduler::RunFixedPass() {
    const uint64_t thisPass = ++pass;
    if (!fixedWaiters) return;
    fixedWaiters = false;
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        auto keep = routines[i];
        if (keep->wait != WaitKind::FixedStep) continue;
        if (keep->suspendedPass < thisPass && !keep->running)
            Resume(*keep);
        else
            fixedWaiters = true;
    }
    Sweep();
}

void RoutineScheduler::RunFramePass() {
    ++pass;
    Runtime& rt = Runtime::Get();
    const TimeState& t = rt.time();
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        auto keep = routines[i];  // the vector may grow while this one runs
        RoutineState& s = *keep;
        if (s.done || s.stopRequested || s.running || s.suspendedFrame >= t.frameCount) continue;
        bool ready = false;
        switch (s.wait) {
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::Seconds: ready = t.time + kTimeEpsilon >= s.resumeAt; break;
            case WaitKind::RealSeconds: ready = t.realtime + kTimeEpsilon >= s.resumeAt; break;
            case WaitKind::Condition:
                try {
                    ready = static_cast<bool>(s.condition()) != s.conditionWhile;
                } catch (const std::exception& e) {
                    Log::Error(std::string("Exception in a routine's wait condition: ") + e.what());
                    s.stopRequested = true;
                    needsSweep = true;
                }
                break;
            case WaitKind::Routine: ready = !s.child || s.child->done || s.child->stopRequested; break;
            default: break;
        }
        if (ready) {
            s.condition = nullptr;
            s.child.reset();
            Resume(s);
        }
    }
    Sweep();
}

void RoutineScheduler::RunEndOfFramePass() {
    const uint64_t thisPass = ++pass;
    if (!endWaiters) return;
    endWaiters = false;
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        auto keep = routines[i];
        if (keep->wait != WaitKind::EndOfFrame) continue;
        if (keep->suspendedPass < thisPass && !keep->running)
            Resume(*keep);
        else
            endWaiters = true;
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (!needsSweep) return;
    needsSweep = false;
    std::erase_if(routines, [this](const std::shared_ptr<RoutineState>& s) {
        if (s->done || s->stopRequested) {
            if (s->running) {
                needsSweep = true;  // ends once it suspends
                return false;
            }
            if (s->handle) {
                s->handle.destroy();
                s->handle = nullptr;
            }
            return true;
        }
        return false;
    });
}

void RoutineScheduler::Clear() {
    for (auto& s : routines) s->stopRequested = true;
    needsSweep = true;
    Sweep();
}

}  // namespace engine
