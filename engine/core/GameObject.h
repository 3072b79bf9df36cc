#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Runtime;

// 32 named layers; unknown names are -1.
class LayerMask {
public:
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    static int GetMask(std::initializer_list<std::string_view> names);
};

class GameObject final : public Object {
public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject() override;

    const std::string& name() const { return objectName; }
    void SetName(std::string n) { objectName = std::move(n); }
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string t) { objectTag = std::move(t); }
    bool CompareTag(std::string_view t) const { return objectTag == t; }
    int layer() const { return objectLayer; }
    void SetLayer(int l) { objectLayer = l; }

    Transform* transform() const { return transformPtr; }
    Runtime& runtime() const { return *rt; }

    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    void SetActive(bool active);

    // Adds a component; creation and enable callbacks run at once when the object is active
    // (deferred while the object is being built by a loader).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* Attach(std::unique_ptr<Component> component);

    // The component as a T, or null. A final type is told by its type alone, which costs a fraction of a
    // cast: pooled copies are looked up by their marker many times a frame.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transformPtr->Children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transformPtr; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Changes whenever a component is added or removed, for caches of component lookups.
    uint64_t ComponentsVersion() const { return componentsVersion; }

    bool IsBeingBuilt() const { return building; }
    bool IsDestroyPending() const { return destroyPending; }

    // Engine internals used by Runtime and loaders.
    void BeginBuild() { building = true; }
    void EndBuild();  // runs the creation and enable callbacks deferred while building
    void RecomputeHierarchy(bool parentActive);
    void MarkDestroyPending() { destroyPending = true; }
    void RunDestroyCallbacks();
    void RemoveComponentNow(Component* c);

    bool dontDestroyOnLoad = false;
    bool doomed = false;  // destroyed; freed at the end of the destruction pass
    bool hideInHierarchy = false;

private:
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !hierarchyActive) return;
        for (const auto& c : components)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        for (Transform* child : transformPtr->Children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);

    Runtime* rt;
    std::string objectName;
    std::string objectTag = "Untagged";
    int objectLayer = 0;
    bool selfActive = true;
    bool hierarchyActive = true;
    bool building = false;
    bool destroyPending = false;
    std::vector<std::unique_ptr<Component>> components;
    uint64_t componentsVersion = 0;
    Transform* transformPtr = nullptr;
};

template <class T>
T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}

}  // namespace engine
