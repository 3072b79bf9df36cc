/*
 * Declares the in-app purchase module: its product and purchase records, its events, its settings
 * and the static facade the game calls. A purchase starts at HLIAP::BuyProduct, which raises
 * OnPurchaseRequested with the configured product; success and failure have their own events in
 * HLIAPCallbacks. Purchase details are saved per product id through the manager, and
 * AcceptPurchases tells listeners when the game is ready to grant.
 */
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hoplark/HLModuleAbstract.h"

namespace hoplark {

enum class HLProductType { CONSUMABLE = 0, SUBSCRIPTION = 1, NON_CONSUMABLE = 2 };
// Returns a string literal, so the caller has nothing to free.
const char* ToString(HLProductType t);

// One configured product. HLIAP::GetProduct finds it by either store id, but Id() gives the Google
// Play one on both platforms.
struct HLIAPProduct {
    std::string GooglePlayId;  // also the product's id everywhere in the SDK
    std::string AppleStoreId;
    HLProductType ProductType = HLProductType::CONSUMABLE;
    const std::string& Id() const { return GooglePlayId; }
    template <class V>
    void Reflect(V& v) {
        v("GooglePlayId", GooglePlayId);
        v("AppleStoreId", AppleStoreId);
        v("ProductType", ProductType);
    }
};

// Product details that AddProductInfo files under id; the first entry for an id is the one kept.
struct HLProductInfo {
    std::string id;
    std::string title;
    std::string description;
    double price = 0;
    std::string priceString;
    std::string currencyCode;
    std::string receipt;
};

// StorePurchaseInfo saves these fields except payload, so a record read back by GetPurchaseInfo
// has an empty payload.
struct HLIAPPurchaseInfo {
    std::string transactionID;
    std::string receipt;
    double price = 0;
    std::string currencyCode;
    std::string payload;

    class Builder;
};

// Setters return the builder for chaining. Build hands out a copy, so the same builder can go on
// to make another record.
class HLIAPPurchaseInfo::Builder {
public:
    Builder& SetPrice(double v) { info.price = v; return *this; }
    Builder& SetCurrencyCode(std::string v) { info.currencyCode = std::move(v); return *this; }
    Builder& SetReceipt(std::string v) { info.receipt = std::move(v); return *this; }
    Builder& SetTransactionID(std::string v) { info.transactionID = std::move(v); return *this; }
    Builder& SetPayload(std::string v) { info.payload = std::move(v); return *this; }
    HLIAPPurchaseInfo Build() const { return info; }

private:
    HLIAPPurchaseInfo info;
};

// One purchase record of a store receipt.
class IHLReceiptValidator {
public:
    // Lets a receipt be destroyed through a pointer to this interface.
    virtual ~IHLReceiptValidator() = default;
    virtual std::string Payload() const = 0;
};

// Order id and token are not part of the interface; code holding an HLReceipts entry needs a cast
// to this type to read them.
class HLGooglePlayReceipt : public IHLReceiptValidator {
public:
    HLGooglePlayReceipt(std::string orderId, std::string token, std::string payload)
        : OrderUniqueId(std::move(orderId)), PurchaseToken(std::move(token)), payloadText(std::move(payload)) {}
    std::string Payload() const override { return payloadText; }
    std::string OrderUniqueId;
    std::string PurchaseToken;

private:
    std::string payloadText;
};

using HLReceipts = std::vector<std::shared_ptr<IHLReceiptValidator>>;

class HLIAPCallbacks : public HLModuleCallbacks {
public:
    // BuyProduct does nothing while this event has no subscriber.
    engine::Event<const HLIAPProduct&> OnPurchaseRequested;
    engine::Event<const HLIAPProduct&, const HLIAPPurchaseInfo&, const HLReceipts&> OnPurchaseSucceeded;
    engine::Event<const HLIAPProduct&, const std::string&> OnPurchaseFailed;
    // Reached through the base type by HLModuleBase::Clear. An event added to this class must be
    // cleared here too, or its subscribers would outlive a switched-off module.
    void Clear() override {
        HLModuleCallbacks::Clear();
        OnPurchaseRequested.Clear();
        OnPurchaseSucceeded.Clear();
        OnPurchaseFailed.Clear();
    }
};

class HLIAPSettings : public HLModuleSettingsAbstract<HLIAPSettings> {
public:
    static constexpr const char* ClassName = "HLIAPSettings";
    // GetProduct returns pointers into this vector, so changing it at run time can leave them
    // dangling.
    std::vector<HLIAPProduct> Products;
    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("Products", Products);
    }
};

class HLIAPManager : public HLModuleAbstract<HLIAPManager, HLIAPCallbacks, HLIAPSettings> {
public:
    static constexpr const char* ClassName = "HLIAPManager";
    // Each prefix is followed by the product id, as in "price_gold" for the id "gold". Changing a
    // prefix makes purchases saved earlier unreadable.
    static constexpr const char* kPricePrefix = "price_";
    static constexpr const char* kCurrencyPrefix = "currency_";
    static constexpr const char* kTransactionPrefix = "transactionId_";
    static constexpr const char* kReceiptPrefix = "receipt_";

    HLModule* Parent() const override;
    std::string EventName() const override { return "IAP"; }
    std::string RemoteConfigKey() const override { return "HLIAP"; }

    void BuyProduct(const std::string& id);
    std::optional<HLProductInfo> GetProductInfo(const std::string& id);
    void AddProductInfo(const HLProductInfo& info);
    void StorePurchaseInfo(const std::string& productId, const HLIAPPurchaseInfo& info) const;
    HLIAPPurchaseInfo GetPurchaseInfo(const std::string& productId) const;
    // The game grants from now on: purchases the store handed over before (paid in an earlier run)
    // were kept pending, and the store delivers them again.
    void AcceptPurchases();
    // For code that subscribes after OnPurchasesAccepted has fired; AcceptPurchases raises that
    // event once.
    bool PurchasesAccepted() const { return _purchasesAccepted; }
    // Stands outside HLIAPCallbacks, so clearing the callbacks leaves its subscribers in place.
    engine::Event<> OnPurchasesAccepted;

protected:
    void InitializeCallbacks() override;
    // There is no work of its own, so the outcome depends on the child modules.
    void InitializeModule() override { InitializationComplete(true); }
    void ClearInitialization() override;

private:
    // Held in memory only; it has to be filled again in each run.
    std::map<std::string, HLProductInfo> _productInfos;
    // 0 means not subscribed, the value Unbind leaves behind.
    engine::SubscriptionId _initialization = 0;
    bool _purchasesAccepted = false;
};

// The store facade of the game.
class HLIAP {
public:
    static HLIAPCallbacks& Callbacks();
    static void BuyProduct(const std::string& id);
    static const HLIAPProduct* GetProduct(const std::string& id);
    static std::optional<HLProductInfo> GetProductInfo(const std::string& id);
    // Called by the game once its purchase handler listens (see HLIAPManager::AcceptPurchases).
    static void AcceptPurchases();
};

// Business amount of a price: cents, rounded half to even.
int PriceToCents(double price);

}  // namespace hoplark
