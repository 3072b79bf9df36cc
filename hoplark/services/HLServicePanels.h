#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace hoplark {

// The full-screen panels the local stand-ins show in window mode: a rewarded "ad" with a
// countdown, the store's purchase dialog, and the publisher's consent screen. Each is a root
// object with an overlay canvas drawn above the game; each answers once and then destroys itself.
class HLServicePanels {
public:
    // True when a window shows the interface (not headless, and the interface system runs).
    static bool CanShow(engine::Runtime& rt);

    // Closing before the countdown ends gives false; after it, true.
    static engine::GameObject* ShowRewardedAd(engine::Runtime& rt, const std::string& placement, float countdownSeconds,
                                              std::function<void(bool earned)> onClose);
    static engine::GameObject* ShowPurchaseDialog(engine::Runtime& rt, const std::string& title, const std::string& price,
                                                  std::function<void(bool confirmed)> onAnswer);
    static engine::GameObject* ShowConsentScreen(engine::Runtime& rt,
                                                 std::function<void(bool ads, bool analytics)> onAnswer);
};

// Counts the ad down and opens its close button's reward.
class HLRewardedAdPanel : public engine::MonoBehaviour {
public:
    float remaining = 0;
    bool answered = false;
    std::function<void(bool)> onClose;
    void Update() override;
    void Close();
};

}  // namespace hoplark
