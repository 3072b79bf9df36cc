/*
 * Carries purchase requests from the game to the listeners of OnPurchaseRequested and keeps what
 * is known about products and purchases. Product infos live in memory, purchase details in the
 * preference store, and the product list comes from the settings asset. The manager starts itself
 * when user consent completes; the static HLIAP functions mostly forward to it.
 */
#include "hoplark/HLIAP.h"

#include <cmath>
#include <limits>

#include "engine/platform/PreferenceStore.h"
#include "hoplark/HLBind.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLUserConsent.h"

namespace hoplark {

const char* ToString(HLProductType t) {
    switch (t) {
        case HLProductType::CONSUMABLE: return "CONSUMABLE";
        case HLProductType::SUBSCRIPTION: return "SUBSCRIPTION";
        case HLProductType::NON_CONSUMABLE: return "NON_CONSUMABLE";
    }
    // Reached only by a value outside the enumerators, such as a number cast to the enum.
    return "CONSUMABLE";
}

// 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so 38. NaN, infinities and amounts beyond
// int return the smallest int, because casting them would be undefined.
int PriceToCents(double price) {
    const double cents = std::nearbyint(price * 100.0);  // halves go to the even neighbour
    if (!std::isfinite(cents) || cents < std::numeric_limits<int>::min() || cents > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::min();
    return static_cast<int>(cents);
}

HLModule* HLIAPManager::Parent() const { return HLCore::Instance(); }

void HLIAPManager::InitializeCallbacks() {
    _initialization = Bind(HLUserConsent::OnComplete, this, [](HLIAPManager& m) {
        // The status check keeps a repeated consent event from starting the module again.
        if (m.InitializationStatus() == InitializationStatus::NOT_INITIALIZED) m.Initialize();
    });
}

void HLIAPManager::ClearInitialization() { Unbind(HLUserConsent::OnComplete, _initialization); }

// Without a listener the request is dropped before the lookup, so not even an unknown id is
// logged.
void HLIAPManager::BuyProduct(const std::string& id) {
    if (Callbacks().OnPurchaseRequested.Empty()) return;
    const HLIAPProduct* product = HLIAP::GetProduct(id);
    if (!product) {
        LogWarning("Purchase requested for an unknown product " + id + " !");
        return;
    }
    // Handlers get a copy, independent of the settings list the pointer refers to.
    const HLIAPProduct copy = *product;
    Callbacks().OnPurchaseRequested.Invoke(copy);
}

std::optional<HLProductInfo> HLIAPManager::GetProductInfo(const std::string& id) {
    const auto it = _productInfos.find(id);
    if (it == _productInfos.end()) {
        Log("Product info not found for product " + id);
        return std::nullopt;
    }
    return it->second;
}

// The first info for an id wins; a later one with a new price is ignored.
void HLIAPManager::AddProductInfo(const HLProductInfo& info) {
    if (_productInfos.contains(info.id)) {
        Log("Product info already exists for product " + info.id);
        return;
    }
    _productInfos.emplace(info.id, info);
}

// Keeps one record per product id, overwriting the previous one. The price is narrowed to float,
// so 4.99 comes back as about 4.9899998, which PriceToCents still turns into 499. The payload is
// not stored.
void HLIAPManager::StorePurchaseInfo(const std::string& id, const HLIAPPurchaseInfo& info) const {
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    prefs.SetFloat(kPricePrefix + id, static_cast<float>(info.price));
    prefs.SetString(kCurrencyPrefix + id, info.currencyCode);
    prefs.SetString(kTransactionPrefix + id, info.transactionID);
    prefs.SetString(kReceiptPrefix + id, info.receipt);
}

HLIAPPurchaseInfo HLIAPManager::GetPurchaseInfo(const std::string& id) const {
    const engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    return HLIAPPurchaseInfo::Builder()
        .SetPrice(prefs.GetFloat(kPricePrefix + id))
        .SetCurrencyCode(prefs.GetString(kCurrencyPrefix + id))
        .SetTransactionID(prefs.GetString(kTransactionPrefix + id))
        .SetReceipt(prefs.GetString(kReceiptPrefix + id))
        .Build();
}

HLIAPCallbacks& HLIAP::Callbacks() { return HLIAPManager::Instance()->Callbacks(); }
void HLIAP::BuyProduct(const std::string& id) { HLIAPManager::Instance()->BuyProduct(id); }
void HLIAP::AcceptPurchases() { HLIAPManager::Instance()->AcceptPurchases(); }

void HLIAPManager::AcceptPurchases() {
    if (_purchasesAccepted) return;
    // Set before the event, so a listener that calls AcceptPurchases again returns at once and one
    // that reads PurchasesAccepted sees true.
    _purchasesAccepted = true;
    OnPurchasesAccepted.Invoke();
}
std::optional<HLProductInfo> HLIAP::GetProductInfo(const std::string& id) {
    return HLIAPManager::Instance()->GetProductInfo(id);
}

// Matches either store's id and returns the first hit. The pointer refers into the settings'
// Products and stays owned by them.
const HLIAPProduct* HLIAP::GetProduct(const std::string& id) {
    const HLIAPSettings* s = HLIAPSettings::settings();
    if (!s) return nullptr;
    for (const HLIAPProduct& p : s->Products)
        if (p.GooglePlayId == id || p.AppleStoreId == id) return &p;
    return nullptr;
}

}  // namespace hoplark
