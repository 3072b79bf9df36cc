/*
 * Simulates a purchasing service with a catalogue from the settings, scripted or dialog answers,
 * and a ledger file of unconfirmed purchases. Initialize must run first: it stores the settings,
 * configuration and listener, loads the ledger and leads to FinishInit, which tells the listener
 * the result. InitiatePurchase picks an outcome, and Resolve turns it into a Fail or Deliver
 * coroutine, entering a paid purchase in the ledger first. DeliverNow hands the purchase over and
 * removes its entry once the listener accepts it. The listener is held weakly, so answers are
 * dropped when it is gone.
 */
#include "hoplark/services/HLLocalStore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/serialization/JsonReader.h"
#include "hoplark/services/HLServicePanels.h"
#include "hoplark/services/HLServicesConfig.h"

namespace hoplark {

namespace store {

const char* ToString(InitializationFailureReason r) {
    switch (r) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "Unknown";
}

namespace {
// ParsePurchaseFailureReason searches this list, so a reason missing here cannot be parsed even if
// ToString knows it.
constexpr PurchaseFailureReason kAllReasons[] = {
    PurchaseFailureReason::PurchasingUnavailable, PurchaseFailureReason::ExistingPurchasePending,
    PurchaseFailureReason::ProductUnavailable,    PurchaseFailureReason::SignatureInvalid,
    PurchaseFailureReason::UserCancelled,         PurchaseFailureReason::PaymentDeclined,
    PurchaseFailureReason::DuplicateTransaction,  PurchaseFailureReason::Unknown};
}

const char* ToString(PurchaseFailureReason r) {
    switch (r) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

// Matches the exact names from ToString, case included, so both directions share one spelling; an
// unknown name gives nullopt.
std::optional<PurchaseFailureReason> ParsePurchaseFailureReason(const std::string& name) {
    for (PurchaseFailureReason r : kAllReasons)
        if (name == ToString(r)) return r;
    return std::nullopt;
}

}  // namespace store

namespace {

std::string RandomHex(size_t n) {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) s += digits[rng() % 16];
    return s;
}

}  // namespace

std::optional<std::filesystem::path> HLLocalStore::LedgerPath() const {
    return HLServicesConfig::DataFile(settings && !settings->ledgerFile.empty() ? settings->ledgerFile : "local_store.json",
                                      "ledgerFile");
}

void HLLocalStore::LoadLedger() {
    ledger.clear();
    ledgerPath = LedgerPath();
    if (!ledgerPath) return;
    std::ifstream in(*ledgerPath);
    // A missing file is normal on a first run and leaves the ledger empty.
    if (!in) return;
    try {
        const auto j = engine::ParseJsonOrThrow<nlohmann::json>(std::string(std::istreambuf_iterator<char>(in), {}));
        for (const auto& e : j.at("unconfirmed"))
            ledger.push_back({e.at("transactionId").get<std::string>(), e.at("productId").get<std::string>()});
    } catch (const std::exception& e) {
        // Keep the unreadable ledger for inspection rather than lose what it held.
        std::error_code ec;
        std::filesystem::rename(*ledgerPath, ledgerPath->string() + ".broken", ec);
        engine::Log::Error(std::string("[HL LocalStore] The store ledger is unreadable and was kept aside: ") + e.what());
        // Drops entries read before the error, so a half-read file does not count as a ledger.
        ledger.clear();
    }
}

void HLLocalStore::SaveLedger() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : ledger) list.push_back({{"transactionId", e.transactionId}, {"productId", e.productId}});
    if (!ledgerPath) return;  // refused at start, with its log line
    const std::filesystem::path& path = *ledgerPath;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // The new text goes to a temporary file beside the ledger and replaces it by rename, so the
    // old ledger stays in place while the new one is being written.
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename, so buffered text has been
        // handed to the file by then.
        std::ofstream out(tmp, std::ios::trunc);
        out << nlohmann::json{{"unconfirmed", list}}.dump(2);
        if (!out) {
            engine::Log::Error("[HL LocalStore] Could not write the store ledger " + path.string());
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) engine::Log::Error("[HL LocalStore] Could not write the store ledger " + path.string() + ": " + ec.message());
}

// Reads the settings directly, so it needs neither a store object nor a call to Initialize.
std::string HLLocalStore::ReportedVersion() {
    const HLLocalStoreSettings* s = HLLocalStoreSettings::settings();
    return s ? s->latestVersion : std::string();
}

void HLLocalStore::Initialize(store::ConfigurationBuilder builder, std::weak_ptr<store::IStoreListener> l) {
    settings = HLLocalStoreSettings::settings();
    config = std::move(builder);
    listener = std::move(l);
    if (!settings) {
        if (auto li = listener.lock()) li->OnInitializeFailed(store::InitializationFailureReason::AppNotKnown, "store settings missing");
        return;
    }
    LoadLedger();
    if (settings->initDelay > 0)
        StartCoroutine(AnswerInit(settings->initDelay));
    else
        FinishInit();
}

engine::Routine HLLocalStore::AnswerInit(float delay) {
    co_await engine::WaitForSeconds(delay);
    FinishInit();
}

void HLLocalStore::FinishInit() {
    auto li = listener.lock();
    if (!li) return;
    // Any value other than "fail" or "noProducts" counts as ok, but a catalogue that matches none
    // of the configured products still fails.
    if (settings->initResult == "fail") {
        li->OnInitializeFailed(store::InitializationFailureReason::PurchasingUnavailable, "the local store is switched off");
        return;
    }
    if (settings->initResult == "noProducts" || Products().empty()) {
        li->OnInitializeFailed(store::InitializationFailureReason::NoProductsAvailable, std::nullopt);
        return;
    }
    // Set before the callback, so the listener can already start a purchase from inside
    // OnInitialized.
    initialized = true;
    li->OnInitialized(*this);
    // Purchases paid for in an earlier run but never confirmed come back now.
    DeliverUnconfirmed();
}

void HLLocalStore::DeliverUnconfirmed() {
    if (!initialized) return;
    // Walks a copy, so changes to the ledger cannot disturb the loop. An entry confirmed before
    // its coroutine gets to deliver it is no longer found by DeliverNow and is skipped.
    for (const Entry& e : std::vector<Entry>(ledger)) StartCoroutine(Deliver(e.transactionId, 0, false, 0));
}

// Needs settings to be set. It starts from the bare id so that a product in neither list still has
// one, which Fail relies on when the requested id is unknown.
store::StoreProduct HLLocalStore::Make(const std::string& productId) const {
    store::StoreProduct p;
    p.definition.id = productId;
    for (const auto& d : config.products)
        if (d.id == productId) p.definition = d;
    for (const auto& c : settings->products)
        if (c.id == productId) {
            p.metadata.localizedTitle = c.title;
            p.metadata.localizedDescription = c.description;
            p.metadata.localizedPrice = c.price;
            char buf[64];
            // A price of 4.5 in EUR gives "4.50 EUR"; longer text is cut to fit the buffer.
            std::snprintf(buf, sizeof(buf), "%.2f %s", c.price, c.currency.c_str());
            p.metadata.localizedPriceString = buf;
            p.metadata.isoCurrencyCode = c.currency;
            p.availableToPurchase = c.available;
        }
    return p;
}

std::vector<store::StoreProduct> HLLocalStore::Products() const {
    std::vector<store::StoreProduct> out;
    if (!settings) return out;
    // Keeps the order of the configuration and leaves out products whose Google Play id is not in
    // the catalogue.
    for (const auto& d : config.products)
        for (const auto& c : settings->products)
            if (c.id == d.StoreSpecificId("GooglePlay")) out.push_back(Make(d.id));
    return out;
}

std::optional<store::StoreProduct> HLLocalStore::WithID(const std::string& id) const {
    for (auto& p : Products())
        if (p.definition.id == id) return p;
    return std::nullopt;
}

// Run-time entries come first, then the settings' script, then the default from there on. With
// "pending" queued, a script of "cancel" and the default "success", the answers are pending,
// cancel, success, success.
std::string HLLocalStore::NextOutcome() {
    if (!extraScript.empty()) {
        std::string o = extraScript.front();
        extraScript.pop_front();
        return o;
    }
    if (scriptIndex < settings->script.size()) return settings->script[scriptIndex++];
    return settings->defaultOutcome;
}

void HLLocalStore::InitiatePurchase(const std::string& productId) {
    using store::PurchaseFailureReason;
    // Before a successful start the request is dropped without an answer to the listener.
    if (!initialized) return;
    const float delay = settings->purchaseDelay;
    const auto product = WithID(productId);
    if (!product || !product->availableToPurchase) {
        StartCoroutine(Fail(productId, PurchaseFailureReason::ProductUnavailable, delay));
        return;
    }
    // A queued outcome bypasses the dialog even in a window; the settings' script does not, and
    // the dialog leaves it unused.
    if (extraScript.empty() && HLServicePanels::CanShow(runtime())) {
        // The dialog can outlast this object, so its callback holds a handle and checks it before
        // use.
        engine::Handle<HLLocalStore> self(this);
        HLServicePanels::ShowPurchaseDialog(runtime(), product->metadata.localizedTitle, product->metadata.localizedPriceString,
                                            [self, productId](bool confirmed) {
                                                if (self) self->Resolve(productId, confirmed ? "success" : "cancel", 0);
                                            });
        return;
    }
    Resolve(productId, NextOutcome(), delay);
}

void HLLocalStore::Resolve(const std::string& productId, const std::string& outcome, float delay) {
    using store::PurchaseFailureReason;
    if (outcome == "cancel") return void(StartCoroutine(Fail(productId, PurchaseFailureReason::UserCancelled, delay)));
    // A prefix test: "fail:PaymentDeclined" has its colon at 4, so the text from 5 on is parsed.
    // Plain "fail" and an unrecognised reason both become Unknown.
    if (outcome.rfind("fail", 0) == 0) {
        const auto colon = outcome.find(':');
        const auto reason = colon == std::string::npos ? std::optional(PurchaseFailureReason::Unknown)
                                                       : store::ParsePurchaseFailureReason(outcome.substr(colon + 1));
        StartCoroutine(Fail(productId, reason.value_or(PurchaseFailureReason::Unknown), delay));
        return;
    }
    // Paid: it stays in the ledger until the game confirms it.
    Entry e{"LOCAL." + RandomHex(16), productId};
    ledger.push_back(e);
    // Saved before an answer is scheduled, so the entry can be delivered in a later run if the
    // game ends first.
    SaveLedger();
    if (outcome == "restart") return;  // the store answers only at the next start
    if (outcome == "pending") return void(StartCoroutine(Deliver(e.transactionId, delay, true, settings->pendingDelay)));
    if (outcome != "success") engine::Log::Warning("[HL LocalStore] Unknown scripted outcome '" + outcome + "'; treated as success.");
    StartCoroutine(Deliver(e.transactionId, delay, false, 0));
}

engine::Routine HLLocalStore::Fail(std::string productId, store::PurchaseFailureReason reason, float delay) {
    // The frame wait keeps the answer out of the InitiatePurchase call itself, even with no delay.
    co_await engine::WaitForNextFrame();
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (auto li = listener.lock()) li->OnPurchaseFailed(Make(productId), reason);
}

// Parameters are taken by value because the coroutine outlives its caller's strings. The entry is
// looked up by id at each delivery and not held across the waits, during which the ledger can
// change.
engine::Routine HLLocalStore::Deliver(std::string transactionId, float delay, bool firstWithoutReceipt, float pendingDelay) {
    co_await engine::WaitForNextFrame();
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (firstWithoutReceipt) {
        DeliverNow(transactionId, false);
        co_await engine::WaitForSeconds(pendingDelay);
    }
    DeliverNow(transactionId, true);
}

std::string HLLocalStore::Receipt(const Entry& e) const {
    // Skips the six characters of "LOCAL.", so LOCAL.ab12 gives GPA.ab12 and token.ab12. An id
    // must have at least six characters, or substr throws.
    const nlohmann::json purchase{{"orderId", "GPA." + e.transactionId.substr(6)},
                                  {"productId", e.productId},
                                  {"purchaseToken", "token." + e.transactionId.substr(6)}};
    // The JSON is nested as text: purchase is a string inside payload, and payload is a string
    // inside the receipt, so a reader has to parse three times.
    const nlohmann::json payload{{"json", purchase.dump()}, {"signature", "local"}};
    return nlohmann::json{{"Store", "GooglePlay"}, {"TransactionID", e.transactionId}, {"Payload", payload.dump()}}.dump();
}

void HLLocalStore::DeliverNow(const std::string& transactionId, bool withReceipt) {
    auto li = listener.lock();
    if (!li) return;
    const auto it = std::find_if(ledger.begin(), ledger.end(), [&](const Entry& e) { return e.transactionId == transactionId; });
    if (it == ledger.end()) return;
    store::StoreProduct p = Make(it->productId);
    p.transactionID = transactionId;
    p.hasReceipt = withReceipt;
    if (withReceipt) p.receipt = Receipt(*it);
    // Complete counts only with a receipt, so a pending purchase stays in the ledger through its
    // first delivery. Any other result keeps the entry for a later DeliverUnconfirmed.
    if (li->ProcessPurchase(p) == store::ProcessingResult::Complete && withReceipt) {
        // Searches by id again, as the listener may have started another purchase and so
        // invalidated the iterator.
        std::erase_if(ledger, [&](const Entry& e) { return e.transactionId == transactionId; });
        SaveLedger();
    }
}

}  // namespace hoplark
