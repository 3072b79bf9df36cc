/*
 * Runs the life cycle shared by the SDK's modules: Awake registers a module with its parent, Start
 * maps the modules below it, and Initialize begins the work. A module reports its own result
 * through InitializationComplete, but is announced only when its children have completed too; each
 * announcement then makes the parent check itself, so results travel up to the root. A watcher
 * coroutine limits the wait. The log helpers at the end decide what is shown, from remote
 * configuration and settings.
 */
#include "hoplark/HLModuleBase.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "hoplark/HLMainSettings.h"
#include "hoplark/HLObject.h"
#include "hoplark/HLRemoteConfig.h"

namespace hoplark {
namespace {

std::string BoolText(bool b) { return b ? "True" : "False"; }

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of blanks only must leave here, since substr from npos would throw. For "  IAP " b is 2
    // and e is 4, which keeps 3 characters.
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// One static object, so ModuleInfo can return a reference even without settings.
const HLModuleInfo& EmptyInfo() {
    static const HLModuleInfo info;
    return info;
}

}  // namespace

HLModuleBase::HLModuleBase(std::unique_ptr<HLModuleCallbacks> callbacks) : _callbacks(std::move(callbacks)) {}

const HLModuleInfo& HLModuleBase::ModuleInfo() const {
    const IHLModuleSettings* s = Settings();
    return s ? s->ModuleInfo() : EmptyInfo();
}

// True only if the module and its whole live subtree succeeded; destroyed children are skipped.
bool HLModuleBase::IsInitialized() const {
    if (!_isSelfInitialized) return false;
    for (const auto& c : _children)
        if (c && !c->IsInitialized()) return false;
    return true;
}

// Completed does not mean successful: a failed or disabled child passes as well.
bool HLModuleBase::IsChildCompleted() const {
    for (const auto& c : _children)
        if (c && c->InitializationStatus() != InitializationStatus::COMPLETED) return false;
    return true;
}

std::vector<HLModule*> HLModuleBase::SubModules() const {
    std::vector<HLModule*> out;
    for (const auto& c : _children)
        if (c) out.push_back(c.Get());
    return out;
}

// Counts what Start mapped, at all depths, so it is 0 before Start.
float HLModuleBase::TotalSubModules() const {
    float n = 0;
    for (const auto& c : _recursiveChildrenInitializationStatus)
        if (c) n += 1;
    return n;
}

float HLModuleBase::TotalSubModulesCompleted() const {
    float n = 0;
    for (const auto& c : _recursiveChildrenInitializationStatus)
        if (c && c->InitializationStatus() == InitializationStatus::COMPLETED) n += 1;
    return n;
}

std::string HLModuleBase::Trace(const char* stage) const {
    return std::string("  at ") + TypeName() + "." + stage + " (" + EventName() + ")";
}

void HLModuleBase::Awake() {
    if (_initLock) return;
    // A module without settings stops before AddChild, so its parent does not wait for it.
    if (!Settings()) {
        LogError(EventName() + "Settings is null !");
        return;
    }
    try {
        if (HLModule* parent = Parent()) parent->AddChild(*this);
        InitializeCallbacks();
        // A default of 1 leaves the module on unless the remote value says otherwise;
        // MustBeInitialized reads the same key.
        HLRemoteConfig::AddDefaultValue(RemoteConfigKey(), int32_t{1});
        OnModuleAwake();
        Log("Version : " + ModuleInfo().Version);
    } catch (const std::exception& e) {
        LogCritical(std::string("An exception was raised during Awake :") + e.what() + "\n" + Trace("Awake"));
    }
}

// Collects descendants depth first, each once. The recursion ends only because the module tree has
// no cycles.
void HLModuleBase::MapRecursiveChildren(HLModule& module) {
    for (HLModule* child : module.SubModules()) {
        const bool known = std::any_of(_recursiveChildrenInitializationStatus.begin(),
                                       _recursiveChildrenInitializationStatus.end(),
                                       [&](const engine::Handle<HLModule>& h) { return h.Get() == child; });
        if (!known) _recursiveChildrenInitializationStatus.emplace_back(child);
        MapRecursiveChildren(*child);
    }
}

void HLModuleBase::Start() {
    if (_initLock) return;
    try {
        // Mapped before OnModuleStart, which may already initialize the module, as HLCore does.
        // Children added later are not counted.
        MapRecursiveChildren(*this);
        OnModuleStart();
    } catch (const std::exception& e) {
        LogCritical(std::string("An exception was raised during Start :") + e.what() + "\n" + Trace("Start"));
    }
}

// Keeps a handle, not ownership, and does not check for duplicates.
void HLModuleBase::AddChild(HLModule& module) { _children.emplace_back(&module); }

void HLModuleBase::Initialize() {
    if (_initLock) return;
    if (_disabledByParent) {
        LogWarning("Module not started: a parent module is disabled !");
        return;
    }
    try {
        if (IsInitialized()) {
            LogWarning("Module already initialized !");
            return;
        }
        Log("[" + ModuleInfo().Version + "] Initialization started...");
        if (!MustBeInitialized()) {
            LogWarning("Module disabled ! (Remote =" + BoolText(false) + ")");
            // Must come before InitializationComplete, because Clear resets the own success flag.
            Clear();
            // A switched-off module counts as done; what lies below it never runs, so it
            // completes as not initialized rather than holding up every module above.
            _completingSubtree = true;
            for (HLModule* child : SubModules()) child->CompleteAsDisabledByParent();
            _completingSubtree = false;
            InitializationComplete(true);
            return;
        }
        // Status, timer and watcher are set up before InitializeModule because that may complete
        // the module synchronously; set afterwards, the status would overwrite COMPLETED.
        _initializationStatus = InitializationStatus::IN_PROGRESS;
        _timer = engine::Time::time();
        if (_useCheckInit) _checkInitRoutine = StartCoroutine(CheckInitialization());
        InitializeModule();
        // Raised after InitializeModule, even if the module is already complete.
        // HLMediationManager starts from the root's event.
        if (!_callbacks->Initialization.Empty()) _callbacks->Initialization.Invoke();
    } catch (const std::exception& e) {
        LogCritical(std::string("An exception was raised during init flow :") + e.what() + "\n" + Trace("Initialize"));
        InitializationComplete(false);
    }
}

// Works from the leaves up and leaves completed modules alone. The flag it sets also blocks a
// later Initialize.
void HLModuleBase::CompleteAsDisabledByParent() {
    if (_initializationStatus == InitializationStatus::COMPLETED) return;
    _disabledByParent = true;
    StopWatcher();
    for (HLModule* child : SubModules()) child->CompleteAsDisabledByParent();
    _isSelfInitialized = false;
    CheckModuleInitialization();
}

// Counts the checks CheckInitialization makes for a module that does not finish, using the same
// float steps, so the two must change together. A limit of exactly one step gives 3 checks, at 0,
// 1 and 2 steps, since only a counter above the limit ends the wait.
int HLModuleBase::ChecksUntilTimeout(float limit) {
    float counter = 0;
    int checks = 1;
    while (!(counter > limit)) {
        counter += kCheckStep;
        ++checks;
    }
    return checks;
}

engine::Routine HLModuleBase::CheckInitialization() {
    float counter = 0;
    // Copied once: changing _maxInitTime does not affect a watcher already running.
    const float limit = _maxInitTime;
    for (;;) {
        if (counter > limit || IsInitialized()) {
            // Dropped first, so that StopWatcher, reached through the calls below, does not stop
            // the coroutine it is running in.
            _checkInitRoutine = {};
            if (_selfReported && !IsInitialized()) {
                // Its own work succeeded and a child is late: the module fails only through that
                // child, so the child's late success can still complete it.
                CheckModuleInitialization();
            } else {
                InitializationComplete(IsInitialized());
            }
            co_return;
        }
        co_await engine::WaitForSeconds(kCheckStep);
        counter += kCheckStep;
    }
}

void HLModuleBase::StopWatcher() {
    if (_checkInitRoutine.IsRunning()) StopCoroutine(_checkInitRoutine);
    _checkInitRoutine = {};
}

// Records the module's own result. While a child is pending IsInitialized is false, so a second
// call still gets through and replaces the result.
void HLModuleBase::InitializationComplete(bool success) {
    if (IsInitialized()) {
        LogWarning("End of initialization has already been triggered !");
        return;
    }
    _isSelfInitialized = success;
    // Once true it stays so until Clear; the watcher uses it to tell a late child from a module
    // that has not reported.
    _selfReported = _selfReported || success;
    CheckModuleInitialization();
}

// Called for the module's own result and again by each child that completes. Nothing is announced
// while a child is pending, and each outcome is announced at most once: if a child fails, the
// module fails, and a later success of that child can still bring one success.
void HLModuleBase::CheckModuleInitialization() {
    if (_completingSubtree || !IsChildCompleted()) return;
    const bool init = IsInitialized();
    if (init && _initAlreadySucceeded) return;
    if (!init && _initAlreadyFailed) return;
    _totalInitTime = engine::Time::time() - _timer;
    StopWatcher();
    if (init) {
        Log("...initialization succeeded after " + ToText(_totalInitTime) + " secs !");
        _initAlreadySucceeded = true;
    } else {
        LogError("...initialization failed after " + ToText(_totalInitTime) + " secs !");
        for (HLModule* child : SubModules())
            LogError(child->ModuleInfo().Name + " is init : " + BoolText(child->IsInitialized()));
        LogError("Is self init : " + BoolText(_isSelfInitialized));
        _initAlreadyFailed = true;
    }
    // Has to precede the parent's check, which reads this status in IsChildCompleted. The module's
    // own listeners hear the result before the parent reacts.
    _initializationStatus = InitializationStatus::COMPLETED;
    OnCompleted(init);
    _callbacks->OnInitialized.Invoke(init);
    _completedForSdk.Invoke(init);
    if (HLModule* parent = Parent()) parent->CheckModuleInitialization();
}

// Detaches the module from events of others, then drops its own listeners. Status and announcement
// flags stay as they are.
void HLModuleBase::Clear() {
    ClearInitialization();
    _callbacks->Clear();
    _isSelfInitialized = false;
    _selfReported = false;
}

bool HLModuleBase::MustBeInitialized() { return HLRemoteConfig::GetBooleanValue(RemoteConfigKey()); }

// Locks the whole subtree: with _initLock set, Awake, Start and Initialize return at once.
void HLModuleBase::SetManualInit() {
    Log("Manual initialization is enabled !");
    if (HLModule* parent = Parent()) parent->InitWithoutTimer();
    for (HLModule* child : SubModules()) child->SetManualInit();
    _initLock = true;
}

// Lifts this module's lock only and starts nothing; children need their own call, and Initialize
// has to follow.
void HLModuleBase::UnlockManualInit() {
    Log("Manual initialization unlocked !");
    _initLock = false;
}

// A nonzero remote level forces logs on. Zero or an unreadable value does not turn them off but
// leaves it to the settings, where both the module's switch and the main log level must allow
// them.
bool HLModuleBase::MustShowLogs() const {
    if (auto level = HLRemoteConfig::PeekValue("HLLogLevel")) {
        try {
            if (ToInt32(*level) != 0) return true;
        } catch (const HLConversionError&) {
        }
    }
    const IHLModuleSettings* s = Settings();
    if (!s) return true;  // a module without settings must still be able to say so
    const HLMainSettings* main = HLMainSettings::settings();
    return s->LogEnabled() && main && main->LogLevel != LogLevel::None;
}

// Messages "a" and "b" of a module named "IAP" give "[HL IAP] a", a line break, then "b".
std::string HLModuleBase::FormatLog(std::initializer_list<std::string_view> messages) const {
    std::string out = "[HL " + Trim(EventName()) + "] ";
    bool first = true;
    for (std::string_view m : messages) {
        if (!first) out += "\n";
        out += m;
        first = false;
    }
    return out;
}

void HLModuleBase::Log(std::initializer_list<std::string_view> messages) {
    if (!MustShowLogs()) return;
    std::vector<std::string_view> shown;
    // Messages holding either marker are left out; if none remain, not even the prefix is written.
    for (std::string_view m : messages)
        if (m.find(kInitialisationStart) == std::string_view::npos &&
            m.find(kInitialisationComplete) == std::string_view::npos)
            shown.push_back(m);
    if (shown.empty()) return;
    std::string text = "[HL " + Trim(EventName()) + "] ";
    for (size_t i = 0; i < shown.size(); ++i) text += (i ? "\n" : "") + std::string(shown[i]);
    const IHLModuleSettings* s = Settings();
    HLDebug::Log(text, s ? s->Color() : HLColor{});
}

void HLModuleBase::LogError(std::string_view message) {
    if (MustShowLogs()) HLDebug::Log(FormatLog({message}), HLColor::Red());
}

void HLModuleBase::LogWarning(std::string_view message) {
    if (MustShowLogs()) engine::Log::Warning(FormatLog({message}));
}

// Skips MustShowLogs, so caught exceptions reach the engine log even with logs switched off.
void HLModuleBase::LogCritical(std::string_view message) { engine::Log::Error(FormatLog({message})); }

}  // namespace hoplark
