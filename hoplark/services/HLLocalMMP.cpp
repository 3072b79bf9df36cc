/*
 * Writes attribution events to the shared event log and keeps a device id in the preferences. The
 * MMP manager's Initialization callback triggers the start; InitializeModule then records the
 * install if needed and reports the result. The id is made on first request, whether that comes
 * from the install record or from another caller.
 */
#include "hoplark/services/HLLocalMMP.h"

#include <random>

#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "hoplark/HLBind.h"
#include "hoplark/services/HLEventLog.h"

namespace hoplark {

void HLLocalMMP::InitializeCallbacks() {
    _initSub = Bind(HLMMPManager::Instance()->Callbacks().Initialization, this, [](HLLocalMMP& p) { p.Initialize(); });
}

void HLLocalMMP::ClearInitialization() {
    if (HLMMPManager::HasInstance()) Unbind(HLMMPManager::Instance()->Callbacks().Initialization, _initSub);
}

void HLLocalMMP::InitializeModule() {
    // A refused start returns before the install record, so the flag stays unset and a later start
    // can still write it.
    if (TypedSettings()->fail) {
        LogError("The attribution service did not start.");
        InitializationComplete(false);
        return;
    }
    // An install is counted once: the flag lives in the save, beside the device id.
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    if (prefs.GetInt(kInstallSentKey, 0) == 0) {
        HLEventLog::Shared().Append({{"kind", "attribution.install"}, {"time", engine::Time::timeAsDouble()}, {"device", DeviceIdentifier()}});
        prefs.SetInt(kInstallSentKey, 1);
    }
    InitializationComplete(true);
}

std::string HLLocalMMP::DeviceIdentifier() {
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    std::string id = prefs.GetString(kDeviceIdKey);
    if (!id.empty()) return id;
    // A random install id: nothing of the machine or the player goes into it.
    std::mt19937_64 rng{std::random_device{}()};
    const char* hex = "0123456789abcdef";
    // Dashes go in before digits 8, 12, 16 and 20, which gives groups of 8, 4, 4, 4 and 12: 36
    // characters in all.
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += hex[rng() % 16];
    }
    prefs.SetString(kDeviceIdKey, id);
    return id;
}

void HLLocalMMP::TrackEvent(const HLMMPEvent& e) {
    nlohmann::json j{{"kind", "attribution.event"}, {"time", engine::Time::timeAsDouble()},
                     {"token", e.token},             {"productId", e.productId}};
    // Tests whether revenue is present, not its amount, so a revenue of 0 is still written;
    // without revenue the currency is left out.
    if (e.revenue) {
        j["revenue"] = *e.revenue;
        j["currency"] = e.currency;
    }
    if (!e.transactionId.empty()) j["transactionId"] = e.transactionId;
    if (!e.purchaseToken.empty()) j["purchaseToken"] = e.purchaseToken;
    HLEventLog::Shared().Append(j);
}

}  // namespace hoplark
