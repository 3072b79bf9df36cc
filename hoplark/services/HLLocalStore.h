#pragma once
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "hoplark/HLModuleSettings.h"
#include "hoplark/services/HLStoreService.h"

namespace hoplark {

struct HLLocalStoreProduct {
    std::string id;
    std::string title;
    std::string description;
    double price = 0;
    std::string currency = "USD";
    bool available = true;
    template <class V>
    void Reflect(V& v) {
        v("id", id);
        v("title", title);
        v("description", description);
        v("price", price);
        v("currency", currency);
        v("available", available);
    }
};

// The local store's catalogue and its scripted answers (headless, and in window mode until
// the purchase dialog exists).
class HLLocalStoreSettings : public HLModuleSettingsAbstract<HLLocalStoreSettings> {
public:
    static constexpr const char* ClassName = "HLLocalStoreSettings";
    std::vector<HLLocalStoreProduct> products;
    std::string initResult = "ok";  // ok, fail, noProducts
    float initDelay = 0;             // seconds; 0 answers at once
    float purchaseDelay = 0;         // seconds after the next frame
    float pendingDelay = 1;          // a pending purchase is delivered this long after
    // One outcome per purchase, in order: success, cancel, fail:<reason>, pending, restart.
    std::vector<std::string> script;  // headless; a window asks the player in a dialog
    std::string defaultOutcome = "success";
    std::string ledgerFile = "local_store.json";  // inside the data folder
    std::string latestVersion;  // the game's version the store offers; empty: the one running

    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("products", products);
        v("initResult", initResult);
        v("initDelay", initDelay);
        v("purchaseDelay", purchaseDelay);
        v("pendingDelay", pendingDelay);
        v("script", script);
        v("defaultOutcome", defaultOutcome);
        v("ledgerFile", ledgerFile);
        v("latestVersion", latestVersion);
    }
};

// A purchasing service that runs on this machine. Bought products stay in its ledger file until
// the game confirms them, so a purchase delivered after a restart is not lost.
class HLLocalStore : public engine::MonoBehaviour, public store::IStoreController {
public:
    static constexpr const char* ClassName = "HLLocalStore";

    void Initialize(store::ConfigurationBuilder builder, std::weak_ptr<store::IStoreListener> listener);

    std::vector<store::StoreProduct> Products() const override;
    std::optional<store::StoreProduct> WithID(const std::string& id) const override;
    void InitiatePurchase(const std::string& productId) override;
    void DeliverUnconfirmed() override;

    // The version of the game the store offers; empty when it reports none.
    static std::string ReportedVersion();

    // Scripted outcomes added at run time (tests, tools); taken before the settings' script.
    void QueueOutcome(std::string outcome) { extraScript.push_back(std::move(outcome)); }
    size_t LedgerSize() const { return ledger.size(); }

private:
    struct Entry {
        std::string transactionId;
        std::string productId;
    };
    engine::Routine AnswerInit(float delay);
    engine::Routine Deliver(std::string transactionId, float delay, bool firstWithoutReceipt, float pendingDelay);
    engine::Routine Fail(std::string productId, store::PurchaseFailureReason reason, float delay);
    void FinishInit();
    void DeliverNow(const std::string& transactionId, bool withReceipt);
    std::string NextOutcome();
    void Resolve(const std::string& productId, const std::string& outcome, float delay);
    store::StoreProduct Make(const std::string& productId) const;
    std::string Receipt(const Entry& e) const;
    void LoadLedger();
    void SaveLedger() const;
    std::optional<std::filesystem::path> LedgerPath() const;
    std::optional<std::filesystem::path> ledgerPath;  // fixed when the ledger is loaded

    const HLLocalStoreSettings* settings = nullptr;
    store::ConfigurationBuilder config;
    std::weak_ptr<store::IStoreListener> listener;
    std::vector<Entry> ledger;
    std::deque<std::string> extraScript;
    size_t scriptIndex = 0;
    bool initialized = false;
};

}  // namespace hoplark
