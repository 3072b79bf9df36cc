#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "hoplark/HLModule.h"

namespace hoplark {

// Starts modules by hand, in three passes, once they were set to manual initialization.
class HLModuleInitializer {
public:
    void AddModule(HLModule& module);
    void ForceInit();
    void Clear() { modules.clear(); }

private:
    std::vector<engine::Handle<HLModule>> modules;
};

}  // namespace hoplark
