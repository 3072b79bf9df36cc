/*
 * Declares the store provider, the base it shares with other purchase providers and the small
 * service object it starts first. The provider takes requests from the purchase manager, passes
 * them to a local store component and receives the results through a listener. The store handle
 * exists from module initialization on, but the controller handle is set only after the store
 * reports success, and purchases depend on it.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hoplark/HLIAP.h"
#include "hoplark/services/HLLocalStore.h"
#include "hoplark/services/HLStoreService.h"

namespace hoplark {

using HLStoreIAPSettings = HLPlainSettings<"HLStoreIAPSettings">;
using HLStoreServicesSettings = HLPlainSettings<"HLStoreServicesSettings">;

// The engine's online services, started for the store without waiting.
class HLStoreServices : public engine::MonoBehaviour, public HLSingleton<HLStoreServices> {
public:
    static constexpr const char* ClassName = "HLStoreServices";
    std::string environment = "production";
    bool InitializeAsync(const std::string& env);
    bool started = false;
};

// Base of store providers: the purchase steps shared by every store.
template <class TProvider, class TSettings>
class HLIAPAbstract : public HLModuleAbstract<TProvider, HLIAPCallbacks, TSettings> {
public:
    HLModule* Parent() const override { return HLIAPManager::Instance(); }
    virtual void RequestPurchase(const HLIAPProduct& product) = 0;

protected:
    // Product ids whose success event has run in this object; PurchaseSucceededEvent looks
    // non-consumables up here to avoid granting them twice.
    std::vector<std::string> _appliedProducts;
};

// Only named here and defined in the .cpp; a shared_ptr member can hold an incomplete type.
class HLStoreIAPListener;

class HLStoreIAP : public HLIAPAbstract<HLStoreIAP, HLStoreIAPSettings> {
public:
    static constexpr const char* ClassName = "HLStoreIAP";
    std::string EventName() const override { return "Store IAP"; }
    std::string RemoteConfigKey() const override { return "HLStoreIAP"; }

    void RequestPurchase(const HLIAPProduct& product) override;
    // Empty before the first request and again after the requested purchase succeeds; a failure
    // leaves it set.
    const std::optional<HLIAPProduct>& CurrentRequestedProduct() const { return _currentRequestedProduct; }

    // Called by the listener.
    void OnStoreInitialized(store::IStoreController& controller);
    HLLocalStore* Store() const { return _store.Get(); }
    void OnStoreInitializeFailed(store::InitializationFailureReason reason, const std::optional<std::string>& message);
    store::ProcessingResult ProcessPurchase(const store::StoreProduct& purchased);
    void OnStorePurchaseFailed(const store::StoreProduct& product, store::PurchaseFailureReason reason);

    void PurchaseRequestedEvent(const HLIAPProduct& product);
    void PurchaseSucceededEvent(const HLIAPProduct& product, const HLIAPPurchaseInfo& info, const HLReceipts& receipts);
    void PurchaseFailedEvent(const HLIAPProduct& product, const std::string& reason);

protected:
    void InitializeCallbacks() override;
    void InitializeModule() override;
    void ClearInitialization() override;

private:
    void InitializeProductInfos();
    std::shared_ptr<HLStoreIAPListener> _iapListener;
    engine::Handle<HLLocalStore> _controller;  // set once the store has initialized
    // The component found on or added to this object's game object; it is filled before the store
    // starts, earlier than _controller.
    engine::Handle<HLLocalStore> _store;
    std::optional<HLIAPProduct> _currentRequestedProduct;
    // Kept from InitializeCallbacks so that ClearInitialization can remove exactly these three
    // subscriptions from the manager.
    engine::SubscriptionId _initSub = 0, _requestSub = 0, _acceptSub = 0;
};

}  // namespace hoplark
