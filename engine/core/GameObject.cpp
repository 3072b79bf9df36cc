/*
 * Runs the life of an object and its components, from creation through activation to destruction,
 * and keeps the table of layer names. Awake runs once, at the first activation, and OnEnable
 * follows if the component is enabled; a loader holds both back until EndBuild. Active state flows
 * from parent to children, with an object's own components handled before its children. The
 * transform sits at index 0 of the component list, so the callback loops start at 1. Callbacks may
 * change the object under a running loop, so loops go by index and read the state again.
 */
#include "engine/core/GameObject.h"

#include <array>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// One table for the whole program, built at first use. Slot 3 and those from 6 up stay unnamed
// until SetLayerName fills them.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

// Logs what a callback throws and returns normally, so one failing component does not keep the
// others from their callbacks.
template <class F>
void Guarded(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + what + " of " + c.TypeName() + " on '" + c.name() + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in ") + what + " of " + c.TypeName() + " on '" + c.name() + "'");
    }
}

}  // namespace

// Unnamed slots are skipped, so an empty name gives -1 and not the first free layer. If two layers
// share a name, the lower number wins.
int LayerMask::NameToLayer(std::string_view name) {
    const auto& n = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

// Unknown names add no bit. "Default" and "Water" are layers 0 and 4, so together they give 1 | 16
// = 17.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

// The transform is put in place directly and not through Attach: it counts as awoken from the
// start and gets no callbacks. It must stay the first component, as the loops below rely on that.
GameObject::GameObject(Runtime& runtime, std::string name) : rt(&runtime), objectName(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->owner = this;
    t->awoken = true;
    transformPtr = t.get();
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children are destroyed by the runtime; only unlink here.
    if (transformPtr) {
        // This body runs before the component list is freed, so the transform is still alive here.
        // Without the unlinking, parent and children would keep pointers to a freed transform.
        if (Transform* p = transformPtr->parent()) p->RemoveChild(transformPtr);
        for (Transform* c : transformPtr->children) c->parentPtr = nullptr;
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    ++componentsVersion;
    // Registered before activation, so the runtime knows the behaviour by the time its callbacks
    // run or BehaviourEnabled is called.
    if (auto* mb = raw->AsMonoBehaviour()) rt->RegisterBehaviour(mb);
    // Otherwise the component waits for EndBuild or for the object's next activation.
    if (!building && hierarchyActive && !destroyPending) ActivateComponent(*raw);
    return raw;
}

void GameObject::ActivateComponent(Component& c) {
    if (!c.awoken) {
        // Set before the call, so an Awake that switches the object off and on again does not run
        // a second time.
        c.awoken = true;
        Guarded("Awake", c, [&] { c.Awake(); });
    }
    if (!hierarchyActive || destroyPending) return;  // Awake may have deactivated the object
    // A disabled component still gets its Awake; OnEnable then waits for SetEnabled or a later
    // activation.
    if (!c.IsEnabledFlag()) return;
    Guarded("OnEnable", c, [&] { c.OnEnable(); });
    if (auto* mb = c.AsMonoBehaviour()) rt->BehaviourEnabled(mb);
}

// Coroutines end even if the behaviour is disabled, while delayed calls are left waiting.
// OnDisable goes to enabled components alone, as the others are not in the enabled state.
void GameObject::DeactivateComponent(Component& c) {
    if (auto* mb = c.AsMonoBehaviour()) rt->routines().StopAllOf(*mb);
    if (c.awoken && c.IsEnabledFlag()) Guarded("OnDisable", c, [&] { c.OnDisable(); });
}

void GameObject::SetActive(bool active) {
    if (selfActive == active) return;
    selfActive = active;
    const Transform* p = transformPtr->parent();
    // A root counts as having an active parent. Under an inactive parent just selfActive changes,
    // and it takes effect once the parent becomes active.
    RecomputeHierarchy(!p || p->gameObject()->activeInHierarchy());
}

namespace {

// The children as they were when a walk began (callbacks may reparent), kept on one stack shared by
// the nested walks, so activating and deactivating objects allocates nothing once it has grown.
struct ChildrenSnapshot {
    static std::vector<Transform*>& Stack() {
        // Never destroyed: worlds torn down by static destructors still walk their objects.
        thread_local auto* stack = new std::vector<Transform*>();
        return *stack;
    }
    // Each walk owns the range from begin to end. If an outer walk holds 0 to 3 and a nested one
    // adds two children, the nested range is 3 to 5, and its destructor cuts the stack back to 3.
    // Snapshots must therefore end in reverse order, which scoping ensures.
    explicit ChildrenSnapshot(const Transform& t) : stack(Stack()), begin(stack.size()) {
        const auto& children = t.Children();
        stack.insert(stack.end(), children.begin(), children.end());
        end = stack.size();
    }
    ~ChildrenSnapshot() { stack.resize(begin); }
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;
    Transform* At(size_t i) const { return stack[i]; }  // by index: nested walks may grow the stack
    std::vector<Transform*>& stack;
    size_t begin, end = 0;
};

}  // namespace

void GameObject::RecomputeHierarchy(bool parentActive) {
    const bool now = parentActive && selfActive;
    // An unchanged state ends the walk here, since the children depend on this object's state and
    // their own flags.
    if (now == hierarchyActive) return;
    // Set before the callbacks, so they see the new state. While building or pending destruction
    // the flag still changes, but without callbacks.
    hierarchyActive = now;
    if (!building && !destroyPending) {
        // Index loop: callbacks may add components.
        for (size_t i = 1; i < components.size(); ++i) {
            if (hierarchyActive != now) return;  // a callback flipped the object again
            if (now)
                ActivateComponent(*components[i]);
            else
                DeactivateComponent(*components[i]);
        }
    }
    if (transformPtr->Children().empty()) return;  // most objects are leaves: no snapshot
    ChildrenSnapshot kids(*transformPtr);
    // Passes the current state and not "now", because the last component's callback may have
    // flipped it after the loop's final check.
    for (size_t i = kids.begin; i < kids.end; ++i) kids.At(i)->gameObject()->RecomputeHierarchy(hierarchyActive);
}

void GameObject::EndBuild() {
    // Cleared first, because SetEnabled and StartCoroutine hold back on an object being built, and
    // the callbacks below may use them.
    building = false;
    if (hierarchyActive && !destroyPending)
        for (size_t i = 1; i < components.size(); ++i) {
            if (!hierarchyActive) break;
            ActivateComponent(*components[i]);
        }
    if (transformPtr->Children().empty()) return;
    ChildrenSnapshot kids(*transformPtr);
    for (size_t i = kids.begin; i < kids.end; ++i)
        if (GameObject* child = kids.At(i)->gameObject(); child->building) child->EndBuild();
}

// OnDestroy goes to awoken components even on an inactive object, which had its OnDisable when it
// was switched off. A component that never awoke gets neither. The components stay in the list
// afterwards.
void GameObject::RunDestroyCallbacks() {
    for (size_t i = 1; i < components.size(); ++i) {
        Component& c = *components[i];
        if (auto* mb = c.AsMonoBehaviour()) {
            rt->routines().StopAllOf(*mb);
            rt->invoker().Cancel(*mb);
        }
        if (hierarchyActive && c.awoken && c.IsEnabledFlag() && !building)
            Guarded("OnDisable", c, [&] { c.OnDisable(); });
        if (c.awoken) Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
    }
}

// Routines, delayed calls and the registration go first, then the callbacks run, and the component
// is freed last by the erase. The search starts at 1, so asking for the transform does nothing.
void GameObject::RemoveComponentNow(Component* c) {
    for (size_t i = 1; i < components.size(); ++i) {
        if (components[i].get() != c) continue;
        if (auto* mb = c->AsMonoBehaviour()) {
            rt->routines().StopAllOf(*mb);
            rt->invoker().Cancel(*mb);
            rt->UnregisterBehaviour(mb);
        }
        if (hierarchyActive && c->awoken && c->IsEnabledFlag()) Guarded("OnDisable", *c, [&] { c->OnDisable(); });
        if (c->awoken) Guarded("OnDestroy", *c, [&] { c->OnDestroy(); });
        // Re-find: callbacks may have changed the list.
        for (size_t j = 1; j < components.size(); ++j)
            if (components[j].get() == c) {
                components.erase(components.begin() + static_cast<long>(j));
                ++componentsVersion;
                break;
            }
        return;
    }
}

}  // namespace engine
