#pragma once
#include <deque>
#include <string>

#include "hoplark/HLMediation.h"

namespace hoplark {

class HLLocalMediationSettings : public HLModuleSettingsAbstract<HLLocalMediationSettings> {
public:
    static constexpr const char* ClassName = "HLLocalMediationSettings";
    std::string rewardedAnswer = "earned";  // earned, failed, never
    float answerDelay = 0;                   // seconds after the next frame, headless
    float countdownSeconds = 3;              // the panel's countdown in window mode
    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("rewardedAnswer", rewardedAnswer);
        v("answerDelay", answerDelay);
        v("countdownSeconds", countdownSeconds);
    }
};

// The ad network of this machine: a rewarded "ad" answered from its settings.
class HLLocalMediation : public HLModuleAbstract<HLLocalMediation, HLModuleCallbacks, HLLocalMediationSettings>,
                         public IHLRewardedProvider {
public:
    static constexpr const char* ClassName = "HLLocalMediation";
    HLModule* Parent() const override { return HLMediationManager::Instance(); }
    std::string EventName() const override { return "Local Mediation"; }
    std::string RemoteConfigKey() const override { return "HLLocalMediation"; }

    void ShowRewarded(HLRewardedCallback callback, const std::string& placementName) override;
    // Answers for the next shows, before the settings' answer (tests, tools).
    void QueueAnswer(std::string answer) { queued.push_back(std::move(answer)); }
    int ShownCount() const { return shown; }
    const std::string& LastPlacement() const { return lastPlacement; }

protected:
    void InitializeCallbacks() override;
    void InitializeModule() override { InitializationComplete(true); }
    void ClearInitialization() override;

private:
    engine::Routine Answer(HLRewardedCallback callback, bool earned, float delay);
    std::deque<std::string> queued;
    int shown = 0;
    std::string lastPlacement;
    engine::SubscriptionId _initSub = 0;
};

}  // namespace hoplark
