#pragma once
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

// Managers with their own static instance: the first live one keeps it and a later one removes its
// own component. True for the keeper. A destroyed keeper's handle reads as absent by itself.
template <class T>
bool ClaimInstance(engine::Handle<T>& instance, T* self) {
    if (instance && instance.Get() != self) {
        engine::Destroy(self);
        return false;
    }
    instance = engine::Handle<T>(self);
    return true;
}
