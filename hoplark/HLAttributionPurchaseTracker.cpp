/*
 * Turns successful store purchases into attribution events. InitializeCallbacks subscribes to two
 * sources: the attribution manager's completion, which starts this module, and the store's
 * purchase event, which leads to VerifyPurchase and then to TrackInAppEvent for each receipt. The
 * settings map a product to its event token, and _purchaseTracked remembers what has been sent.
 */
#include "hoplark/HLAttributionPurchaseTracker.h"

#include <algorithm>

#include "hoplark/HLAnalytics.h"
#include "hoplark/HLBind.h"
#include "hoplark/HLMMP.h"
#include "hoplark/HLRemoteConfig.h"

namespace hoplark {

void HLAttributionPurchaseTracker::InitializeCallbacks() {
    // Registered here because InitializeModule reads this key later; the integer 0 stands for
    // "off".
    HLRemoteConfig::AddDefaultValue("TrackAttributionPurchaseWithRevenue", int32_t{0});
    // Hung on the manager's uncleared completion: a switched-off attribution manager must not
    // leave the tracker, and so the store, waiting for ever.
    _initialization = Bind(HLMMPManager::Instance()->CompletedForSdk(), this, [](HLAttributionPurchaseTracker& t, bool) {
        // The completion's result is ignored, and the status test keeps a repeated signal from
        // initializing the module twice.
        if (t.InitializationStatus() == InitializationStatus::NOT_INITIALIZED) t.Initialize();
    });
    _purchaseSub = Bind(HLIAPManager::Instance()->Callbacks().OnPurchaseSucceeded, this,
                        [](HLAttributionPurchaseTracker& t, const HLIAPProduct& p, const HLIAPPurchaseInfo& i,
                           const HLReceipts& r) { t.VerifyPurchase(p, i, r); });
}

void HLAttributionPurchaseTracker::ClearInitialization() {
    // The HasInstance tests keep teardown from reaching for a manager that is already gone,
    // whichever module goes first.
    if (HLMMPManager::HasInstance()) Unbind(HLMMPManager::Instance()->CompletedForSdk(), _initialization);
    if (HLIAPManager::HasInstance()) Unbind(HLIAPManager::Instance()->Callbacks().OnPurchaseSucceeded, _purchaseSub);
}

void HLAttributionPurchaseTracker::InitializeModule() {
    _trackWithRevenue = HLRemoteConfig::GetBooleanValue("TrackAttributionPurchaseWithRevenue");
    Log(std::string("Track with revenue : ") + (_trackWithRevenue ? "True" : "False"));
    const HLModule* provider = HLMMPManager::Instance()->ProviderModule();
    if (!provider || !provider->IsInitialized())
        LogError("The attribution provider is not initialized: purchases will not be attributed.");
    // Success is reported even without a working provider, because the store waits for this
    // module.
    InitializationComplete(true);
}

void HLAttributionPurchaseTracker::VerifyPurchase(const HLIAPProduct& product, const HLIAPPurchaseInfo& info,
                                                  const HLReceipts& receipts) {
    // An exception must not leave this handler, or it would reach the store's event and the
    // handlers after it. One thrown while tracking also skips the remaining receipts.
    try {
        HLAnalytics::NewDesignEvent("ProductPurchased:" + product.GooglePlayId,
                                    HLFields{{"AttributionID", HLMMP::DeviceIdentifier()}}, 0);
        for (const auto& r : receipts)
            if (r) TrackInAppEvent(product, info, *r);
    } catch (const std::exception& e) {
        LogError(std::string("Purchase not attributed: ") + e.what());
    }
}

void HLAttributionPurchaseTracker::TrackInAppEvent(const HLIAPProduct& product, const HLIAPPurchaseInfo& info,
                                                   const IHLReceiptValidator& receipt) {
    const std::string& id = product.GooglePlayId;
    const HLAttributionPurchaseTrackerSettings* s = TypedSettings();
    const auto& bindings = s->ProductBindings;
    // Bindings are matched by Google Play id alone, and the first match counts.
    const auto binding = std::find_if(bindings.begin(), bindings.end(),
                                      [&](const HLAttributionProductBinding& b) { return b.Product.GooglePlayId == id; });
    if (binding == bindings.end()) {
        LogError("PurchaseSucceededEvent not tracked : no binding for product " + id);
        return;
    }
    if (binding->AttributionToken.empty()) {
        LogError("PurchaseSucceededEvent not tracked : token is missing for product " + id);
        return;
    }
    // The check is by product, not by transaction. With two receipts for one product the first
    // sends the event and the second ends here, as does buying the same product again in this run.
    if (std::find(_purchaseTracked.begin(), _purchaseTracked.end(), id) != _purchaseTracked.end()) {
        LogWarning("PurchaseSucceededEvent not tracked : already tracked for product " + id);
        return;
    }
    HLMMPEvent event;
    event.token = binding->AttributionToken;
    // Otherwise revenue and currency keep the event's defaults.
    if (_trackWithRevenue) {
        event.revenue = info.price;
        event.currency = info.currencyCode;
    }
    event.productId = id;
    // Only a Google Play receipt carries a purchase token; for other kinds the field stays as it
    // was.
    if (const auto* android = dynamic_cast<const HLGooglePlayReceipt*>(&receipt)) event.purchaseToken = android->PurchaseToken;
    HLMMP::TrackEvent(event);
    // Recorded only after TrackEvent returns, so a send that throws leaves the product free for
    // another try.
    _purchaseTracked.push_back(id);
    Log("Attribution purchase tracked : id=" + id + ";\n token=" + event.token);
}

}  // namespace hoplark
