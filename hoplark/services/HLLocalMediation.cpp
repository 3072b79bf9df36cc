/*
 * Simulates rewarded ads for the mediation manager, whose Initialization callback starts it.
 * ShowRewarded takes its answer from the queue first, then from the panel if one can be shown, and
 * otherwise from the settings. Scripted answers reach the callback through a coroutine, while the
 * panel is given the callback itself.
 */
#include "hoplark/services/HLLocalMediation.h"

#include "hoplark/HLBind.h"
#include "hoplark/services/HLServicePanels.h"

namespace hoplark {

void HLLocalMediation::InitializeCallbacks() {
    _initSub = Bind(HLMediationManager::Instance()->Callbacks().Initialization, this, [](HLLocalMediation& m) { m.Initialize(); });
}

void HLLocalMediation::ClearInitialization() {
    if (HLMediationManager::HasInstance()) Unbind(HLMediationManager::Instance()->Callbacks().Initialization, _initSub);
}

void HLLocalMediation::ShowRewarded(HLRewardedCallback callback, const std::string& placementName) {
    ++shown;
    lastPlacement = placementName;
    std::string answer = TypedSettings()->rewardedAnswer;
    if (!queued.empty()) {
        answer = queued.front();
        queued.pop_front();
    } else if (HLServicePanels::CanShow(runtime())) {
        Log("Rewarded ad shown for placement " + placementName);
        HLServicePanels::ShowRewardedAd(runtime(), placementName, TypedSettings()->countdownSeconds, std::move(callback));
        return;
    }
    Log("Rewarded ad shown for placement " + placementName + " (" + answer + ")");
    // The show is already counted and logged, and the exception reaches the caller without the
    // callback having run.
    if (answer == "throw") throw std::runtime_error("the ad network crashed while showing");
    if (answer == "never") return;  // an ad that never closes: the game keeps waiting
    // Only "earned" grants the reward; other text, such as "failed", answers false.
    StartCoroutine(Answer(std::move(callback), answer == "earned", TypedSettings()->answerDelay));
}

engine::Routine HLLocalMediation::Answer(HLRewardedCallback callback, bool earned, float delay) {
    // Waits a frame even with no delay, so the callback never runs inside ShowRewarded.
    co_await engine::WaitForNextFrame();
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    callback(earned);
}

}  // namespace hoplark
