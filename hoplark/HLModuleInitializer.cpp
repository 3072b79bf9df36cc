/*
 * Takes modules out of their automatic start, then wakes all of them before starting any, and
 * starts all before initializing any, skipping empty handles.
 */
#include "hoplark/HLModuleInitializer.h"

namespace hoplark {

void HLModuleInitializer::AddModule(HLModule& module) {
    modules.emplace_back(&module);
    module.SetManualInit();
}

void HLModuleInitializer::ForceInit() {
    for (auto& m : modules)
        if (m) {
            m->UnlockManualInit();
            m->Awake();
        }
    for (auto& m : modules)
        if (m) m->Start();
    for (auto& m : modules)
        if (m) m->Initialize();
}

}  // namespace hoplark
