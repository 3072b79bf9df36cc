#pragma once
#include "engine/core/Event.h"

namespace hoplark {

// Events of a module; derived callbacks add their own and extend Clear.
class HLModuleCallbacks {
public:
    virtual ~HLModuleCallbacks() = default;

    engine::Event<> OnStart;
    engine::Event<> Initialization;     // the module's own initialization has just started
    engine::Event<bool> OnInitialized;  // the module and all its children completed

    // Drops every subscriber.
    virtual void Clear() {
        OnStart.Clear();
        Initialization.Clear();
        OnInitialized.Clear();
    }
};

}  // namespace hoplark
