/*
 * Turns analytics calls into JSON objects and appends them to the shared event log. The provider
 * starts when the analytics manager fires its Initialization callback, and it leaves that callback
 * when cleared. Each event carries a kind and the engine time, to which the log adds its own
 * stamps.
 */
#include "hoplark/services/HLLocalAnalytics.h"

#include "engine/core/Time.h"
#include "hoplark/HLBind.h"
#include "hoplark/services/HLEventLog.h"

namespace hoplark {

void HLLocalAnalytics::InitializeCallbacks() {
    _initSub = Bind(HLAnalyticsManager::Instance()->Callbacks().Initialization, this, [](HLLocalAnalytics& a) { a.Initialize(); });
}

void HLLocalAnalytics::ClearInitialization() {
    // With no manager left there is no callback list to leave.
    if (HLAnalyticsManager::HasInstance()) Unbind(HLAnalyticsManager::Instance()->Callbacks().Initialization, _initSub);
}

void HLLocalAnalytics::SendDesignEvent(const std::string& eventId, const HLFields* fields, float value) {
    nlohmann::json e{{"kind", "design"}, {"time", engine::Time::timeAsDouble()}, {"id", eventId}, {"value", ToJson(HLObject(value))}};
    // Without fields the key is left out, not written as null.
    if (fields) e["fields"] = ToJson(*fields);
    HLEventLog::Shared().Append(e);
}

void HLLocalAnalytics::SendProgressionEvent(LevelStatus status, const std::string& prog01, int score) {
    // Indexed by the numeric value of LevelStatus, so the order must match the enum: 2 gives
    // Complete, while 0 or 4 gives Unknown. The empty first entry only keeps the positions
    // aligned.
    const char* names[] = {"", "Start", "Complete", "Fail"};
    const int s = static_cast<int>(status);
    HLEventLog::Shared().Append({{"kind", "progression"},
                                 {"time", engine::Time::timeAsDouble()},
                                 {"status", s >= 1 && s <= 3 ? names[s] : "Unknown"},
                                 {"progression01", prog01},
                                 {"score", score}});
}

void HLLocalAnalytics::SendBusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                                         const std::string& itemId, const std::string& cartType) {
    HLEventLog::Shared().Append({{"kind", "business"},
                                 {"time", engine::Time::timeAsDouble()},
                                 {"currency", currency},
                                 {"amount", amountCents},
                                 {"itemType", itemType},
                                 {"itemId", itemId},
                                 {"cartType", cartType}});
}

}  // namespace hoplark
