/*
 * Declares the ad-mediation module: ad unit data, the interface a provider implements, and the
 * manager behind the static HLMediation call. A provider is a child module that also implements
 * IHLRewardedProvider, and the outcome of an ad comes back as a bool through the callback.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "hoplark/HLModuleAbstract.h"

namespace hoplark {

enum class HLAdType { Interstitial = 0, Rewarded = 1, Banner = 2, MREC = 3, AppOpen = 4, CROSSPROMO = 5, AUDIOADS = 6, INGAMEADS = 7, OFFLINE = 8, SPONSORED = 9 };
enum class HLPlatform { IOS = 0, Android = 1 };

// An ad unit id together with the ad type and platform it applies to. Reflect exposes all three
// fields to a visitor under their own names.
struct HLAdUnit {
    std::string unitId;
    HLAdType adType = HLAdType::Rewarded;
    HLPlatform platform = HLPlatform::Android;
    template <class V>
    void Reflect(V& v) {
        v("unitId", unitId);
        v("adType", adType);
        v("platform", platform);
    }
};

using HLRewardedCallback = std::function<void(bool)>;

// What an ad-mediation provider offers the manager. The callback must be called once.
class IHLRewardedProvider {
public:
    virtual ~IHLRewardedProvider() = default;
    virtual void ShowRewarded(HLRewardedCallback callback, const std::string& placementName) = 0;
};

using HLMediationSettings = HLPlainSettings<"HLMediationSettings">;

class HLMediationManager : public HLModuleAbstract<HLMediationManager, HLModuleCallbacks, HLMediationSettings> {
public:
    static constexpr const char* ClassName = "HLMediationManager";
    HLModule* Parent() const override;
    std::string EventName() const override { return "Mediation"; }
    std::string RemoteConfigKey() const override { return "HLMediation"; }

    // The callback runs exactly once, on a later frame: true when the reward was earned.
    void ShowRewarded(HLRewardedCallback callback, const std::string& placementName);

protected:
    // Subscribes to an event of HLCore, so the root is needed at this point.
    void InitializeCallbacks() override;
    // Nothing to wait for here; providers report for themselves as child modules.
    void InitializeModule() override { InitializationComplete(true); }
    void ClearInitialization() override;

private:
    engine::Routine AnswerNextFrame(std::function<void()> fn);
    engine::SubscriptionId _rootSub = 0;
};

class HLMediation {
public:
    // Callers that name no placement are passed on as "default".
    static void ShowRewarded(HLRewardedCallback rewardedCallback, const std::string& placementName = "default");
};

}  // namespace hoplark
