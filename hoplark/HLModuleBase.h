#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "hoplark/HLModule.h"
#include "hoplark/HLModuleCallbacks.h"

namespace hoplark {

// The shared life cycle of every module: registration with the parent, remote switch, time-out,
// completion bubbling up, and the coloured logs.
class HLModuleBase : public HLModule {
public:
    static constexpr const char* kInitialisationStart = "InitialisationStart";
    static constexpr const char* kInitialisationComplete = "InitialisationComplete";
    static constexpr float kCheckStep = 0.2f;

    explicit HLModuleBase(std::unique_ptr<HLModuleCallbacks> callbacks);

    const HLModuleInfo& ModuleInfo() const override;
    bool IsInitialized() const override;
    bool IsChildCompleted() const override;
    hoplark::InitializationStatus InitializationStatus() const override { return _initializationStatus; }
    std::vector<HLModule*> SubModules() const override;
    float TotalSubModules() const override;
    float TotalSubModulesCompleted() const override;
    void Awake() override;
    void Start() override;
    void Log(std::initializer_list<std::string_view> messages) override;
    void Log(std::string_view message) { Log({message}); }
    void LogError(std::string_view message) override;
    void LogWarning(std::string_view message) override;
    bool MustBeInitialized() override;
    void CheckModuleInitialization() override;
    void Initialize() override;
    void AddChild(HLModule& module) override;
    void InitWithoutTimer() override { _useCheckInit = false; }
    void SetMaxInitTime(float seconds) override { _maxInitTime = seconds; }
    void SetManualInit() override;
    void UnlockManualInit() override;
    void CompleteAsDisabledByParent() override;

    HLModuleCallbacks& BaseCallbacks() { return *_callbacks; }
    // Raised with OnInitialized but never cleared: the SDK's own start chain hangs here, so a
    // module switched off remotely (whose callbacks are dropped) cannot cut the chain.
    engine::Event<bool>& CompletedForSdk() { return _completedForSdk; }
    void InitializationComplete(bool success);
    void LogCritical(std::string_view message);
    void Clear();

    virtual const IHLModuleSettings* Settings() const = 0;
    virtual HLModule* Parent() const = 0;
    virtual std::string EventName() const = 0;
    virtual std::string RemoteConfigKey() const = 0;

    bool MustShowLogs() const;
    std::string FormatLog(std::initializer_list<std::string_view> messages) const;
    float TotalInitTime() const { return _totalInitTime; }
    bool IsWatcherRunning() const { return _checkInitRoutine.IsRunning(); }

    // How many checks the time-out watcher makes before it gives up, for a limit (27 for 5 s).
    static int ChecksUntilTimeout(float limit);

protected:
    virtual void InitializeCallbacks() = 0;
    virtual void OnModuleAwake() = 0;
    virtual void OnModuleStart() = 0;
    virtual void InitializeModule() = 0;
    virtual void ClearInitialization() = 0;
    virtual void OnCompleted(bool /*initialized*/) {}

    std::unique_ptr<HLModuleCallbacks> _callbacks;

private:
    engine::Routine CheckInitialization();
    void MapRecursiveChildren(HLModule& module);
    void StopWatcher();
    std::string Trace(const char* stage) const;

    std::vector<engine::Handle<HLModule>> _children;
    bool _isSelfInitialized = false;
    float _timer = 0;
    float _totalInitTime = 0;
    engine::RoutineHandle _checkInitRoutine;
    bool _useCheckInit = true;
    float _maxInitTime = 5;
    bool _initLock = false;
    bool _initAlreadySucceeded = false;
    bool _initAlreadyFailed = false;
    hoplark::InitializationStatus _initializationStatus = InitializationStatus::NOT_INITIALIZED;
    std::vector<engine::Handle<HLModule>> _recursiveChildrenInitializationStatus;
    bool _disabledByParent = false;
    bool _completingSubtree = false;
    bool _selfReported = false;  // its own work reported success at least once
    engine::Event<bool> _completedForSdk;
};

}  // namespace hoplark
