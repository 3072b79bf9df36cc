#pragma once
#include "hoplark/HLMMP.h"

namespace hoplark {

class HLLocalMMPSettings : public HLModuleSettingsAbstract<HLLocalMMPSettings> {
public:
    static constexpr const char* ClassName = "HLLocalMMPSettings";
    bool fail = false;  // the attribution service refuses to start
    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("fail", fail);
    }
};

// The attribution provider of this machine: a device id kept in the preferences, and events
// written to the events file.
class HLLocalMMP : public HLModuleAbstract<HLLocalMMP, HLModuleCallbacks, HLLocalMMPSettings>, public IHLMMPProvider {
public:
    static constexpr const char* ClassName = "HLLocalMMP";
    static constexpr const char* kDeviceIdKey = "HLLocalMMPDeviceId";
    static constexpr const char* kInstallSentKey = "HLLocalMMPInstallSent";
    HLModule* Parent() const override { return HLMMPManager::Instance(); }
    std::string EventName() const override { return "Local MMP"; }
    std::string RemoteConfigKey() const override { return "HLLocalMMP"; }

    std::string DeviceIdentifier() override;
    void TrackEvent(const HLMMPEvent& event) override;

protected:
    void InitializeCallbacks() override;
    void InitializeModule() override;
    void ClearInitialization() override;

private:
    engine::SubscriptionId _initSub = 0;
};

}  // namespace hoplark
