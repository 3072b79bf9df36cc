#pragma once
#include <memory>

#include "hoplark/HLModuleBase.h"
#include "hoplark/HLSingleton.h"

namespace hoplark {

// A concrete module type: its singleton access, its typed callbacks and its settings asset.
template <class TModule, class TCallbacks, class TSettings>
class HLModuleAbstract : public HLModuleBase, public HLSingleton<TModule> {
public:
    HLModuleAbstract() : HLModuleBase(std::make_unique<TCallbacks>()) {}

    TCallbacks& Callbacks() { return static_cast<TCallbacks&>(*_callbacks); }
    const IHLModuleSettings* Settings() const override { return TSettings::settings(); }
    const TSettings* TypedSettings() const { return TSettings::settings(); }

protected:
    void InitializeCallbacks() override {}
    void OnModuleAwake() override {}
    void OnModuleStart() override {}
    void ClearInitialization() override {}
};

}  // namespace hoplark
