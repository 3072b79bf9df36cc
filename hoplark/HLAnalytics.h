/*
 * Declares the analytics path from the static facade through the manager to the providers. A
 * provider is a module that also implements IHLAnalyticsProvider and sits among the manager's
 * submodules; there is no separate registration here. Game code calls HLAnalytics, which forwards
 * to the single manager instance.
 */
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "hoplark/HLModuleAbstract.h"
#include "hoplark/HLObject.h"

namespace hoplark {

// Numbering starts at 1, so a zero value matches none of the states.
enum class LevelStatus { Start = 1, Complete = 2, Fail = 3 };

// What an analytics provider receives from the manager.
class IHLAnalyticsProvider {
public:
    virtual ~IHLAnalyticsProvider() = default;
    // fields is null when the event was sent without custom fields, so an implementation must test
    // it before use.
    virtual void SendDesignEvent(const std::string& eventId, const HLFields* fields, float value) = 0;
    virtual void SendProgressionEvent(LevelStatus status, const std::string& prog01, int score) = 0;
    virtual void SendBusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                                   const std::string& itemId, const std::string& cartType) = 0;
};

using HLAnalyticsSettings = HLPlainSettings<"HLAnalyticsSettings">;

class HLAnalyticsManager : public HLModuleAbstract<HLAnalyticsManager, HLModuleCallbacks, HLAnalyticsSettings> {
public:
    static constexpr const char* ClassName = "HLAnalyticsManager";
    HLModule* Parent() const override;
    std::string EventName() const override { return "Analytics"; }
    std::string RemoteConfigKey() const override { return "HLAnalytics"; }

    void NewDesignEvent(const std::string& eventId, const HLFields* fields, float value);
    void NewProgressionEvent(LevelStatus status, const std::string& prog01, int score);
    void NewBusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                          const std::string& itemId, const std::string& cartType);

protected:
    void InitializeCallbacks() override;
    // The manager has nothing of its own to prepare, so it reports success at once.
    void InitializeModule() override { InitializationComplete(true); }
    void ClearInitialization() override;

private:
    // Defined in the .cpp, so the template can be used only there.
    template <class F>
    void ForEachProvider(const char* what, F&& f);
    // Kept so that ClearInitialization can remove exactly this subscription.
    engine::SubscriptionId _consentSubscription = 0;
};

// The static facade of analytics; it never fails and never blocks the caller.
class HLAnalytics {
public:
    static void NewDesignEvent(const std::string& eventId, float eventValue);
    // custom fields are passed on by address, not copied by the facade, down to the provider's
    // call.
    static void NewDesignEvent(const std::string& eventId, const HLFields& customFields, float eventValue);
    static void NewProgressionEvent(LevelStatus status, const std::string& prog01, int score);
    static void NewBusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                                 const std::string& itemId, const std::string& cartType);
    static std::string CreateEventId(std::initializer_list<std::string> parts);
    static std::string CreateEventId(const std::vector<std::string>& parts);
};

}  // namespace hoplark
