/*
 * Declares the data and the two interfaces through which a game and a store talk to each other.
 * Product definitions are gathered in a ConfigurationBuilder, and the listener is handed a
 * controller in OnInitialized. Purchases are started on the controller by product id, and results
 * come back through the listener's ProcessPurchase and OnPurchaseFailed.
 */
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The purchasing service as the store provider sees it: products registered by id with their
// per-store ids, a controller to buy with, and a listener that hears the results.
namespace hoplark::store {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::map<std::string, std::string> storeIds;  // store name -> id in that store
    // Falls back to the common id when the store has no entry: with id "coins" and the pair "A" ->
    // "coins_a", store "A" gets "coins_a" and any other gets "coins".
    std::string StoreSpecificId(const std::string& storeName) const {
        const auto it = storeIds.find(storeName);
        return it == storeIds.end() ? id : it->second;
    }
};

struct ConfigurationBuilder {
    std::vector<ProductDefinition> products;
    // Appends without looking for an id that is already there, so duplicates are kept in the order
    // added. An empty ids map means the same id in each store.
    void AddProduct(std::string id, ProductType type, std::map<std::string, std::string> ids) {
        products.push_back({std::move(id), type, std::move(ids)});
    }
};

struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedDescription;
    double localizedPrice = 0;
    std::string localizedPriceString;
    std::string isoCurrencyCode;
};

struct StoreProduct {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    bool hasReceipt = false;
    std::string receipt;
    std::string transactionID;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
// ProcessPurchase returns this directly, so a listener has to decide before that call ends.
enum class ProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason r);
const char* ToString(PurchaseFailureReason r);
// The result is optional and must be checked before use; Unknown is a reason of its own, not the
// empty result.
std::optional<PurchaseFailureReason> ParsePurchaseFailureReason(const std::string& name);

class IStoreController {
public:
    virtual ~IStoreController() = default;
    // Products and WithID return copies, so a product kept by the caller does not follow later
    // changes in the store.
    virtual std::vector<StoreProduct> Products() const = 0;
    virtual std::optional<StoreProduct> WithID(const std::string& id) const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Hands every paid purchase that was never confirmed over again.
    virtual void DeliverUnconfirmed() = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    // The controller comes by reference and is not owned by the listener, which must not use it
    // beyond its lifetime.
    virtual void OnInitialized(IStoreController& controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::optional<std::string>& message) = 0;
    virtual ProcessingResult ProcessPurchase(const StoreProduct& purchased) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

}  // namespace hoplark::store
