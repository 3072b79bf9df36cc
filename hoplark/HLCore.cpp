/*
 * Drives the root module from creation to the start-up report. At creation it spawns the
 * configured panels and counts the session; its start step then calls Initialize, which derives
 * the day counts from two stored dates, sends the hardware report and completes the root's own
 * part. Once the children have completed too, OnInitialized fires and SendAnalytics walks the
 * module tree for failures. The HoplarkSDK functions at the end forward to the one HLCore
 * instance.
 */
#include "hoplark/HLCore.h"

#include "engine/content/SceneBuilder.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PreferenceStore.h"
#include "hoplark/DateUtils.h"
#include "hoplark/DeviceInfo.h"
#include "hoplark/HLAnalytics.h"
#include "hoplark/HLBind.h"
#include "hoplark/HLRemoteConfig.h"

namespace hoplark {

void HLCore::InitializeCallbacks() {
    InitWithoutTimer();
    InitializeConsole();
    InitializeNoInternetPopup();
    InitializeUpdatePopup();
    // The report can go out twice: once when the root fails, and again if a late child then turns
    // the outcome into success.
    Bind(Callbacks().OnInitialized, this, [](HLCore& c, bool success) { c.SendAnalytics(success); });
}

void HLCore::InitializeConsole() {
    if (DebugConsoleBuilder.empty())
        LogWarning("No DebugConsoleBuilder found.");
    else
        engine::Instantiate(DebugConsoleBuilder, transform());
}

void HLCore::InitializeNoInternetPopup() {
    if (NoInternetPopup.empty()) return;
    // The handle stays empty if the prefab yields no object; IsConnectedToInternet then falls back
    // to the web client.
    if (engine::GameObject* go = engine::Instantiate(NoInternetPopup, transform()))
        _noInternetPopup = go->GetComponent<HLNoInternetPopup>();
}

void HLCore::InitializeUpdatePopup() {
    if (!UpdateVersionPopup.empty()) engine::Instantiate(UpdateVersionPopup, transform());
}

// Runs at creation, so a session counts even if initialization later fails. A missing key gives
// session 1, a stored 4 gives 5.
void HLCore::OnModuleAwake() {
    // With 0, MustShowLogs leaves the decision to the settings; only a nonzero remote value forces
    // logs on.
    HLRemoteConfig::AddDefaultValue("HLLogLevel", int32_t{0});
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    const int32_t next = prefs.HasKey(kSessionNumber) ? prefs.GetInt(kSessionNumber) + 1 : 1;
    prefs.SetInt(kSessionNumber, next);
    _currentSessionNumber = prefs.GetInt(kSessionNumber);
}

// Callers check that the key exists first, and must look at valid before using the result: after a
// failed conversion it is just a default date.
HLDateTime HLCore::ReadStoredDate(const char* key, bool& valid) {
    const std::string text = engine::PreferenceStore::Instance().GetString(key);
    try {
        valid = true;
        return DateUtils::ConvertInvariant(text);
    } catch (const std::exception& e) {
        // An unreadable date must not stop the SDK at every start: forget it and write it anew.
        LogWarning(std::string(key) + " could not be read (" + e.what() + "); it is written again.");
        valid = false;
        return {};
    }
}

// Both old dates have to be read before dateLastCo is overwritten further down, or the days since
// the last connection would come out as 0 on each start.
void HLCore::InitializeModule() {
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    const HLDateTime now = DateUtils::Now();
    const std::string nowText = DateUtils::ToInvariantString(now);
    HLDateTime first = now, last = now;
    bool firstValid = prefs.HasKey(kDateFirstCo);
    if (firstValid) first = ReadStoredDate(kDateFirstCo, firstValid);
    // An unreadable first date counts as a first connection too, and restarts both day counts at
    // 0.
    _isFirstConnection = !firstValid;
    if (firstValid) {
        bool lastValid = prefs.HasKey(kDateLastCo);
        if (lastValid) last = ReadStoredDate(kDateLastCo, lastValid);
        // Replaces the default date left by a failed read, which would otherwise give a
        // meaningless day count.
        if (!lastValid) last = now;
    } else {
        prefs.SetString(kDateFirstCo, nowText);
        Log("Save Date First Connection : " + nowText);
        first = last = now;
    }
    // Counts full 24-hour spans, not calendar days: 47 hours are 169200 s, and 169200 / 86400
    // gives 1. Division truncates toward zero, so a clock set back by less than a day still gives
    // 0.
    const auto wholeDays = [&](HLDateTime from) {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now - from).count() / 86400);
    };
    _daysSinceFirstConnection = wholeDays(first);
    _daysSinceLastConnection = wholeDays(last);
    prefs.SetString(kDateLastCo, nowText);
    Log("Day since first connection : " + std::to_string(_daysSinceFirstConnection));
    Log("Day since last connection : " + std::to_string(_daysSinceLastConnection));
    Log("Session #: " + std::to_string(_currentSessionNumber));
    TrackDeviceInfo();
    InitializationComplete(true);
}

void HLCore::TrackDeviceInfo() {
    const DeviceInfo info;
    const HLFields fields{{"Model", info.DeviceModel()},
                          {"Name", info.DeviceName()},
                          {"SystemMemory", int32_t{info.SystemMemorySize()}},
                          {"GraphicsMemory", int32_t{info.GraphicsMemorySize()}},
                          {"ProcessorCount", int32_t{info.ProcessorCount()}},
                          {"ProcessorFrequency", int32_t{info.ProcessorFrequency()}}};
    HLAnalytics::NewDesignEvent(HLAnalytics::CreateEventId({"HardwareInfo", info.DeviceType()}), fields, 0);
}

// A module counts as failed when one of its children does, so if C under B under the root fails,
// the list is root, B, C.
std::vector<HLModule*> HLCore::GetAllFailedModuleRecursively(HLModule& module) const {
    std::vector<HLModule*> out;
    // Only the starting root adds itself here; the others are added by their parent's loop, and
    // would otherwise be listed twice.
    if (&module == this && !module.IsInitialized()) out.push_back(&module);
    for (HLModule* child : module.SubModules()) {
        if (!child->IsInitialized()) out.push_back(child);
        for (HLModule* m : GetAllFailedModuleRecursively(*child)) out.push_back(m);
    }
    return out;
}

// Sends the event whatever the outcome; with no failed module the fields are simply empty.
void HLCore::SendAnalytics(bool) {
    HLFields failed;
    for (HLModule* m : GetAllFailedModuleRecursively(*this)) {
        const HLModuleInfo& info = m->ModuleInfo();
        if (failed.contains(info.Id)) continue;
        failed.emplace(info.Id, info.Version);
        LogError("FailedModule : " + info.Id + " - " + info.Version);
    }
    HLAnalytics::NewDesignEvent("SDKLoadComplete", failed, 0);
}

HLCoreCallbacks& HoplarkSDK::Callbacks() { return HLCore::Instance()->Callbacks(); }
bool HoplarkSDK::IsInitialized() { return HLCore::Instance()->IsInitialized(); }
bool HoplarkSDK::IsFirstConnection() { return HLCore::Instance()->IsFirstConnection(); }
// Without its pop-up the web client's own view of the connection answers.
bool HoplarkSDK::IsConnectedToInternet() {
    const HLNoInternetPopup* popup = HLCore::Instance()->NoInternetPopupInstance();
    return popup ? popup->isConnectedToInternet : engine::HttpClient::IsReachable();
}
// The day counts read 0 until InitializeModule has run, while the session number is already set at
// creation.
int HoplarkSDK::DaysSinceFirstCo() { return HLCore::Instance()->DaysSinceFirstConnection(); }
int HoplarkSDK::DaysSinceLastCo() { return HLCore::Instance()->DaysSinceLastConnection(); }
int HoplarkSDK::CurrentSessionNumber() { return HLCore::Instance()->CurrentSessionNumber(); }

}  // namespace hoplark
