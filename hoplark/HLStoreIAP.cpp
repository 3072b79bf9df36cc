/*
 * Connects the game's purchase manager to a store component and turns the store's answers into
 * game events. A manager event starts the module, which registers the catalogue and waits for the
 * store's callback; a listener forwards those callbacks to the provider through a handle. A
 * purchase request is remembered, sent to the store and matched again when an answer arrives.
 * Purchases that cannot be granted yet stay pending, and the manager's acceptance event asks the
 * store to deliver them again. Complete is returned only after the success handlers have run.
 */
#include "hoplark/HLStoreIAP.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serialization/JsonReader.h"
#include "hoplark/HLAnalytics.h"
#include "hoplark/HLBind.h"

namespace hoplark {

bool HLStoreServices::InitializeAsync(const std::string& env) {
    environment = env;
    started = true;  // the local services have nothing to reach; they are up at once
    return true;
}

// Hands the purchasing service's results to the provider, for as long as the provider lives.
class HLStoreIAPListener : public store::IStoreListener {
public:
    // Holds a handle, not a plain pointer, because the store shares ownership of the listener and
    // may keep it longer than the provider exists. The callbacks below look the provider up again
    // on each call.
    explicit HLStoreIAPListener(HLStoreIAP* p) : provider(p) {}
    void OnInitialized(store::IStoreController& c) override {
        if (auto* p = provider.Get()) p->OnStoreInitialized(c);
    }
    void OnInitializeFailed(store::InitializationFailureReason r, const std::optional<std::string>& m) override {
        if (auto* p = provider.Get()) p->OnStoreInitializeFailed(r, m);
    }
    store::ProcessingResult ProcessPurchase(const store::StoreProduct& purchased) override {
        // With no provider left nothing can grant the purchase, so the answer is Pending and the
        // store is not told that it is finished.
        auto* p = provider.Get();
        return p ? p->ProcessPurchase(purchased) : store::ProcessingResult::Pending;
    }
    void OnPurchaseFailed(const store::StoreProduct& product, store::PurchaseFailureReason reason) override {
        if (auto* p = provider.Get()) p->OnStorePurchaseFailed(product, reason);
    }

private:
    engine::Handle<HLStoreIAP> provider;
};

namespace {

store::ProductType ToStoreType(HLProductType t) {
    switch (t) {
        case HLProductType::CONSUMABLE: return store::ProductType::Consumable;
        case HLProductType::NON_CONSUMABLE: return store::ProductType::NonConsumable;
        case HLProductType::SUBSCRIPTION: return store::ProductType::Subscription;
    }
    // Reached only for a value outside the enumerators handled above, for instance one cast from a
    // bad number; it is registered as a consumable.
    return store::ProductType::Consumable;
}

HLProductInfo ToProductInfo(const store::StoreProduct& p) {
    // The values are matched to HLProductInfo by position, so a change of member order there must
    // be repeated here; two swapped texts would still compile.
    return {p.definition.id,           p.metadata.localizedTitle, p.metadata.localizedDescription,
            p.metadata.localizedPrice, p.metadata.localizedPriceString, p.metadata.isoCurrencyCode,
            p.receipt};
}

// The receipt's "Payload", and the store's own purchase records inside it.
std::string PayloadOf(const std::string& receipt) {
    // Unreadable text, a non-object or a missing "Payload" gives an empty string, so a bad receipt
    // does not stop the purchase. {"Payload":"abc"} gives abc, while {"Payload":{"a":1}} gives the
    // text {"a":1}.
    try {
        const auto j = engine::ParseJsonOrThrow<nlohmann::json>(receipt);
        const auto it = j.find("Payload");
        if (it == j.end()) return {};
        return it->is_string() ? it->get<std::string>() : it->dump();
    } catch (const std::exception&) {
        return {};
    }
}

HLReceipts ReceiptRecords(const std::string& payload) {
    HLReceipts out;
    try {
        const auto p = engine::ParseJsonOrThrow<nlohmann::json>(payload);
        // The purchase record is JSON text stored inside JSON, hence the second parse. If that
        // inner text is {"orderId":"A1"}, the result is one record with order A1, an empty token
        // and the whole payload. A missing "json" field throws and leaves the list empty.
        const auto purchase = engine::ParseJsonOrThrow<nlohmann::json>(p.at("json").get<std::string>());
        out.push_back(std::make_shared<HLGooglePlayReceipt>(purchase.value("orderId", ""),
                                                            purchase.value("purchaseToken", ""), payload));
    } catch (const std::exception&) {
    }
    return out;
}

}  // namespace

void HLStoreIAP::InitializeCallbacks() {
    HLIAPManager* m = HLIAPManager::Instance();
    _initSub = Bind(m->Callbacks().Initialization, this, [](HLStoreIAP& p) { p.Initialize(); });
    _requestSub = Bind(m->Callbacks().OnPurchaseRequested, this,
                       [](HLStoreIAP& p, const HLIAPProduct& product) { p.RequestPurchase(product); });
    // Gives purchases that ProcessPurchase left pending another chance once the game can grant
    // them. The controller check covers an acceptance event that comes before the store has
    // initialized.
    _acceptSub = Bind(m->OnPurchasesAccepted, this, [](HLStoreIAP& p) {
        if (p._controller) p._controller->DeliverUnconfirmed();
    });
}

void HLStoreIAP::ClearInitialization() {
    // At teardown the manager may already be gone; there is then nothing to unbind from.
    if (!HLIAPManager::HasInstance()) return;
    HLIAPManager* m = HLIAPManager::Instance();
    Unbind(m->Callbacks().Initialization, _initSub);
    Unbind(m->Callbacks().OnPurchaseRequested, _requestSub);
    Unbind(m->OnPurchasesAccepted, _acceptSub);
}

void HLStoreIAP::InitializeModule() {
    if (!HLStoreServices::Instance()->InitializeAsync("production"))
        engine::Log::Error("An error occurred during services initialization.");
    // Created only once, like the store component below, so a second initialization reuses both.
    if (!_iapListener) _iapListener = std::make_shared<HLStoreIAPListener>(this);
    store::ConfigurationBuilder builder;
    // The Google Play id doubles as the general product id, which is why RequestPurchase can look
    // products up by it. Without settings the builder stays empty and initialization still goes
    // on.
    if (const HLIAPSettings* s = HLIAPSettings::settings())
        for (const HLIAPProduct& p : s->Products)
            builder.AddProduct(p.GooglePlayId, ToStoreType(p.ProductType),
                               {{"GooglePlay", p.GooglePlayId}, {"MacAppStore", p.AppleStoreId}});
    if (!_store) {
        _store = gameObject()->GetComponent<HLLocalStore>();
        if (!_store) _store = gameObject()->AddComponent<HLLocalStore>();
    }
    // _store must be set before this call: OnStoreInitialized copies it into _controller, and the
    // listener may be called before Initialize returns.
    _store->Initialize(std::move(builder), _iapListener);
}

void HLStoreIAP::OnStoreInitialized(store::IStoreController&) {
    // Set first because InitializeProductInfos reads the products through it. Completion is
    // reported last, so whoever reacts to it finds the product infos already in the manager.
    _controller = _store;
    InitializeProductInfos();
    InitializationComplete(true);
}

void HLStoreIAP::OnStoreInitializeFailed(store::InitializationFailureReason reason, const std::optional<std::string>& message) {
    // The optional message is appended after " : "; without one the reason stands alone.
    // _controller is not set here, so after a failed first start RequestPurchase only warns.
    LogError(std::string(store::ToString(reason)) + (message ? " : " + *message : std::string()));
    InitializationComplete(false);
}

void HLStoreIAP::InitializeProductInfos() {
    HLIAPManager* m = HLIAPManager::Instance();
    for (const store::StoreProduct& p : _controller->Products()) m->AddProductInfo(ToProductInfo(p));
}

void HLStoreIAP::RequestPurchase(const HLIAPProduct& product) {
    // Stored before the store is asked, because ProcessPurchase and OnStorePurchaseFailed compare
    // their product with it and may run inside InitiatePurchase.
    _currentRequestedProduct = product;
    if (IsInitialized() && _controller) {
        const auto storeProduct = _controller->WithID(product.GooglePlayId);
        if (!storeProduct || !storeProduct->availableToPurchase)
            Log("Product " + product.GooglePlayId + " requested but not available for Purchase !");
        // Announced first so that the request event precedes its result, even when the store
        // answers at once.
        PurchaseRequestedEvent(product);
        _controller->InitiatePurchase(product.GooglePlayId);
    } else {
        LogWarning("Purchase requested but module has not been initialized !");
    }
}

store::ProcessingResult HLStoreIAP::ProcessPurchase(const store::StoreProduct& purchased) {
    if (!purchased.hasReceipt) return store::ProcessingResult::Pending;  // reported again later
    const std::string storeId = purchased.definition.StoreSpecificId("GooglePlay");
    const HLIAPProduct* found = HLIAP::GetProduct(storeId);
    if (!found) {
        // Never confirm what cannot be granted: the store keeps it for a later version.
        LogError("Purchase of " + storeId + " matches no catalogue product; it is kept pending.");
        return store::ProcessingResult::Pending;
    }
    // Copied so that the rest of the method does not depend on the catalogue pointer while outside
    // handlers run.
    const HLIAPProduct product = *found;
    // Decides whether the player is waiting for this purchase. If "gold" was requested and "gold"
    // arrives, it is granted even before PurchasesAccepted; if "noads" arrives instead, it is
    // granted only once purchases are accepted and otherwise stays pending.
    const bool isCurrent = _currentRequestedProduct && _currentRequestedProduct->GooglePlayId == product.GooglePlayId;
    if (!isCurrent && !HLIAPManager::Instance()->PurchasesAccepted()) {
        // Delivered at start before the game can grant it: confirming now would lose what was paid.
        Log("Purchase of " + storeId + " arrived before the game listens; it is kept pending.");
        return store::ProcessingResult::Pending;
    }
    const std::string payload = PayloadOf(purchased.receipt);
    const HLIAPPurchaseInfo info = HLIAPPurchaseInfo::Builder()
                                       .SetPrice(purchased.metadata.localizedPrice)
                                       .SetCurrencyCode(purchased.metadata.isoCurrencyCode)
                                       .SetTransactionID(purchased.transactionID)
                                       .SetReceipt(purchased.receipt)
                                       .SetPayload(payload)
                                       .Build();
    // The receipt proves a purchase: its text stays out of the logs.
    Log("Receipt : " + std::to_string(purchased.receipt.size()) + " chars, transaction " + purchased.transactionID);
    if (!isCurrent)
        Log("Purchase of " + product.GooglePlayId + " was not the current request (pending or restored); it is granted now.");
    // Stored before the success event, so a handler that asks the manager for this purchase's info
    // can find it.
    HLIAPManager::Instance()->StorePurchaseInfo(product.GooglePlayId, info);
    PurchaseSucceededEvent(product, info, ReceiptRecords(payload));
    HLAnalytics::NewBusinessEvent(info.currencyCode, PriceToCents(info.price), ToString(product.ProductType),
                                  product.GooglePlayId, "Shop");
    // Only a matching purchase clears the request; a restored one must not erase the request still
    // waiting for its answer.
    if (isCurrent) _currentRequestedProduct.reset();
    return store::ProcessingResult::Complete;  // confirmed only now, after every success handler ran
}

void HLStoreIAP::OnStorePurchaseFailed(const store::StoreProduct& product, store::PurchaseFailureReason reason) {
    const std::string storeId = product.definition.StoreSpecificId("GooglePlay");
    // A failure that does not belong to the current request is dropped without an event, since
    // nobody in the game is waiting for it.
    if (!_currentRequestedProduct || _currentRequestedProduct->GooglePlayId != storeId) return;
    const HLIAPProduct* catalogue = HLIAP::GetProduct(storeId);
    PurchaseFailedEvent(catalogue ? *catalogue : *_currentRequestedProduct, store::ToString(reason));
}

void HLStoreIAP::PurchaseRequestedEvent(const HLIAPProduct& product) {
    Log("Purchase requested for : " + product.GooglePlayId);
    Callbacks().OnPurchaseRequested.Invoke(product);
    HLAnalytics::NewDesignEvent(HLAnalytics::CreateEventId({"PurchaseRequested", product.GooglePlayId}),
                                HLFields{{"null", std::string("null")}}, 0);
}

void HLStoreIAP::PurchaseSucceededEvent(const HLIAPProduct& product, const HLIAPPurchaseInfo& info,
                                        const HLReceipts& receipts) {
    const std::string& id = product.GooglePlayId;
    // Stops a non-consumable from being granted twice by this object: the second "noads" returns
    // here, while a consumable "gold" passes each time. ProcessPurchase still answers Complete
    // after this return. The list lives in memory only.
    if (product.ProductType == HLProductType::NON_CONSUMABLE &&
        std::find(_appliedProducts.begin(), _appliedProducts.end(), id) != _appliedProducts.end()) {
        Log("Purchase event called but purchase already processed for " + id);
        return;
    }
    Log({"Purchasing product : " + id + " Succeeded !", "Price : " + ToText(info.price), "Currency : " + info.currencyCode});
    // The provider's own subscribers hear of the purchase before the manager's;
    // PurchaseFailedEvent keeps the same order.
    Callbacks().OnPurchaseSucceeded.Invoke(product, info, receipts);
    HLIAPManager::Instance()->Callbacks().OnPurchaseSucceeded.Invoke(product, info, receipts);
    _appliedProducts.push_back(id);
    HLAnalytics::NewDesignEvent(HLAnalytics::CreateEventId({"PurchaseSucceeded", id}),
                                HLFields{{"Price", info.price}, {"Currency", info.currencyCode}}, 0);
}

void HLStoreIAP::PurchaseFailedEvent(const HLIAPProduct& product, const std::string& reason) {
    const std::string& id = product.GooglePlayId;
    LogWarning("Purchasing product : " + id + " Failed due to " + reason);
    Callbacks().OnPurchaseFailed.Invoke(product, reason);
    HLIAPManager::Instance()->Callbacks().OnPurchaseFailed.Invoke(product, reason);
    HLAnalytics::NewDesignEvent(HLAnalytics::CreateEventId({"PurchaseFailed", id}), HLFields{{"Message", reason}}, 0);
}

}  // namespace hoplark
