/*
 * Fans analytics events out to the providers among the manager's submodules. A call on the static
 * facade goes through Guard to the manager, and from there through ForEachProvider to each
 * provider in turn. Exceptions are caught at two levels: per provider, so that one failure does
 * not cost the others the event, and around the whole facade call, so that the caller is not
 * disturbed. The manager starts its own initialization when the user consent step completes.
 */
#include "hoplark/HLAnalytics.h"

#include "engine/core/Log.h"
#include "hoplark/HLBind.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLUserConsent.h"

namespace hoplark {

HLModule* HLAnalyticsManager::Parent() const { return HLCore::Instance(); }

void HLAnalyticsManager::InitializeCallbacks() {
    _consentSubscription = Bind(HLUserConsent::OnComplete, this, [](HLAnalyticsManager& m) { m.Initialize(); });
}

// Uses the id kept by InitializeCallbacks, so the manager no longer reacts to consent after this.
void HLAnalyticsManager::ClearInitialization() { Unbind(HLUserConsent::OnComplete, _consentSubscription); }

template <class F>
void HLAnalyticsManager::ForEachProvider(const char* what, F&& f) {
    for (HLModule* child : SubModules()) {
        // Submodules that do not implement the provider interface are passed over.
        auto* provider = dynamic_cast<IHLAnalyticsProvider*>(child);
        if (!provider) continue;
        // The try sits inside the loop, so the remaining providers still receive the event after
        // one throws.
        try {
            f(*provider);
        } catch (const std::exception& e) {
            LogCritical(std::string("An exception was raised while sending ") + what + " :" + e.what() + "\n  at " +
                        child->TypeName());
        }
    }
}

void HLAnalyticsManager::NewDesignEvent(const std::string& eventId, const HLFields* fields, float value) {
    ForEachProvider("Design Event", [&](IHLAnalyticsProvider& p) { p.SendDesignEvent(eventId, fields, value); });
}

void HLAnalyticsManager::NewProgressionEvent(LevelStatus status, const std::string& prog01, int score) {
    ForEachProvider("Progression Event", [&](IHLAnalyticsProvider& p) { p.SendProgressionEvent(status, prog01, score); });
}

void HLAnalyticsManager::NewBusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                                          const std::string& itemId, const std::string& cartType) {
    ForEachProvider("Business Event", [&](IHLAnalyticsProvider& p) {
        p.SendBusinessEvent(currency, amountCents, itemType, itemId, cartType);
    });
}

namespace {
// The facade must never fail the caller, even with no engine running.
template <class F>
void Guard(F&& f) {
    // Instance() is called inside the guarded lambda, so a failure to obtain the manager is logged
    // as well.
    try {
        f();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[HL Analytics] event not sent: ") + e.what());
    }
}
}  // namespace

void HLAnalytics::NewDesignEvent(const std::string& eventId, float eventValue) {
    // The null pointer tells providers that there are no custom fields, as distinct from an empty
    // set.
    Guard([&] { HLAnalyticsManager::Instance()->NewDesignEvent(eventId, nullptr, eventValue); });
}

void HLAnalytics::NewDesignEvent(const std::string& eventId, const HLFields& customFields, float eventValue) {
    Guard([&] { HLAnalyticsManager::Instance()->NewDesignEvent(eventId, &customFields, eventValue); });
}

void HLAnalytics::NewProgressionEvent(LevelStatus status, const std::string& prog01, int score) {
    Guard([&] { HLAnalyticsManager::Instance()->NewProgressionEvent(status, prog01, score); });
}

void HLAnalytics::NewBusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                                   const std::string& itemId, const std::string& cartType) {
    Guard([&] { HLAnalyticsManager::Instance()->NewBusinessEvent(currency, amountCents, itemType, itemId, cartType); });
}

// {"Level", "1", "Win"} gives "Level:1:Win". An empty list gives an empty string, and an empty
// part keeps its place: {"a", "", "b"} gives "a::b".
std::string HLAnalytics::CreateEventId(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        out += parts[i];
        if (i + 1 < parts.size()) out += ':';
    }
    return out;
}

std::string HLAnalytics::CreateEventId(std::initializer_list<std::string> parts) {
    // The explicit vector selects the other overload; passing the list on as it is would call this
    // one again without end.
    return CreateEventId(std::vector<std::string>(parts));
}

}  // namespace hoplark
