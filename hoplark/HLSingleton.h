#pragma once
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hoplark {

// The scene singleton of component type T: found in the scene or created on first access.
template <class T>
class HLSingleton {
public:
    static T* Instance() {
        std::lock_guard lock(_lock);
        if (T* t = _instance.Get()) return t;
        engine::Runtime& rt = engine::Runtime::Get();
        std::vector<T*> found = rt.FindObjectsOfType<T>();
        if (!found.empty()) {
            for (size_t i = 1; i < found.size(); ++i) rt.Destroy(found[i]);
            T* first = found.front();
            if (!first->transform()->parent()) rt.DontDestroyOnLoad(first->gameObject());
            _instance = first;
            return first;
        }
        const std::string name = T::ClassName;
        engine::Log::Info("[HLSingleton] An instance of " + name + " has been created.");
        engine::GameObject* go = rt.CreateGameObject(name);
        T* created = go->AddComponent<T>();
        _instance = created;
        return created;
    }

    // True when an instance exists now (cached or in the scene), without creating one. Instance()
    // never answers null: it makes the object when there is none.
    static bool HasInstance() {
        std::lock_guard lock(_lock);
        if (_instance) return true;
        const engine::Runtime* rt = engine::Runtime::Current();
        return rt && rt->FindObjectOfType<T>() != nullptr;
    }

private:
    static inline engine::Handle<T> _instance;
    static inline std::recursive_mutex _lock;
};

}  // namespace hoplark
