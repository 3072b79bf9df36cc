/*
 * Drives purchases through the SDK against a local store and compares what the game callbacks, the
 * store's ledger, the preferences and the event stream say about them. Settings edited before the
 * start script the store's answers, one entry used up per purchase; without a script a purchase
 * succeeds. BuyProduct returns before the answer exists, so frames or seconds must pass before
 * anything is checked. A purchase stays in the ledger until it has been granted and confirmed,
 * which lets it survive a restart or wait for the game to be ready.
 */
#include "SdkFixture.h"

namespace hoplark::test {
namespace {

using engine::LogCapture;
using engine::PreferenceStore;

// Product lookup compares ids exactly, including case, so these must match the catalogue letter
// for letter.
constexpr const char* kSmall = "com.scrapbot.smallbundle";
constexpr const char* kCrystals = "com.scrapbot.crystalpack100";

// What the game hears from the store.
struct GameShop {
    std::vector<std::string> granted;
    std::vector<std::pair<std::string, std::string>> failed;
    std::vector<std::string> order;  // who handled each success, in order

    // Handlers go in before purchases are accepted; the other way round, a waiting purchase could
    // be delivered with nobody listening.
    void Hook() {
        Listen();
        HLIAP::AcceptPurchases();
    }
    // Separate from Hook so that a test can listen without accepting and observe that a delivered
    // purchase is held back.
    void Listen() {
        HLIAP::Callbacks().OnPurchaseSucceeded.Subscribe([this](const HLIAPProduct& p, const HLIAPPurchaseInfo&, const HLReceipts&) {
            granted.push_back(p.GooglePlayId);
            order.push_back("game");
        });
        HLIAP::Callbacks().OnPurchaseFailed.Subscribe(
            [this](const HLIAPProduct& p, const std::string& reason) { failed.emplace_back(p.GooglePlayId, reason); });
    }
};

class StoreTest : public SdkTest {
protected:
    HLStoreIAP* Provider() { return HLStoreIAP::Instance(); }
    // Requires the store to be ready after one frame. Tests with a delayed store, or with remote
    // values to set, call StartSdk themselves instead.
    void Start() {
        StartSdk();
        Step();
        ASSERT_TRUE(HLIAPManager::Instance()->IsInitialized());
        shop.Hook();
    }
    GameShop shop;
};

TEST_F(StoreTest, PurchaseSucceedsOnALaterFrameWithItsRecordsAndEvents) {
    Start();
    LogCapture log;
    HLIAP::BuyProduct(kSmall);
    EXPECT_TRUE(shop.granted.empty());  // the store answers later
    Step(2);
    ASSERT_EQ(shop.granted, std::vector<std::string>{kSmall});
    // Success clears the current request, whereas a failure keeps it.
    EXPECT_FALSE(Provider()->CurrentRequestedProduct().has_value());
    EXPECT_EQ(Provider()->Store()->LedgerSize(), 0u);  // confirmed to the store

    // Each record is a preference keyed by a prefix plus the product id, so a second purchase of
    // the same product replaces the first one's values. GetPurchaseInfo reads the same records
    // back.
    auto& prefs = PreferenceStore::Instance();
    EXPECT_FLOAT_EQ(prefs.GetFloat(std::string("price_") + kSmall), 1.99f);
    EXPECT_EQ(prefs.GetString(std::string("currency_") + kSmall), "USD");
    const std::string tid = prefs.GetString(std::string("transactionId_") + kSmall);
    // A search limited to position 0 is a prefix test: the transaction id must begin with the
    // local store's marker.
    EXPECT_EQ(tid.rfind("LOCAL.", 0), 0u);
    const std::string receipt = prefs.GetString(std::string("receipt_") + kSmall);
    EXPECT_FALSE(receipt.empty());
    const HLIAPPurchaseInfo back = HLIAPManager::Instance()->GetPurchaseInfo(kSmall);
    EXPECT_EQ(back.transactionID, tid);
    // The price was kept as a float, and 1.99f widened to double is not exactly 1.99, so the
    // comparison is made in float.
    EXPECT_FLOAT_EQ(static_cast<float>(back.price), 1.99f);

    // The receipt itself never reaches the log.
    EXPECT_TRUE(log.Contains("[HL Store IAP] Receipt : " + std::to_string(receipt.size()) + " chars, transaction " + tid));
    for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find(receipt), std::string::npos);

    EXPECT_EQ(EventsWithId(std::string("PurchaseRequested:") + kSmall).size(), 1u);
    const auto ok = EventsWithId(std::string("PurchaseSucceeded:") + kSmall);
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0]["fields"]["Currency"], "USD");
    const auto business = EventsOfKind("business");
    ASSERT_EQ(business.size(), 1u);
    // Business events carry whole cents: 1.99 becomes 199.
    EXPECT_EQ(business[0]["amount"], 199);
    EXPECT_EQ(business[0]["itemType"], "CONSUMABLE");
    EXPECT_EQ(business[0]["itemId"], kSmall);
    EXPECT_EQ(business[0]["cartType"], "Shop");
    const auto attributed = EventsOfKind("attribution.event");
    ASSERT_EQ(attributed.size(), 1u);
    EXPECT_EQ(attributed[0]["token"], "tok000");
    EXPECT_FALSE(attributed[0].contains("revenue"));  // the revenue switch is off by default
    EXPECT_FALSE(attributed[0].value("purchaseToken", "").empty());
}

TEST_F(StoreTest, TheTrackerRunsBeforeTheGameHandler) {
    Start();
    HLIAP::BuyProduct(kSmall);
    Step(2);
    const auto purchased = EventsWithId(std::string("ProductPurchased:") + kSmall);
    ASSERT_EQ(purchased.size(), 1u);
    EXPECT_EQ(purchased[0]["fields"]["AttributionID"], HLMMP::DeviceIdentifier());
    // The tracker's design event is written before the game's handler could send anything.
    HLAnalytics::NewDesignEvent("game", 0);
    const auto all = Events();
    // Both positions start one past the end, so if the tracker's event is missing the final
    // comparison fails.
    size_t tracker = all.size(), game = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        // Some events have no id; value with a default avoids the exception a plain lookup would
        // raise on them.
        if (all[i].value("id", "") == std::string("ProductPurchased:") + kSmall) tracker = i;
        if (all[i].value("id", "") == "game") game = i;
    }
    EXPECT_LT(tracker, game);
}

TEST_F(StoreTest, FailuresReachTheGameWithTheReason) {
    // Text after "fail:" is passed on as the reason, a cancel is reported as UserCancelled, and a
    // bare "fail" becomes Unknown.
    EditSettings<HLLocalStoreSettings>().script = {"fail:PaymentDeclined", "cancel", "fail"};
    Start();
    for (int i = 0; i < 3; ++i) {
        HLIAP::BuyProduct(kSmall);
        Step(2);
    }
    EXPECT_TRUE(shop.granted.empty());
    const std::vector<std::pair<std::string, std::string>> expected{
        {kSmall, "PaymentDeclined"}, {kSmall, "UserCancelled"}, {kSmall, "Unknown"}};
    EXPECT_EQ(shop.failed, expected);
    EXPECT_TRUE(Provider()->CurrentRequestedProduct().has_value());  // kept after a failure
    const auto failedEvents = EventsWithId(std::string("PurchaseFailed:") + kSmall);
    ASSERT_EQ(failedEvents.size(), 3u);
    EXPECT_EQ(failedEvents[0]["fields"]["Message"], "PaymentDeclined");
}

TEST_F(StoreTest, PendingPurchaseIsGrantedWhenTheStoreDeliversIt) {
    auto& s = EditSettings<HLLocalStoreSettings>();
    s.script = {"pending"};
    // After 1.0 s the purchase is still held in the ledger; the further 1.5 s makes 2.5 s, past
    // the delay, and it is granted and confirmed without another BuyProduct.
    s.pendingDelay = 2.f;
    Start();
    HLIAP::BuyProduct(kSmall);
    RunSeconds(1.f);
    EXPECT_TRUE(shop.granted.empty());
    EXPECT_EQ(Provider()->Store()->LedgerSize(), 1u);
    RunSeconds(1.5f);
    EXPECT_EQ(shop.granted, std::vector<std::string>{kSmall});
    EXPECT_EQ(Provider()->Store()->LedgerSize(), 0u);
}

TEST_F(StoreTest, PurchaseForAnotherProductIsGrantedForThatProduct) {
    auto& s = EditSettings<HLLocalStoreSettings>();
    // The first request is delivered late, the second succeeds at once, and the third stays
    // unanswered in this session. The pending small bundle therefore arrives while the crystals
    // are the current request.
    s.script = {"pending", "success", "restart"};
    s.pendingDelay = 1.f;
    Start();
    HLIAP::BuyProduct(kSmall);  // pending
    Step();
    HLIAP::BuyProduct(kCrystals);  // now the current request
    Step(2);
    EXPECT_EQ(shop.granted, std::vector<std::string>{kCrystals});
    HLIAP::BuyProduct(kCrystals);  // a third request is still open when the pending one lands
    RunSeconds(1.2f);
    // The grant has to follow the product in the store's delivery. Using the current request would
    // hand out crystals a second time and store the currency under the wrong id.
    EXPECT_EQ(shop.granted, (std::vector<std::string>{kCrystals, kSmall}));
    EXPECT_EQ(PreferenceStore::Instance().GetString(std::string("currency_") + kSmall), "USD");
    // Delivering another product's purchase must not clear the request that is still open.
    EXPECT_EQ(Provider()->CurrentRequestedProduct()->GooglePlayId, kCrystals);
    EXPECT_EQ(Provider()->Store()->LedgerSize(), 1u);  // only the open request
}

TEST_F(StoreTest, PurchaseDeliveredAfterARestartIsGranted) {
    EditSettings<HLLocalStoreSettings>().script = {"restart"};
    Start();
    HLIAP::BuyProduct(kSmall);
    Step(5);
    EXPECT_TRUE(shop.granted.empty());
    EXPECT_EQ(Provider()->Store()->LedgerSize(), 1u);

    // Next start: a fresh engine; the store's ledger is on disk. The store answers while the boot
    // scene runs, before the game listens: the purchase waits for it.
    HLLocalStoreSettings::Reset();
    // The shop is emptied in place and only listens, so the empty grant list after three frames
    // shows that delivery waits for AcceptPurchases rather than for a handler.
    StartSdk([this] { shop = GameShop{}; shop.Listen(); });
    Step(3);
    EXPECT_TRUE(shop.granted.empty());
    EXPECT_EQ(Provider()->Store()->LedgerSize(), 1u) << "kept, not confirmed";
    HLIAP::AcceptPurchases();
    Step(2);
    EXPECT_EQ(shop.granted, std::vector<std::string>{kSmall});
    EXPECT_EQ(Provider()->Store()->LedgerSize(), 0u);
    // Accepting again must not replay a purchase that was already confirmed.
    HLIAP::AcceptPurchases();
    Step(2);
    EXPECT_EQ(shop.granted.size(), 1u) << "delivered once";
}

TEST_F(StoreTest, ALedgerFileOutsideTheDataFolderIsLeftAlone) {
    std::filesystem::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "victim.txt") << "not a ledger";
    EditSettings<HLLocalStoreSettings>().ledgerFile = "../outside/victim.txt";
    LogCapture log;
    // The refused setting does not stop the store: Start still asserts that it is initialized.
    Start();
    HLIAP::BuyProduct(kSmall);
    // Many frames pass so that a delayed save or rename would have happened before the file is
    // inspected.
    Step(100);
    EXPECT_TRUE(log.Contains("Refused the ledgerFile setting"));
    std::ifstream in(dir / "outside" / "victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a ledger");
    EXPECT_FALSE(std::filesystem::exists(dir / "outside" / "victim.txt.broken"));
}

TEST_F(StoreTest, SameConsumableTwiceIsGrantedTwiceButAttributedOnce) {
    LogCapture log;
    Start();
    for (int i = 0; i < 2; ++i) {
        HLIAP::BuyProduct(kSmall);
        Step(2);
    }
    EXPECT_EQ(shop.granted.size(), 2u);
    // The tracker writes its design event for each purchase but sends the attribution event once
    // per product, logging the second as already tracked.
    EXPECT_EQ(EventsWithId(std::string("ProductPurchased:") + kSmall).size(), 2u);
    EXPECT_EQ(EventsOfKind("attribution.event").size(), 1u);
    EXPECT_TRUE(log.Contains("PurchaseSucceededEvent not tracked : already tracked for product " + std::string(kSmall)));
}

TEST_F(StoreTest, RevenueIsSentWhenTheRemoteSwitchAllowsIt) {
    // Start takes no callback, so the switch is set through StartSdk directly. No game handler is
    // hooked here, and the tracker's event is expected all the same.
    StartSdk([] { HLRemoteConfig::OverrideDefaultValue("TrackAttributionPurchaseWithRevenue", int32_t{1}); });
    Step();
    HLIAP::BuyProduct(kSmall);
    Step(2);
    const auto attributed = EventsOfKind("attribution.event");
    ASSERT_EQ(attributed.size(), 1u);
    EXPECT_DOUBLE_EQ(attributed[0]["revenue"].get<double>(), 1.99);
    EXPECT_EQ(attributed[0]["currency"], "USD");
}

TEST_F(StoreTest, CentsRoundHalfToEven) {
    struct Case {
        double price;
        int cents;
    };
    // Ties go to the even cent: 0.125 gives 12.5 and becomes 12, 0.375 gives 37.5 and becomes 38,
    // 0.005 gives 0.5 and becomes 0, and 0.015 gives 1.5 and becomes 2.
    for (const Case c : {Case{0.125, 12}, Case{0.375, 38}, Case{2.5, 250}, Case{1.99, 199}, Case{0.005, 0}, Case{0.015, 2}})
        EXPECT_EQ(PriceToCents(c.price), c.cents) << c.price;
    // Converting an out-of-range double to int is undefined in C++, so PriceToCents has to settle
    // on a fixed result, the smallest int.
    EXPECT_EQ(PriceToCents(1e300), std::numeric_limits<int>::min());
}

TEST_F(StoreTest, ProductInfosComeFromTheStore) {
    Start();
    const auto info = HLIAP::GetProductInfo(kSmall);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->title, "Small Bundle");
    EXPECT_DOUBLE_EQ(info->price, 1.99);
    EXPECT_EQ(info->currencyCode, "USD");
    LogCapture log;
    EXPECT_FALSE(HLIAP::GetProductInfo("nope").has_value());
    // An unknown id gives an empty result and a single log line, not an exception.
    EXPECT_EQ(log.Count("Product info not found for product nope"), 1);
    EXPECT_EQ(HLIAP::GetProduct(kSmall)->GooglePlayId, kSmall);
    EXPECT_EQ(HLIAP::GetProduct("COM.SCRAPBOT.SMALLBUNDLE"), nullptr);
}

TEST_F(StoreTest, BuyingBeforeTheStoreIsReadyOnlyWarns) {
    // The store is still starting when BuyProduct is called, so Start's assertion would not hold
    // and the boot is done by hand.
    EditSettings<HLLocalStoreSettings>().initDelay = 1.f;
    StartSdk();
    Step();
    shop.Hook();
    LogCapture log;
    HLIAP::BuyProduct(kSmall);
    Step(3);
    EXPECT_TRUE(log.Contains("[HL Store IAP] Purchase requested but module has not been initialized !"));
    EXPECT_TRUE(shop.granted.empty());
    // The early request reaches neither callback; the log line is the only sign of it.
    EXPECT_TRUE(shop.failed.empty());
    // An unknown id raises nothing and keeps the current request.
    HLIAP::BuyProduct("not.in.catalogue");
    // The small bundle became the current request even though the store was not ready, and the
    // unknown id leaves it in place.
    EXPECT_EQ(Provider()->CurrentRequestedProduct()->GooglePlayId, kSmall);
}

TEST_F(StoreTest, StoreAnsweringAfterTheTimeOutReportsFailureThenSuccess) {
    EditSettings<HLLocalStoreSettings>().initDelay = 8.f;
    StartSdk();
    std::vector<bool> reports;
    Provider()->Callbacks().OnInitialized.Subscribe([&](bool ok) { reports.push_back(ok); });
    // The start gives up on the store before 6 s and reports false, letting the core complete. The
    // store answers at 8 s, within the next 3 s, and the same callback then fires again with true.
    RunSeconds(6.f);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(HLCore::Instance()->InitializationStatus(), InitializationStatus::COMPLETED);
    RunSeconds(3.f);
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Provider()->IsInitialized());
    // The late success reaches the manager and the game, which then shows the shop.
    EXPECT_TRUE(HLIAPManager::Instance()->IsInitialized());
    shop.Hook();
    HLIAP::BuyProduct(kSmall);
    Step(2);
    EXPECT_EQ(shop.granted.size(), 1u);
}

TEST_F(StoreTest, AttributionFailureLeavesTheStoreUsable) {
    // Makes the attribution provider fail, which the purchase tracker depends on. The failure must
    // stay with the tracker and not mark the store manager as unusable.
    EditSettings<HLLocalMMPSettings>().fail = true;
    LogCapture log;
    Start();  // asserts the store reads initialized
    EXPECT_TRUE(log.Contains("[HL AttributionIAPTracker] The attribution provider is not initialized"));
    HLIAP::BuyProduct(kSmall);
    Step(2);
    EXPECT_EQ(shop.granted.size(), 1u);
}

TEST_F(StoreTest, ProductWithoutBindingIsLoggedAndStillGranted) {
    auto& t = EditSettings<HLAttributionPurchaseTrackerSettings>();
    t.ProductBindings.erase(t.ProductBindings.begin());  // the small bundle's row
    // Taken after the erase, which moves the remaining rows down and invalidates earlier
    // references; front is now the row that was second.
    auto& missingToken = t.ProductBindings.front();       // the medium bundle's row
    missingToken.AttributionToken.clear();
    LogCapture log;
    Start();
    HLIAP::BuyProduct(kSmall);
    Step(2);
    HLIAP::BuyProduct("com.scrapbot.mediumbunlde");
    Step(2);
    // Attribution problems are only logged. The grant to the player does not depend on a binding
    // or a token.
    EXPECT_EQ(shop.granted.size(), 2u);
    EXPECT_TRUE(log.Contains("PurchaseSucceededEvent not tracked : no binding for product " + std::string(kSmall)));
    EXPECT_TRUE(log.Contains("PurchaseSucceededEvent not tracked : token is missing for product com.scrapbot.mediumbunlde"));
    EXPECT_TRUE(EventsOfKind("attribution.event").empty());
}

}  // namespace
}  // namespace hoplark::test
