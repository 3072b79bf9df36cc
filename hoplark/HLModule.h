#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "hoplark/HLModuleSettings.h"

namespace hoplark {

enum class InitializationStatus { NOT_INITIALIZED = 0, IN_PROGRESS = 1, COMPLETED = 2 };
enum class LogLevel { None = 0, Verbose = 1 };

// The interface every SDK module offers its parent, its children and the initializer.
class HLModule : public engine::MonoBehaviour {
public:
    virtual const HLModuleInfo& ModuleInfo() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsChildCompleted() const = 0;
    virtual hoplark::InitializationStatus InitializationStatus() const = 0;
    virtual std::vector<HLModule*> SubModules() const = 0;
    virtual float TotalSubModules() const = 0;
    virtual float TotalSubModulesCompleted() const = 0;
    // Awake() and Start() are the creation and start steps.
    virtual void Log(std::initializer_list<std::string_view> messages) = 0;
    virtual void LogError(std::string_view message) = 0;
    virtual void LogWarning(std::string_view message) = 0;
    virtual bool MustBeInitialized() = 0;
    virtual void CheckModuleInitialization() = 0;
    virtual void Initialize() = 0;
    virtual void AddChild(HLModule& module) = 0;
    virtual void InitWithoutTimer() = 0;
    virtual void SetMaxInitTime(float seconds) = 0;
    virtual void SetManualInit() = 0;
    virtual void UnlockManualInit() = 0;

    // Completes a module whose ancestor was switched off remotely, with its subtree, as not initialized.
    virtual void CompleteAsDisabledByParent() = 0;
};

}  // namespace hoplark
