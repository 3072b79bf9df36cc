#pragma once
#include <string>
#include <vector>

#include "hoplark/HLMainSettings.h"
#include "hoplark/DateUtils.h"
#include "hoplark/HLModuleAbstract.h"
#include "hoplark/HLSdkPanels.h"

namespace hoplark {

class HLCoreCallbacks : public HLModuleCallbacks {
public:
    void Clear() override { HLModuleCallbacks::Clear(); }
};

// The root of the module tree: connection statistics, the hardware report and the start-up report.
class HLCore : public HLModuleAbstract<HLCore, HLCoreCallbacks, HLMainSettings> {
public:
    static constexpr const char* ClassName = "HLCore";
    static constexpr const char* kDateFirstCo = "dateFirstCo";
    static constexpr const char* kDateLastCo = "dateLastCo";
    static constexpr const char* kSessionNumber = "CurrentSessionNumber";

    HLModule* Parent() const override { return parentModule.Get(); }
    std::string EventName() const override { return "SDK"; }
    std::string RemoteConfigKey() const override { return "HLCore"; }

    engine::Handle<HLModule> parentModule;  // normally empty: the root has no parent
    // Prefab ids of the SDK's panels, instantiated under the root at its creation; empty: none.
    std::string DebugConsoleBuilder;
    std::string NoInternetPopup;
    std::string UpdateVersionPopup;
    // The live no-internet pop-up, whose flag IsConnectedToInternet reads.
    HLNoInternetPopup* NoInternetPopupInstance() const { return _noInternetPopup.Get(); }

    bool IsFirstConnection() const { return _isFirstConnection; }
    int DaysSinceFirstConnection() const { return _daysSinceFirstConnection; }
    int DaysSinceLastConnection() const { return _daysSinceLastConnection; }
    int CurrentSessionNumber() const { return _currentSessionNumber; }

    // Depth first; a module can appear more than once (the report keeps one per id).
    std::vector<HLModule*> GetAllFailedModuleRecursively(HLModule& module) const;

protected:
    void InitializeCallbacks() override;
    void OnModuleAwake() override;
    void OnModuleStart() override { Initialize(); }
    void InitializeModule() override;

private:
    void InitializeConsole();
    void InitializeNoInternetPopup();
    void InitializeUpdatePopup();
    void SendAnalytics(bool success);
    void TrackDeviceInfo();
    HLDateTime ReadStoredDate(const char* key, bool& valid);

    bool _isFirstConnection = false;
    int _daysSinceFirstConnection = 0;
    int _daysSinceLastConnection = 0;
    int _currentSessionNumber = 0;
    engine::Handle<HLNoInternetPopup> _noInternetPopup;
};

// The game's way to the SDK root.
class HoplarkSDK {
public:
    static HLCoreCallbacks& Callbacks();
    static bool IsInitialized();
    static bool IsFirstConnection();
    static bool IsConnectedToInternet();
    static int DaysSinceFirstCo();
    static int DaysSinceLastCo();
    static int CurrentSessionNumber();
};

}  // namespace hoplark
