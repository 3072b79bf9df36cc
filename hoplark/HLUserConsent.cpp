/*
 * Runs the consent steps one after another and records the player's answers. Once remote config
 * has completed, the consent manager builds a chain of GDPR, pre-prompt and tracking
 * authorization, and starts a step only when the one before it has reported. The custom GDPR
 * module takes its answer from stored preferences, from settings or from a consent panel, and
 * passes them all through Answer. That method writes the shared status that the static view reads.
 */
#include "hoplark/HLUserConsent.h"

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiSystem.h"
#include "hoplark/HLBind.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLRemoteConfig.h"
#include "hoplark/services/HLServicePanels.h"
#include "hoplark/services/HLServicesConfig.h"

namespace hoplark {

bool HLUserConsent::IsAttCompliant() { return HLATTManager::Instance()->isATTCompliant; }
HLGDPRStatus HLUserConsent::GdprStatus() { return HLGDPRManager::Instance()->status; }
// Analytics consent is not part of this test: with tracking compliant, ads accepted and the age
// limit met, the result is true even if analytics was refused.
bool HLUserConsent::HasFullConsent() {
    const HLGDPRStatus s = GdprStatus();
    return IsAttCompliant() && s.TargetedAdvertisingAccepted && s.IsAboveAgeLimit;
}

// Consent manager -------------------------------------------------------------------------------

HLModule* HLUserConsentManager::Parent() const { return HLCore::Instance(); }

void HLUserConsentManager::InitializeCallbacks() {
    InitWithoutTimer();  // it waits for the player's answers
    Bind(HLRemoteConfigManager::Instance()->CompletedForSdk(), this, [](HLUserConsentManager& m, bool) {
        // The status check keeps a repeated remote config report from rebuilding the chain. The
        // reported flag is ignored, so consent also starts when remote config failed.
        if (m.InitializationStatus() == InitializationStatus::NOT_INITIALIZED) m.Initialize();
    });
}

void HLUserConsentManager::OnModuleAwake() {
    HLRemoteConfig::AddDefaultValue("GdprBeforeAtt", int32_t{1});
    HLRemoteConfig::AddDefaultValue("GdprIfAttRefused", int32_t{0});
}

void HLUserConsentManager::InitializeModule() {
    const bool gdprFirst = HLRemoteConfig::GetBooleanValue("GdprBeforeAtt");
    HLRemoteConfig::GetBooleanValue("GdprIfAttRefused");  // tracking is never refused on this path
    // The manager reports its own completion before a step has started; the steps report
    // separately through their CompletedForSdk events.
    InitializationComplete(true);
    HLModuleBase* gdpr = HLGDPRManager::Instance();
    HLModuleBase* pre = HLATTPrePopupManager::Instance();
    HLModuleBase* att = HLATTManager::Instance();
    _chain.clear();
    if (gdprFirst)
        _chain = {gdpr, pre, att};
    else
        _chain = {pre, att, gdpr};
    _nextStep = 0;
    StartStep(0);
}

void HLUserConsentManager::StartStep(size_t index) {
    if (index >= _chain.size()) return;
    HLModuleBase* step = _chain[index].Get();
    if (!step) return StepDone(index);
    // The callback ignores the success flag, so a failed step also lets the chain move on. It is
    // bound before Initialize because the step may complete inside that call.
    Bind(step->CompletedForSdk(), this, [index](HLUserConsentManager& m, bool) { m.StepDone(index); });
    step->Initialize();
    // Covers a step that had already completed and may not report again.
    if (step->InitializationStatus() == InitializationStatus::COMPLETED) StepDone(index);
}

void HLUserConsentManager::StepDone(size_t index) {
    // If step 0 completes inside Initialize, its callback sets _nextStep to 1 and starts step 1.
    // Back in StartStep(0) the status check calls StepDone(0) again, and 1 != 0 ends it here.
    if (_nextStep != index) return;  // a late second report does not start the next step twice
    _nextStep = index + 1;
    StartStep(index + 1);
}

void HLUserConsentManager::OnCompleted(bool) {
    if (_completeRaised) return;
    _completeRaised = true;
    HLUserConsent::OnComplete.Invoke();
}

// GDPR ------------------------------------------------------------------------------------------

HLModule* HLGDPRManager::Parent() const { return HLUserConsentManager::Instance(); }

HLModule* HLCustomGDPR::Parent() const { return HLGDPRManager::Instance(); }

void HLCustomGDPR::InitializeCallbacks() {
    InitWithoutTimer();
    _managerSubscription =
        Bind(HLGDPRManager::Instance()->Callbacks().Initialization, this, [](HLCustomGDPR& g) { g.Initialize(); });
}

void HLCustomGDPR::ClearInitialization() {
    if (HLGDPRManager::HasInstance()) Unbind(HLGDPRManager::Instance()->Callbacks().Initialization, _managerSubscription);
}

void HLCustomGDPR::InitializeModule() {
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    // A remembered answer goes through Answer as well, which restores the shared status and
    // completes the module without asking.
    if (prefs.GetInt(kAnsweredKey) == 1) {
        Log("Consent already given.");
        Answer(prefs.GetInt(kAdsKey) == 1, prefs.GetInt(kAnalyticsKey) == 1, prefs.GetInt(kAgeKey) == 1);
        return;
    }
    const HLCustomGDPRSettings* s = TypedSettings();
    const std::string& a = s->headlessAnswer;
    // Applies only when no panel can be shown. "analyticsOnly", for example, refuses ads and
    // accepts analytics; "never" skips this block and waits for a tap.
    if (!HLServicePanels::CanShow(runtime()) && a != "never") {
        if (a == "acceptAll")
            Answer(true, true, s->aboveAgeLimit);
        else if (a == "analyticsOnly")
            Answer(false, true, s->aboveAgeLimit);
        else if (a == "refuseAll")
            Answer(false, false, s->aboveAgeLimit);
        else {
            LogError("Unknown consent answer '" + a + "'; nothing is accepted.");
            Answer(false, false, s->aboveAgeLimit);
        }
        return;
    }
    // From here on the module completes only when Answer is called, even if there is no interface
    // to show the panel.
    Log("Waiting for the player's consent.");
    // Headless too, so that a scripted run can answer with a tap on the panel.
    if (!engine::UiSystem::Of(runtime())) return;
    // The player may answer after this module has been destroyed, so the callback holds a handle
    // and checks it. The screen returns two choices only; the age flag comes from the settings.
    engine::Handle<HLCustomGDPR> self(this);
    const bool aboveAgeLimit = s->aboveAgeLimit;
    HLServicePanels::ShowConsentScreen(runtime(), [self, aboveAgeLimit](bool ads, bool analytics) {
        if (self) self->Answer(ads, analytics, aboveAgeLimit);
    });
}

void HLCustomGDPR::Answer(bool targetedAdvertising, bool analytics, bool aboveAgeLimit) {
    HLGDPRStatus& status = HLGDPRManager::Instance()->status;
    status.TargetedAdvertisingAccepted = targetedAdvertising;
    status.AnalyticsAccepted = analytics;
    status.IsAboveAgeLimit = aboveAgeLimit;
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    prefs.SetInt(kAnsweredKey, 1);
    prefs.SetInt(kAdsKey, targetedAdvertising ? 1 : 0);
    prefs.SetInt(kAnalyticsKey, analytics ? 1 : 0);
    prefs.SetInt(kAgeKey, aboveAgeLimit ? 1 : 0);
    // Comes last so that listeners to the completion read the new status. An answer given outside
    // initialization still updates status and preferences but does not complete the module again.
    if (InitializationStatus() == InitializationStatus::IN_PROGRESS) InitializationComplete(true);
}

// Tracking authorization ------------------------------------------------------------------------

HLModule* HLATTManager::Parent() const { return HLUserConsentManager::Instance(); }

void HLATTManager::ShowATT() {
    // The prompt's failure is this module's to report, so the event hands it back instead of
    // writing its shared line.
    Callbacks().Show.InvokeReporting([this](const std::exception* e) {
        // The exception pointer can be null, in which case a fixed text is logged.
        LogCritical(std::string("An exception was raised while Displaying ATT:") + (e ? e->what() : "unknown exception") +
                    "\n  at HLATTManager.ShowATT");
    });
}

HLModule* HLATTPrePopupManager::Parent() const { return HLUserConsentManager::Instance(); }

}  // namespace hoplark
