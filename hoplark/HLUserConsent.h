/*
 * Declares the consent flow: a manager that orders the steps, one manager per step, and providers
 * that do a step's work. Step managers complete at once, and their Initialization event starts the
 * providers subscribed to it. Results are kept in the step managers, as the GDPR status and the
 * tracking flag, where the static view reads them. Providers unsubscribe in ClearInitialization
 * and first check that their manager still exists.
 */
#pragma once
#include <string>
#include <vector>

#include "hoplark/HLModuleAbstract.h"

namespace hoplark {

// Starts with nothing accepted, so code that reads it before an answer sees a refusal.
struct HLGDPRStatus {
    bool TargetedAdvertisingAccepted = false;
    bool AnalyticsAccepted = false;
    bool IsAboveAgeLimit = false;
};

// Static view of the consent flow.
class HLUserConsent {
public:
    static inline engine::Event<> OnComplete;  // raised once when the consent flow has completed
    static bool IsAttCompliant();
    static HLGDPRStatus GdprStatus();
    static bool HasFullConsent();
};

using HLUserConsentSettings = HLPlainSettings<"HLUserConsentSettings">;
using HLGDPRSettings = HLPlainSettings<"HLGDPRSettings">;
using HLATTSettings = HLPlainSettings<"HLATTSettings">;
using HLATTPrePopupSettings = HLPlainSettings<"HLATTPrePopupSettings">;
using HLPlatformATTSettings = HLPlainSettings<"HLPlatformATTSettings">;
using HLPlatformATTPrePopupSettings = HLPlainSettings<"HLPlatformATTPrePopupSettings">;

// Runs GDPR consent, the tracking pre-prompt and tracking authorization in the remote order.
class HLUserConsentManager : public HLModuleAbstract<HLUserConsentManager, HLModuleCallbacks, HLUserConsentSettings> {
public:
    static constexpr const char* ClassName = "HLUserConsentManager";
    HLModule* Parent() const override;
    std::string EventName() const override { return "UserConsent"; }
    std::string RemoteConfigKey() const override { return "HLUserConsent"; }

protected:
    void InitializeCallbacks() override;
    void OnModuleAwake() override;
    void InitializeModule() override;
    void OnCompleted(bool initialized) override;

private:
    void StartStep(size_t index);
    void StepDone(size_t index);
    // Steps in running order, held as handles because a step object may be destroyed while the
    // chain waits; StartStep counts an empty handle as done.
    std::vector<engine::Handle<HLModuleBase>> _chain;
    // Index of the step whose report is awaited. StepDone accepts only this index, so it moves
    // forward one step at a time; with three steps it ends at 3.
    size_t _nextStep = 0;
    // Guards OnComplete: later calls of OnCompleted find it true and return without raising the
    // event.
    bool _completeRaised = false;
};

// Holds the GDPR result but asks nothing itself; a provider such as HLCustomGDPR starts on its
// Initialization event and fills in the status.
class HLGDPRManager : public HLModuleAbstract<HLGDPRManager, HLModuleCallbacks, HLGDPRSettings> {
public:
    static constexpr const char* ClassName = "HLGDPRManager";
    HLModule* Parent() const override;
    std::string EventName() const override { return "GDPR"; }
    std::string RemoteConfigKey() const override { return "HLGDPR"; }

    HLGDPRStatus status;

protected:
    void InitializeCallbacks() override { InitWithoutTimer(); }
    void InitializeModule() override { InitializationComplete(true); }
};

// The publisher's own consent screen. Headless, a scripted answer from the settings answers at once;
// with "never" (the default) it waits for the player, showing its panel wherever the interface runs,
// so a scripted run can tap it. A given answer is remembered and not asked again.
class HLCustomGDPRSettings : public HLModuleSettingsAbstract<HLCustomGDPRSettings> {
public:
    static constexpr const char* ClassName = "HLCustomGDPRSettings";
    std::string headlessAnswer = "never";  // acceptAll, analyticsOnly, refuseAll, never
    // Used for panel answers as well as headless ones, because the consent screen does not ask for
    // the age.
    bool aboveAgeLimit = true;
    template <class V>
    void Reflect(V& v) {
        // Reflects the base class's settings along with the two declared here; without this call
        // they would be left out.
        ReflectBase(v);
        v("headlessAnswer", headlessAnswer);
        v("aboveAgeLimit", aboveAgeLimit);
    }
};

class HLCustomGDPR : public HLModuleAbstract<HLCustomGDPR, HLModuleCallbacks, HLCustomGDPRSettings> {
public:
    static constexpr const char* ClassName = "HLCustomGDPR";
    // Must be 1 before the three keys below are read. These names are where earlier answers are
    // stored, so renaming one makes players' saved choices unreachable.
    static constexpr const char* kAnsweredKey = "HLGDPRAnswered";
    static constexpr const char* kAdsKey = "HLGDPRTargetedAdvertising";
    static constexpr const char* kAnalyticsKey = "HLGDPRAnalytics";
    static constexpr const char* kAgeKey = "HLGDPRAboveAgeLimit";

    HLModule* Parent() const override;
    std::string EventName() const override { return "WQ CUSTOM GDPR"; }
    std::string RemoteConfigKey() const override { return "HLCustomGDPR"; }

    // The player's answer from the consent screen.
    void Answer(bool targetedAdvertising, bool analytics, bool aboveAgeLimit);

protected:
    void InitializeCallbacks() override;
    void InitializeModule() override;
    void ClearInitialization() override;

private:
    // Subscription to the GDPR manager's Initialization event, handed back to Unbind in
    // ClearInitialization.
    engine::SubscriptionId _managerSubscription = 0;
};

class HLATTCallbacks : public HLModuleCallbacks {
public:
    engine::Event<> Show;
    // Show is not known to the base class, so it has to be cleared here in addition to the base
    // events.
    void Clear() override {
        HLModuleCallbacks::Clear();
        Show.Clear();
    }
};

class HLATTManager : public HLModuleAbstract<HLATTManager, HLATTCallbacks, HLATTSettings> {
public:
    static constexpr const char* ClassName = "HLATTManager";
    HLModule* Parent() const override;
    std::string EventName() const override { return "ATT"; }
    std::string RemoteConfigKey() const override { return "HLATT"; }

    // True until a provider reports otherwise through ATTAnswered, so without a provider tracking
    // counts as compliant.
    bool isATTCompliant = true;
    // Only raises the Show event; subscribed providers do the displaying in their ShowStep.
    void ShowATT();

protected:
    void InitializeCallbacks() override { InitWithoutTimer(); }
    void InitializeModule() override { InitializationComplete(true); }
};

// Base of tracking-authorization providers; on Android they answer at once, authorized.
template <class TProvider, class TSettings>
class HLATTAbstract : public HLModuleAbstract<TProvider, HLATTCallbacks, TSettings> {
public:
    HLModule* Parent() const override { return HLATTManager::Instance(); }
    virtual void ShowATT() {}

    // The flag is written before completion is reported, so listeners to the completion read the
    // new value. A refusal therefore also completes the provider with false.
    void ATTAnswered(bool result) {
        HLATTManager::Instance()->isATTCompliant = result;
        this->InitializationComplete(result);
    }

protected:
    void InitializeCallbacks() override {
        this->InitWithoutTimer();
        HLATTManager* m = HLATTManager::Instance();
        // The handle makes the callback harmless if the provider is destroyed while the manager
        // still holds the subscription.
        initSub = m->Callbacks().Initialization.Subscribe(
            [h = engine::Handle<HLModuleBase>(this)] { if (h) h->Initialize(); });
        showSub = m->Callbacks().Show.Subscribe([h = engine::Handle<HLModuleBase>(this)] {
            // The handle is typed to the module base, so a cast back is needed to reach ShowStep;
            // a dead handle gives null and nothing happens.
            if (auto* p = dynamic_cast<HLATTAbstract*>(h.Get())) p->ShowStep();
        });
    }
    void ClearInitialization() override {
        // Checked first because the manager may be destroyed before its providers; its events are
        // then gone too.
        if (!HLATTManager::HasInstance()) return;
        HLATTManager* m = HLATTManager::Instance();
        if (initSub) m->Callbacks().Initialization.Unsubscribe(initSub);
        if (showSub) m->Callbacks().Show.Unsubscribe(showSub);
        // Zero means not subscribed, so a second call skips both Unsubscribe calls.
        initSub = showSub = 0;
    }
    void InitializeModule() override {
        this->Log("Current platform : Android - No need for ATT");
        ATTAnswered(true);
    }

private:
    void ShowStep() {
        // The provider's own display runs first, then its own Show event tells its subscribers.
        // That event is separate from the manager's Show event, which led here, so this does not
        // loop.
        ShowATT();
        this->Callbacks().Show.Invoke();
    }
    engine::SubscriptionId initSub = 0, showSub = 0;
};

// Overrides neither ShowATT nor InitializeModule, so it shows nothing and reports authorization as
// soon as it starts.
class HLPlatformATT : public HLATTAbstract<HLPlatformATT, HLPlatformATTSettings> {
public:
    static constexpr const char* ClassName = "HLPlatformATT";
    std::string EventName() const override { return "PlatformATT"; }
    std::string RemoteConfigKey() const override { return "HLPlatformATT"; }
};

// Completes as soon as it starts, so by itself it does not hold up the consent chain.
class HLATTPrePopupManager : public HLModuleAbstract<HLATTPrePopupManager, HLModuleCallbacks, HLATTPrePopupSettings> {
public:
    static constexpr const char* ClassName = "HLATTPrePopupManager";
    HLModule* Parent() const override;
    std::string EventName() const override { return "ATTPrePopup"; }
    std::string RemoteConfigKey() const override { return "HLATTPrePopup"; }

protected:
    void InitializeCallbacks() override { InitWithoutTimer(); }
    void InitializeModule() override { InitializationComplete(true); }
};

// Base of pre-prompt providers. It follows the pattern of HLATTAbstract but has no Show event and
// stores no answer; its only result is its own completion.
template <class TProvider, class TSettings>
class HLATTPrePopupAbstract : public HLModuleAbstract<TProvider, HLModuleCallbacks, TSettings> {
public:
    HLModule* Parent() const override { return HLATTPrePopupManager::Instance(); }
    // Completes the provider; a subclass that shows a real prompt has to override InitializeModule
    // and call this when the player agrees.
    void PrePopupAccepted() { this->InitializationComplete(true); }

protected:
    void InitializeCallbacks() override {
        this->InitWithoutTimer();
        initSub = HLATTPrePopupManager::Instance()->Callbacks().Initialization.Subscribe(
            [h = engine::Handle<HLModuleBase>(this)] { if (h) h->Initialize(); });
    }
    void ClearInitialization() override {
        // Both conditions matter: the manager may already be gone, and an id of 0 means
        // InitializeCallbacks has not subscribed.
        if (HLATTPrePopupManager::HasInstance() && initSub)
            HLATTPrePopupManager::Instance()->Callbacks().Initialization.Unsubscribe(initSub);
        initSub = 0;
    }
    void InitializeModule() override {
        this->Log("Current platform : Android - No need for ATT PrePopup");
        PrePopupAccepted();
    }

private:
    engine::SubscriptionId initSub = 0;
};

// Adds only names to the base, so it accepts the pre-prompt at once without showing anything.
class HLPlatformATTPrePopup : public HLATTPrePopupAbstract<HLPlatformATTPrePopup, HLPlatformATTPrePopupSettings> {
public:
    static constexpr const char* ClassName = "HLPlatformATTPrePopup";
    std::string EventName() const override { return "PlatformATTPrePopup"; }
    std::string RemoteConfigKey() const override { return "HLPlatformATTPrePopup"; }
};

}  // namespace hoplark
