/*
 * Hands rewarded-ad requests to the first child module that is a provider, and answers false
 * itself when there is none or it throws. The manager starts on the root's Initialization event.
 */
#include "hoplark/HLMediation.h"

#include "engine/core/Log.h"
#include "hoplark/HLBind.h"
#include "hoplark/HLCore.h"

namespace hoplark {

HLModule* HLMediationManager::Parent() const { return HLCore::Instance(); }

void HLMediationManager::InitializeCallbacks() {
    _rootSub = Bind(HLCore::Instance()->Callbacks().Initialization, this, [](HLMediationManager& m) { m.Initialize(); });
}

void HLMediationManager::ClearInitialization() {
    // The event belongs to the root, so once that is gone there is nothing left to unsubscribe
    // from.
    if (HLCore::HasInstance()) Unbind(HLCore::Instance()->Callbacks().Initialization, _rootSub);
}

// fn is taken by value because it must survive in the coroutine frame until the next frame.
engine::Routine HLMediationManager::AnswerNextFrame(std::function<void()> fn) {
    co_await engine::WaitForNextFrame();
    fn();
}

void HLMediationManager::ShowRewarded(HLRewardedCallback callback, const std::string& placementName) {
    // Whatever the provider does, the game hears one answer.
    struct Once {
        HLRewardedCallback fn;
        bool fired = false;
        void operator()(bool earned) {
            if (fired) return;
            // Set before the call, so an answer given from inside fn is ignored as well.
            fired = true;
            if (fn) fn(earned);
        }
    };
    // Shared, because each copy of the lambda must see the same fired flag.
    auto once = std::make_shared<Once>(Once{std::move(callback)});
    IHLRewardedProvider* provider = nullptr;
    for (HLModule* c : SubModules())
        if ((provider = dynamic_cast<IHLRewardedProvider*>(c))) break;
    if (!provider) {
        LogWarning("No ad provider: the rewarded ad for " + placementName + " fails.");
        StartCoroutine(AnswerNextFrame([once] { (*once)(false); }));
        return;
    }
    try {
        provider->ShowRewarded([once](bool earned) { (*once)(earned); }, placementName);
    } catch (const std::exception& e) {
        LogCritical(std::string("An exception was raised while Showing Rewarded Ad :") + e.what() +
                    "\n  at HLMediationManager.ShowRewarded");
        // If the provider had answered before it threw, Once swallows this false.
        StartCoroutine(AnswerNextFrame([once] { (*once)(false); }));
    }
}

void HLMediation::ShowRewarded(HLRewardedCallback rewardedCallback, const std::string& placementName) {
    HLMediationManager::Instance()->ShowRewarded(std::move(rewardedCallback), placementName);
}

}  // namespace hoplark
