/*
 * Joins the module base, which handles settings and start-up, with the provider interface through
 * which design, progression and business events arrive.
 */
#pragma once
#include "hoplark/HLAnalytics.h"

namespace hoplark {

using HLLocalAnalyticsSettings = HLPlainSettings<"HLLocalAnalyticsSettings">;

// The analytics provider of this machine: every event becomes a line of the events file.
class HLLocalAnalytics : public HLModuleAbstract<HLLocalAnalytics, HLModuleCallbacks, HLLocalAnalyticsSettings>,
                         public IHLAnalyticsProvider {
public:
    static constexpr const char* ClassName = "HLLocalAnalytics";
    HLModule* Parent() const override { return HLAnalyticsManager::Instance(); }
    std::string EventName() const override { return "Local Analytics"; }
    std::string RemoteConfigKey() const override { return "HLLocalAnalytics"; }

    void SendDesignEvent(const std::string& eventId, const HLFields* fields, float value) override;
    void SendProgressionEvent(LevelStatus status, const std::string& prog01, int score) override;
    void SendBusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                           const std::string& itemId, const std::string& cartType) override;

protected:
    void InitializeCallbacks() override;
    // There is nothing to connect to, so the module reports success at once; the events file is
    // opened only when an event is written.
    void InitializeModule() override { InitializationComplete(true); }
    void ClearInitialization() override;

private:
    // Kept from InitializeCallbacks so that ClearInitialization can remove exactly this
    // subscription.
    engine::SubscriptionId _initSub = 0;
};

}  // namespace hoplark
