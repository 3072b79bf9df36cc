/*
 * Declares the attribution module: the data it passes on, the interface a provider implements, and
 * the manager with its static facade. A provider is a child module that also implements
 * IHLMMPProvider; the manager finds it among its children and HLMMP forwards to it. Deep links and
 * attribution changes travel the other way, through HLMMPCallbacks.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "hoplark/HLModuleAbstract.h"

namespace hoplark {

// Read-only once built. The getters return references into the object, so they must not be kept
// longer than it.
class HLAttributionInfo {
public:
    const std::string& network() const { return _network; }
    const std::string& adgroup() const { return _adgroup; }
    const std::string& campaign() const { return _campaign; }
    const std::string& creative() const { return _creative; }
    const std::string& trackerName() const { return _trackerName; }
    const std::string& trackerToken() const { return _trackerToken; }

    class Builder;

private:
    std::string _network, _adgroup, _campaign, _creative, _trackerName, _trackerToken;
};

// Being nested, the builder may write the private fields. Build returns a copy, so later setter
// calls do not alter an object already handed out.
class HLAttributionInfo::Builder {
public:
    Builder& SetNetwork(std::string v) { i._network = std::move(v); return *this; }
    Builder& SetAdGroup(std::string v) { i._adgroup = std::move(v); return *this; }
    Builder& SetCampaign(std::string v) { i._campaign = std::move(v); return *this; }
    Builder& SetCreative(std::string v) { i._creative = std::move(v); return *this; }
    Builder& SetTrackerName(std::string v) { i._trackerName = std::move(v); return *this; }
    Builder& SetTrackerToken(std::string v) { i._trackerToken = std::move(v); return *this; }
    HLAttributionInfo Build() const { return i; }

private:
    HLAttributionInfo i;
};

class HLMMPCallbacks : public HLModuleCallbacks {
public:
    engine::Event<const std::string&> OnDeferredDeepLink;
    engine::Event<const HLAttributionInfo&> OnAttributionChanged;
    // A new event in this class needs its own Clear call here, as the base clears only its own.
    void Clear() override {
        HLModuleCallbacks::Clear();
        OnDeferredDeepLink.Clear();
        OnAttributionChanged.Clear();
    }
};

// One in-app event for the attribution service.
struct HLMMPEvent {
    std::string token;
    // An empty optional keeps "no revenue" apart from a revenue of 0; the text fields can only be
    // left empty.
    std::optional<double> revenue;
    std::string currency;
    std::string productId;
    std::string transactionId;
    std::string receipt;
    std::string purchaseToken;
};

// What an attribution provider offers the manager.
class IHLMMPProvider {
public:
    virtual ~IHLMMPProvider() = default;
    virtual std::string DeviceIdentifier() = 0;
    virtual void TrackEvent(const HLMMPEvent& event) = 0;
};

using HLMMPSettings = HLPlainSettings<"HLMMPSettings">;

class HLMMPManager : public HLModuleAbstract<HLMMPManager, HLMMPCallbacks, HLMMPSettings> {
public:
    static constexpr const char* ClassName = "HLMMPManager";
    HLModule* Parent() const override;
    std::string EventName() const override { return "MMP"; }
    std::string RemoteConfigKey() const override { return "HLMMP"; }

    IHLMMPProvider* Provider() const;
    // The same object as Provider(), seen as a module, for callers that need its status or info.
    HLModule* ProviderModule() const;

protected:
    void InitializeCallbacks() override;
    // Completes its own part at once; a provider still starting up keeps the manager from counting
    // as initialized.
    void InitializeModule() override { InitializationComplete(true); }
    void ClearInitialization() override;

private:
    // Kept so that ClearInitialization can unsubscribe; 0 when there is no subscription.
    engine::SubscriptionId _consentSub = 0;
};

class HLMMP {
public:
    static HLMMPCallbacks& Callbacks();
    static std::string DeviceIdentifier();  // empty without a provider
    static void TrackEvent(const HLMMPEvent& event);
};

}  // namespace hoplark
