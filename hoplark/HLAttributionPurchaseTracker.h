/*
 * Declares the tracker module, its settings and the product-to-token bindings they hold. The
 * tracker hangs below the store manager in the module tree, while its start is triggered by the
 * attribution manager.
 */
#pragma once
#include <string>
#include <vector>

#include "hoplark/HLIAP.h"
#include "hoplark/HLModuleAbstract.h"

namespace hoplark {

// One product's link to its attribution event. The tracker looks it up by Product.GooglePlayId,
// and an empty AttributionToken means that the purchase is logged as an error and not sent.
struct HLAttributionProductBinding {
    HLIAPProduct Product;
    std::string AttributionToken;
    std::string PurchaseFailedEventToken;
    std::string PurchaseUnknownStatusEventToken;
    std::string PurchaseUnverifiedEventToken;
    template <class V>
    void Reflect(V& v) {
        // The names given here are the keys of the reflected data, so renaming one detaches the
        // values stored under it.
        v("Product", Product);
        v("AttributionToken", AttributionToken);
        v("PurchaseFailedEventToken", PurchaseFailedEventToken);
        v("PurchaseUnknownStatusEventToken", PurchaseUnknownStatusEventToken);
        v("PurchaseUnverifiedEventToken", PurchaseUnverifiedEventToken);
    }
};

class HLAttributionPurchaseTrackerSettings : public HLModuleSettingsAbstract<HLAttributionPurchaseTrackerSettings> {
public:
    static constexpr const char* ClassName = "HLAttributionPurchaseTrackerSettings";
    std::vector<HLAttributionProductBinding> ProductBindings;
    template <class V>
    void Reflect(V& v) {
        // Visits the common module settings as well, which would otherwise be left out of the
        // reflected data.
        ReflectBase(v);
        v("ProductBindings", ProductBindings);
    }
};

// Sends one attribution event per purchased product and run. Best effort: its failures are
// logged and never make the store unusable or stop later purchase handlers.
class HLAttributionPurchaseTracker
    : public HLModuleAbstract<HLAttributionPurchaseTracker, HLModuleCallbacks, HLAttributionPurchaseTrackerSettings> {
public:
    static constexpr const char* ClassName = "HLAttributionPurchaseTracker";
    HLModule* Parent() const override { return HLIAPManager::Instance(); }
    std::string EventName() const override { return "AttributionIAPTracker"; }
    std::string RemoteConfigKey() const override { return "HLAttributionIAPTracker"; }

    bool TrackWithRevenue() const { return _trackWithRevenue; }

protected:
    void InitializeCallbacks() override;
    void InitializeModule() override;
    void ClearInitialization() override;

private:
    void VerifyPurchase(const HLIAPProduct& product, const HLIAPPurchaseInfo& info, const HLReceipts& receipts);
    void TrackInAppEvent(const HLIAPProduct& product, const HLIAPPurchaseInfo& info, const IHLReceiptValidator& receipt);

    // Product ids already sent. The list lives in memory only, so a new run starts empty.
    std::vector<std::string> _purchaseTracked;
    // Stays false until InitializeModule has read the remote value.
    bool _trackWithRevenue = false;
    // One id for each of the two subscriptions, both needed by ClearInitialization.
    engine::SubscriptionId _initialization = 0, _purchaseSub = 0;
};

}  // namespace hoplark
