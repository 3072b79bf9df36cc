/*
 * Owns the objects, systems and schedulers of one running engine and moves them through the phases
 * of a frame in Step. Behaviours sit in numbered slots; for each per-frame callback a bit per slot
 * says whether to visit it, a visit that finds nothing to run clears the bit, and Wake sets it
 * again. Destroy only queues: at frame end objects get their callbacks and are unlinked, and
 * FreeDoomed frees them last. Code without a Runtime at hand uses the current pointer, which a new
 * Runtime or a CurrentScope sets.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {
// By index, over those there at the start: a callback may add a system (a pool made on first use).
template <class F>
void EachOf(const std::vector<std::unique_ptr<System>>& systems, F&& f) {
    const size_t n = systems.size();
    for (size_t i = 0; i < n; ++i) f(*systems[i]);
}

// Live runtimes in creation order; the newest one is current, whatever order they end in.
std::vector<Runtime*>& LiveRuntimes() {
    static std::vector<Runtime*> live;
    return live;
}
Runtime* current = nullptr;
constexpr double kFixedEpsilon = 1e-7;

// Keeps an exception within one callback, so the rest of the pass still runs.
template <class F>
void Guarded(const char* what, MonoBehaviour& b, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + what + " of " + b.TypeName() + " on '" + b.name() + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in ") + what + " of " + b.TypeName() + " on '" + b.name() + "'");
    }
}
}  // namespace

void LogSubscriberException(const char* where, const std::exception* e) {
    Log::Error(std::string("Exception in ") + where + (e ? std::string(": ") + e->what() : std::string()));
}

Runtime::Runtime() : sceneManager(std::make_unique<SceneManager>(*this)) {
    LiveRuntimes().push_back(this);
    current = this;
}

// Joins neither the live list nor current; a CurrentScope makes it current for a while.
Runtime::Runtime(Detached) : sceneManager(std::make_unique<SceneManager>(*this)), detached(true) {}

// Scopes must end in reverse order of creation, since each restores the pointer it found.
Runtime::CurrentScope::CurrentScope(Runtime& runtime) : previous(current) { current = &runtime; }
Runtime::CurrentScope::~CurrentScope() { current = previous; }

Runtime::~Runtime() {
    // Tear the world down with its callbacks, then the servers.
    for (auto& o : objects)
        if (!o->IsDestroyPending()) o->MarkDestroyPending();
    for (auto& o : objects) o->RunDestroyCallbacks();
    // Routine frames and delayed calls go while the objects they may refer to still exist.
    routineScheduler.Clear();
    invokeScheduler.Clear();
    for (auto& o : objects)
        EachOf(systems, [&](System& s) { s.OnObjectDestroyed(*o); });
    behaviours.clear();
    emptyCallbacks.clear();
    // Unlink before freeing so no destructor walks a freed parent.
    for (auto& o : objects) o->transform()->SetParent(nullptr, false);
    objects.clear();
    systemsByType.clear();
    systems.clear();
    systemsByType.clear();  // what a system's destructor looked up
    if (detached) {
        if (current == this) current = LiveRuntimes().empty() ? nullptr : LiveRuntimes().back();
        return;
    }
    // With A and B made in that order, ending A leaves B current, and ending B then leaves none.
    std::erase(LiveRuntimes(), this);
    current = LiveRuntimes().empty() ? nullptr : LiveRuntimes().back();
}

Runtime* Runtime::Current() { return current; }

Runtime& Runtime::Get() {
    if (!current) throw std::logic_error("no running engine");
    return *current;
}

GameObject* Runtime::CreateGameObject(std::string name, Transform* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = o.get();
    objects.push_back(std::move(o));
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

GameObject* Runtime::CreateGameObjectForBuild(std::string name, Transform* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = o.get();
    raw->BeginBuild();
    objects.push_back(std::move(o));
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

// Queues the target; it is not destroyed until DestroyPending runs. A delay counts in scaled game
// time: 2 seconds asked at time 3 fall due at 5. Because a handle is kept, a target that goes
// earlier is simply skipped. With a delay, the Transform check is made when the time is up.
void Runtime::Destroy(Object* target, float delay) {
    if (!target) return;
    if (delay > 0) {
        delayedDestroys.push_back({Handle<Object>(target), timeState.time + static_cast<double>(delay)});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (go->IsDestroyPending()) return;
    } else if (dynamic_cast<Transform*>(target)) {
        Log::Error("Destroying a Transform is not permitted; destroy its GameObject instead.");
        return;
    }
    destroyQueue.emplace_back(target);
}

void Runtime::DestroyImmediate(GameObject* object) {
    if (!object || object->doomed) return;
    DestroyObjectNow(object);
    FreeDoomed();
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform()->root();
    if (root != object->transform())
        Log::Warning("DontDestroyOnLoad only works for root GameObjects; applied to the root of '" + object->name() + "'.");
    // Set on the root because DestroySceneObjects looks at the flag of roots alone.
    root->gameObject()->dontDestroyOnLoad = true;
}

// Returns the first active match in creation order. "a/b/c" picks an active root named a and asks
// its transform for "b/c"; if that fails, the next root of that name is tried.
GameObject* Runtime::Find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        const size_t slash = name.find('/');
        const std::string_view rootName = name.substr(0, slash);
        for (const auto& o : objects)
            if (!o->transform()->parent() && o->name() == rootName && o->activeInHierarchy())
                if (Transform* t = o->transform()->Find(name.substr(slash + 1)); t && t->gameObject()->activeInHierarchy())
                    return t->gameObject();
        return nullptr;
    }
    for (const auto& o : objects)
        if (!o->IsDestroyPending() && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects)
        if (!o->IsDestroyPending() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects)
        if (!o->IsDestroyPending() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

// Puts the behaviour in the next slot with its visits switched on. The bit words grow along: 65
// behaviours need (65 + 63) / 64 = 2.
void Runtime::RegisterBehaviour(MonoBehaviour* b) {
    b->updateSlot = behaviours.size();
    behaviours.push_back(b);
    emptyCallbacks.push_back(b->emptyCallbacks);
    for (auto& bits : awake) bits.resize((behaviours.size() + 63) / 64);
    Wake(b->updateSlot);
}

// Empties the slot without closing the gap, so passes running over slot numbers stay valid;
// CompactBehaviours closes it later. The identity check ignores a behaviour that holds no slot.
void Runtime::UnregisterBehaviour(MonoBehaviour* b) {
    if (b->updateSlot < behaviours.size() && behaviours[b->updateSlot] == b) {
        behaviours[b->updateSlot] = nullptr;
        behavioursDirty = true;
    }
}

void Runtime::Wake(const MonoBehaviour& b) {
    if (b.updateSlot < behaviours.size() && behaviours[b.updateSlot] == &b) Wake(b.updateSlot);
}

// Sets the slot's bit for each callback not known to be empty. Slot 70 is bit 6 of word 1.
void Runtime::Wake(size_t slot) {
    const uint64_t bit = uint64_t{1} << (slot % 64);
    for (size_t s = 0; s < awake.size(); ++s)
        if (!(emptyCallbacks[slot] & (1u << s))) awake[s][slot / 64] |= bit;
}

// Closes the gaps and keeps the order, so it must not run inside a pass, which counts on fixed
// slots. In A, empty, C, the last moves from slot 2 to 1 with its bits and flags.
void Runtime::CompactBehaviours() {
    if (!behavioursDirty) return;
    // The awake bits move with their behaviours: those asleep (inactive, disabled, pooled) stay unvisited.
    size_t kept = 0;
    for (size_t i = 0; i < behaviours.size(); ++i) {
        if (!behaviours[i]) continue;
        behaviours[kept] = behaviours[i];
        emptyCallbacks[kept] = emptyCallbacks[i];
        behaviours[kept]->updateSlot = kept;
        for (auto& bits : awake) {
            const uint64_t from = (bits[i / 64] >> (i % 64)) & 1u;
            bits[kept / 64] = (bits[kept / 64] & ~(uint64_t{1} << (kept % 64))) | (from << (kept % 64));
        }
        ++kept;
    }
    behaviours.resize(kept);
    emptyCallbacks.resize(kept);
    for (auto& bits : awake) {
        bits.resize((kept + 63) / 64);
        // Clears leftover bits past the end, which would otherwise pass to behaviours registered
        // there later. With 70 kept, bits 0 to 5 of the last word stay.
        if (kept % 64) bits.back() &= (uint64_t{1} << (kept % 64)) - 1;
    }
    behavioursDirty = false;
}

void Runtime::BehaviourEnabled(MonoBehaviour* b) {
    Wake(*b);
    if (b->started || b->startQueued) return;
    b->startQueued = true;
    pendingStarts.emplace_back(b);
}

// Repeats until no starts are left, since a Start may enable further behaviours and those start in
// the same call.
void Runtime::RunPendingStarts() {
    while (!pendingStarts.empty()) {
        std::vector<Handle<MonoBehaviour>> batch;
        batch.swap(pendingStarts);
        for (auto& h : batch) {
            MonoBehaviour* b = h.Get();
            if (!b) continue;
            // Reset before the checks, so a behaviour skipped as disabled can queue again when
            // enabled.
            b->startQueued = false;
            if (b->started || !b->isActiveAndEnabled() || b->gameObject()->IsDestroyPending()) continue;
            // Set before the call, so a Start that throws is not run again.
            b->started = true;
            Wake(*b);  // a visit before its start put it to sleep
            Guarded("Start", *b, [&] { b->Start(); });
        }
    }
}

template <class F>
void Runtime::ForEachBehaviour(F&& f) {
    const size_t n = behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = behaviours[i];
        if (!b || !b->started || !b->enabled() || !b->gameObject()->activeInHierarchy()) continue;
        f(*b);
    }
}

// Calls f on the behaviours whose awake bit for this callback is set, in slot order. One that
// cannot run now loses its bit and is not looked at again until Wake, so whatever makes it
// runnable must call Wake, as BehaviourEnabled and RunPendingStarts do.
template <class F>
void Runtime::EachBehaviour(const char* stage, uint8_t empty, F&& f) {
    const FrameProfile::Clock::time_point start = profile ? FrameProfile::Clock::now() : FrameProfile::Clock::time_point{};
    std::vector<uint64_t>& bits = awake[static_cast<size_t>(std::countr_zero(empty))];
    // Those registered during the pass wait for the next one.
    const size_t n = behaviours.size();
    for (size_t w = 0; w < (n + 63) / 64; ++w) {
        // Re-read after each call: one may wake a later behaviour of this word.
        for (uint64_t left = bits[w]; left;) {
            const size_t at = static_cast<size_t>(std::countr_zero(left));
            const size_t i = w * 64 + at;
            if (i >= n) break;
            // Masks the bits after this one: for 5 it keeps 6 to 63. Shifting by 64 is undefined,
            // hence the case for 63.
            const uint64_t later = at == 63 ? 0 : ~uint64_t{0} << (at + 1);
            MonoBehaviour* b = behaviours[i];
            if (!b || (emptyCallbacks[i] & empty) || !b->started || !b->enabled() ||
                !b->gameObject()->activeInHierarchy()) {
                bits[w] &= ~(uint64_t{1} << at);
                left = bits[w] & later;
                continue;
            }
            if (profile) {
                FrameProfile::Entry& entry = profile->At(stage, typeid(*b));  // before the call may take b away
                const FrameProfile::Clock::time_point t = FrameProfile::Clock::now();
                f(*b);
                FrameProfile::Add(entry, t);
            } else {
                f(*b);
            }
            // Unless the call took it away.
            if (behaviours[i] == b) emptyCallbacks[i] |= b->emptyCallbacks & empty;
            left = bits[w] & later;
        }
    }
    if (profile) FrameProfile::Add(profile->Whole(stage), start);
}

template <class F>
void Runtime::EachSystem(const char* stage, F&& f) {
    if (!profile) {
        EachOf(systems, f);
        return;
    }
    const FrameProfile::Clock::time_point start = FrameProfile::Clock::now();
    EachOf(systems, [&](System& s) {
        const FrameProfile::Clock::time_point t = FrameProfile::Clock::now();
        f(s);
        FrameProfile::Add(profile->At(stage, typeid(s)), t);
    });
    FrameProfile::Add(profile->Whole(stage), start);
}

template <class F>
void Runtime::Timed(const char* stage, F&& f) {
    if (!profile) {
        f();
        return;
    }
    const FrameProfile::Clock::time_point start = FrameProfile::Clock::now();
    f();
    FrameProfile::Add(profile->Whole(stage), start);
}

// Only noted here and delivered in the input phase of a Step. The last value wins, so pausing and
// resuming between two frames delivers nothing.
void Runtime::SetApplicationPaused(bool p) {
    pendingPause = true;
    pendingPauseValue = p;
}

void Runtime::SetApplicationFocus(bool f) {
    pendingFocus = true;
    pendingFocusValue = f;
}

void Runtime::RequestQuit() { quitPending = true; }

void Runtime::DeliverApplicationEvents() {
    if (pendingFocus) {
        pendingFocus = false;
        if (focused != pendingFocusValue) {
            focused = pendingFocusValue;
            ForEachBehaviour([&](MonoBehaviour& b) { Guarded("OnApplicationFocus", b, [&] { b.OnApplicationFocus(focused); }); });
        }
    }
    if (pendingPause) {
        pendingPause = false;
        if (paused != pendingPauseValue) {
            paused = pendingPauseValue;
            ForEachBehaviour([&](MonoBehaviour& b) { Guarded("OnApplicationPause", b, [&] { b.OnApplicationPause(paused); }); });
            EachOf(systems, [&](System& s) { s.OnApplicationPause(paused); });
        }
    }
    if (quitPending) {
        quitPending = false;
        DeliverQuit();
    }
}

void Runtime::DeliverQuit() {
    if (quitDelivered) return;
    // Set first, so a callback that asks to quit again does not get it delivered twice.
    quitDelivered = true;
    ForEachBehaviour([&](MonoBehaviour& b) { Guarded("OnApplicationQuit", b, [&] { b.OnApplicationQuit(); }); });
    EachOf(systems, [&](System& s) { s.OnApplicationQuit(); });
}

// The clock moves first, so callbacks see the time of this step. Behaviours come before the
// systems' OnFixedStep, which thus works with what FixedUpdate and the fixed routines changed.
void Runtime::FixedStep() {
    timeState.inFixedStep = true;
    timeState.fixedTime += timeState.fixedDeltaTime;
    Timed("FixedStart", [&] { RunPendingStarts(); });
    EachBehaviour("FixedUpdate", MonoBehaviour::kEmptyFixedUpdate, [](MonoBehaviour& b) { Guarded("FixedUpdate", b, [&] { b.FixedUpdate(); }); });
    Timed("FixedRoutines", [&] {
        routineScheduler.RunFixedPass();
        RunPendingStarts();  // objects made in the fixed callbacks start before their first contact
    });
    EachSystem("FixedStep", [&](System& s) { s.OnFixedStep(timeState.fixedDeltaTime); });
    timeState.inFixedStep = false;
}

void Runtime::Step(float dt) {
    if (dt < 0) dt = 0;
    TimeState& t = timeState;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    // Clamped before scaling: dt 0.5 with a maximum of 0.1 and scale 2 gives 0.2, while the
    // unscaled clocks move by 0.5. The clamp also limits how many fixed steps a long frame brings.
    t.deltaTime = std::min(dt, Time::maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    t.realtime += dt;

    // 1. Input and application events, scene loading.
    Timed("Input", [&] {
        EachOf(systems, [&](System& s) { s.OnInput(); });
        DeliverApplicationEvents();
        sceneManager->Tick();
    });

    // 2. Fixed steps.
    t.fixedAccumulator += t.deltaTime;
    // Time left over carries to the next frame: 0.05 at a step of 0.02 runs two steps and keeps
    // 0.01. The epsilon lets a sum that rounding left just short still count; a step of zero would
    // never end the loop.
    while (t.fixedAccumulator + kFixedEpsilon >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        FixedStep();
    }
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;

    // 3. Frame callbacks, delayed calls, routines.
    Timed("Start", [&] { RunPendingStarts(); });
    EachBehaviour("Update", MonoBehaviour::kEmptyUpdate, [](MonoBehaviour& b) { Guarded("Update", b, [&] { b.Update(); }); });
    Timed("Routines", [&] {
        invokeScheduler.RunDue(t.time);
        routineScheduler.RunFramePass();
    });
    EachSystem("SystemUpdate", [&](System& s) { s.OnUpdate(t.deltaTime); });

    // 4. Animation, late callbacks.
    EachSystem("Animate", [&](System& s) { s.OnAnimate(t.deltaTime); });
    EachBehaviour("LateUpdate", MonoBehaviour::kEmptyLateUpdate, [](MonoBehaviour& b) { Guarded("LateUpdate", b, [&] { b.LateUpdate(); }); });
    EachSystem("SystemLateUpdate", [&](System& s) { s.OnLateUpdate(); });

    // 5. Render, end of frame, destruction.
    EachSystem("Render", [&](System& s) { s.OnRender(); });
    // Delayed destroys enter the queue just before DestroyPending empties it, so objects due now
    // go in this frame. Compaction follows because destruction leaves empty slots, and no pass is
    // walking them here.
    Timed("EndOfFrame", [&] {
        routineScheduler.RunEndOfFramePass();
        EachOf(systems, [&](System& s) { s.OnEndOfFrame(); });
        ProcessDelayedDestroys();
        DestroyPending();
        routineScheduler.Sweep();
        CompactBehaviours();
        onFrameEnd.Invoke();
    });
}

void Runtime::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

// Counts unscaled time, so timeScale does not change the number of steps: 1 second at 0.25 runs
// four. The small margin keeps rounding from adding one more.
void Runtime::RunSeconds(float seconds, float dt) {
    if (dt <= 0) return;
    const double end = timeState.unscaledTime + seconds - 1e-6;
    while (timeState.unscaledTime < end) Step(dt);
}

void Runtime::ProcessDelayedDestroys() {
    if (delayedDestroys.empty()) return;
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys, [&](const DelayedDestroy& d) {
        if (!d.target) return true;
        if (d.at <= timeState.time + 1e-5) {
            due.push_back(d);
            return true;
        }
        return false;
    });
    for (auto& d : due)
        if (Object* o = d.target.Get()) Destroy(o, 0);
}

// Takes the whole subtree down in stages: all are marked before the first callback runs, and
// systems are told before the links are cut. The objects stay allocated until FreeDoomed. Doomed
// ones return early, so an object queued twice, or along with its parent, is handled once.
void Runtime::DestroyObjectNow(GameObject* object) {
    if (object->doomed) return;
    // Children first collected, then every object of the subtree gets its callbacks.
    std::vector<GameObject*> subtree;
    std::vector<Transform*> stack{object->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(t->gameObject());
        for (Transform* c : t->Children()) stack.push_back(c);
    }
    for (GameObject* g : subtree) g->MarkDestroyPending();
    for (GameObject* g : subtree) g->RunDestroyCallbacks();
    for (GameObject* g : subtree) {
        for (auto& c : g->Components())
            if (auto* mb = c->AsMonoBehaviour()) UnregisterBehaviour(mb);
        EachOf(systems, [&](System& s) { s.OnObjectDestroyed(*g); });
    }
    // Unlink everything first so no destructor walks a freed parent; freed in FreeDoomed().
    for (GameObject* g : subtree) {
        g->transform()->SetParent(nullptr, false);
        g->doomed = true;
    }
    anyDoomed = true;
}

void Runtime::FreeDoomed() {
    if (!anyDoomed) return;
    anyDoomed = false;
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->doomed; });
}

// Repeats because a destroy callback may queue more. Handles whose target is already gone are
// skipped, and an object that is neither GameObject nor Component is left as it is.
void Runtime::DestroyPending() {
    while (!destroyQueue.empty()) {
        std::vector<Handle<Object>> batch;
        batch.swap(destroyQueue);
        for (auto& h : batch) {
            Object* o = h.Get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyObjectNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (GameObject* owner = c->gameObject()) owner->RemoveComponentNow(c);
            }
        }
    }
    FreeDoomed();
}

// Roots are gathered first, because destroying cuts parent links and children would then look like
// roots. Roots marked by DontDestroyOnLoad are passed over, and their subtrees with them.
void Runtime::DestroySceneObjects() {
    std::vector<GameObject*> roots;
    for (const auto& o : objects)
        if (!o->transform()->parent() && !o->dontDestroyOnLoad) roots.push_back(o.get());
    for (GameObject* r : roots)
        if (!r->doomed) DestroyObjectNow(r);
    FreeDoomed();
    std::erase_if(pendingStarts, [](const Handle<MonoBehaviour>& h) { return !h; });
    routineScheduler.Sweep();
    CompactBehaviours();
}

void Runtime::NotifySceneActivated() {
    EachOf(systems, [&](System& s) { s.OnSceneActivated(); });
}

// These act on the current Runtime and throw when there is none.
void Destroy(Object* target, float delay) { Runtime::Get().Destroy(target, delay); }
void DontDestroyOnLoad(GameObject* object) { Runtime::Get().DontDestroyOnLoad(object); }

}  // namespace engine
