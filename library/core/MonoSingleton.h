#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace TolvaneLibrary::Core {

// Base of the game's managers: the newest created object of T is reachable through T::Instance().
// It neither creates nor guards instances; a destroyed instance simply reads as absent.
template <class T>
class MonoSingleton : public engine::MonoBehaviour {
public:
    // The registered object of T, or nullptr when none was created or it has been destroyed.
    static T* Instance() { return _instance.Get(); }

    // A deriving class that overrides Awake registers only if it calls this one.
    void Awake() override {
        _instance = engine::Handle<T>(static_cast<T*>(this));
        Init();
    }

protected:
    // Early set-up, run once at creation, after registration.
    virtual void Init() {}

private:
    static inline engine::Handle<T> _instance;
};

}  // namespace TolvaneLibrary::Core
