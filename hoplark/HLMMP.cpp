/*
 * Passes attribution calls from the game to whichever child module implements IHLMMPProvider, and
 * starts the manager when user consent completes. The provider is looked up on each call rather
 * than cached.
 */
#include "hoplark/HLMMP.h"

#include "hoplark/HLBind.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLUserConsent.h"

namespace hoplark {

HLModule* HLMMPManager::Parent() const { return HLCore::Instance(); }

void HLMMPManager::InitializeCallbacks() {
    _consentSub = Bind(HLUserConsent::OnComplete, this, [](HLMMPManager& m) {
        // A consent event that comes again must not restart the module.
        if (m.InitializationStatus() == InitializationStatus::NOT_INITIALIZED) m.Initialize();
    });
}

void HLMMPManager::ClearInitialization() { Unbind(HLUserConsent::OnComplete, _consentSub); }

// With several providers the first child in registration order wins.
HLModule* HLMMPManager::ProviderModule() const {
    for (HLModule* c : SubModules())
        if (dynamic_cast<IHLMMPProvider*>(c)) return c;
    return nullptr;
}

IHLMMPProvider* HLMMPManager::Provider() const { return dynamic_cast<IHLMMPProvider*>(ProviderModule()); }

HLMMPCallbacks& HLMMP::Callbacks() { return HLMMPManager::Instance()->Callbacks(); }

std::string HLMMP::DeviceIdentifier() {
    IHLMMPProvider* p = HLMMPManager::Instance()->Provider();
    return p ? p->DeviceIdentifier() : std::string();
}

// Without a provider the event is dropped, not queued for later.
void HLMMP::TrackEvent(const HLMMPEvent& event) {
    if (IHLMMPProvider* p = HLMMPManager::Instance()->Provider()) p->TrackEvent(event);
}

}  // namespace hoplark
