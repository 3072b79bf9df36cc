/*
 * Checks pads that take money and screws from the robot and unlock an area or a safe zone once
 * every cost line is full. A test sets balances, builds a pad with its cost lines, puts the robot
 * on it and runs time, while a wallet listener, an event sink and an unlock counter record the
 * outcome. Paid amounts go to the preference store, which Restart keeps while it replaces the
 * world, so a second run can read them back. Tests with several cases call TearDown and SetUp in
 * their loop to start each case from a fresh world and store.
 */
#include <gtest/gtest.h>

#include "game/world/ProgressStats.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/SceneBuilder.h"
#include "engine/ui/Graphic.h"
#include "game/RegisterGame.h"
#include "game/play/Pool.h"
#include "game/state/services/DesignEvents.h"
#include "game/world/AreaUnlock.h"
#include "game/world/DroppableResource.h"
#include "game/world/SafeZone.h"
#include "game/ui/UIManager.h"
#include "game/world/SafeZoneUnlock.h"
#include "tests/game/world/PickupScene.h"

namespace world_test {
namespace {

using RT = ResourceType;

struct Cost {
    RT type;
    int amount;
};

// A pad 20 m east of the robot (a 4 m trigger box) under a parent object, its cost lines with labels and
// check marks; screws fly as tokens (half a second), money without one is credited at each step.
class PayPoints : public PickupScene {
protected:
    // The prefab document in SetUp names its component by type string, so the game's types are
    // registered before the first test.
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        PickupScene::SetUp();
        prefabs = std::make_unique<engine::PrefabLibrary>();
        ASSERT_TRUE(prefabs->LoadDocument(engine::Json::parse(R"({"prefabs": [
            {"id": "tokenScrew", "root": {"name": "TokenScrew", "components": [
                {"type": "DroppableResource", "fields": {"jumpDuration": 0.5, "scaleDown": 0.5}}]}}]})"),
                                         "pay point tokens"));
        // Only a raw pointer is handed over; the fixture keeps ownership through prefabs, and
        // TearDown clears the pointer.
        engine::PrefabLibrary::SetMain(prefabs.get());
        unlocks = 0;
        events.clear();
        // The pay points' own events; the hub sends others.
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields*, float) {
            if (id.starts_with("SafeZone")) events.push_back(id);
        });
        StartRun();
    }
    void TearDown() override {
        // The sink captures this fixture, so it is detached first. The prefab library stays in
        // place until the scene's own teardown has run.
        DesignEvents::SetSink({});
        PickupScene::TearDown();
        engine::PrefabLibrary::SetMain(nullptr);
    }

    // A fresh world on the same preference store: what a restart of the game keeps.
    void Restart() {
        // The old world is destroyed before the new one exists. Raw pointers into it, such as
        // parent, a pad or a fence, are dead afterwards, so a test has to build those again.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        engine::PhysicsSystem::Of(*rt);
        StartRun();
    }
    void StartRun() {
        BuildRobot(4, 10);
        wallet->resourcesTodropPrefabs = {{"tokenScrew", RT::screws}};
        // Turns balance changes into payment sizes: with lastMoney at 100 and a new balance of 90,
        // a step of 10 is recorded. A rise only moves the baseline, and other resources leave it
        // alone.
        wallet->OnCurrencyChange.Subscribe([this](RT type) {
            const float now = Balance(type);
            if (type == RT::money && now < lastMoney) walletSteps.push_back(static_cast<int>(lastMoney - now));
            lastMoney = type == RT::money ? now : lastMoney;
        });
        // Drops whatever the setup itself caused, so each run starts with an empty record.
        walletSteps.clear();
    }

    void SetMoney(float amount) {
        resources.Slot(RT::money)->SetCurrentAmount(amount);
        // Sets the baseline by hand, so it does not depend on the slot announcing the change. From
        // a baseline of 0, the first drop from 100 to 90 would not look like a payment.
        lastMoney = amount;
    }

    // The pad's parent, the pad and its lines, at (20, 0, 0).
    template <class T>
    T* BuildPad(const std::vector<Cost>& costs, float unlockDelay = 0, const std::function<void(T&)>& configure = {}) {
        // Kept in a member because an unlocked safe zone hides this parent, and a test checks for
        // that.
        parent = rt->CreateGameObject("PayPointParent");
        engine::GameObject* go = rt->CreateGameObjectForBuild("PayPoint", parent->transform());
        T* pad = go->AddComponent<T>();
        go->transform()->SetPosition({20, 0, 0});
        auto* volume = go->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {4, 4, 4};
        for (const Cost& c : costs) {
            RequiredResources line;
            line.type = c.type;
            line.requiredAmout = c.amount;
            line.amountText = rt->CreateGameObject("Amount", go->transform())->AddComponent<engine::Text>();
            engine::GameObject* check = rt->CreateGameObject("Check", go->transform());
            line.CheckIcon = check->AddComponent<engine::Image>();
            check->SetActive(false);
            line.pos = go->transform();
            // The line is copied into the pad, but its label and check mark still refer to the
            // same scene objects, so tests can read them through the pad.
            pad->requiredResources.push_back(line);
        }
        pad->onUnlockDelay = unlockDelay;
        // Runs before EndBuild, so indices, the fence and listeners are set by the time the object
        // is finished.
        if (configure) configure(*pad);
        go->EndBuild();
        Step();
        return pad;
    }

    AreaUnlock* BuildArea(const std::vector<Cost>& costs, float unlockDelay = 0) {
        AreaUnlock* pad = BuildPad<AreaUnlock>(costs, unlockDelay, [this](AreaUnlock& p) {
            // The two indices form the storage key, as in "Area:1-2-money-currentAmount"; the
            // tests spell those keys out, so changing a number here breaks them.
            p.areaIndex = 1;
            p.areaSubIndex = 2;
            p.OnUnlock.AddListener([this] { ++unlocks; });
        });
        Step();  // the stored amounts are read 0.01 s after the start
        return pad;
    }
    SafeZoneUnlock* BuildSafeZonePad(const std::vector<Cost>& costs, int index, float unlockDelay = 0,
                                     engine::GameObject* fence = nullptr) {
        // Capturing by reference is enough, since BuildPad calls this before it returns and does
        // not keep it.
        auto* pad = BuildPad<SafeZoneUnlock>(costs, unlockDelay, [&](SafeZoneUnlock& p) {
            p.safezoneIndex = index;
            p.Fence = fence;
        });
        Step();
        return pad;
    }

    // Enter and Leave only set a position. Calling one right after the other without a step
    // between them would leave the pad no chance to see the first move.
    void Enter() { robot->transform()->SetPosition({20, 1, 0}); }
    void Leave() { robot->transform()->SetPosition({0, 1, 0}); }
    static std::string Shown(const RequiredResources& line) { return line.amountText->text(); }

    std::unique_ptr<engine::PrefabLibrary> prefabs;
    engine::GameObject* parent = nullptr;
    std::vector<int> walletSteps;  // each money amount the wallet paid, in order
    std::vector<std::string> events;
    float lastMoney = 0;
    int unlocks = 0;
};

TEST_F(PayPoints, MoneyIsPaidFromTheCarriedStackFirstThenFromTheWalletInStepsOfTenAndOne) {
    struct Case {
        const char* name;
        int carried;
        float money;
        std::vector<int> walletSteps;
        int paid;
    };
    // Carried pieces count one each and the wallet covers the rest: 3 carried leave 22 of 25, paid
    // as 10, 10, 1, 1, while an empty stack leaves 25, paid as two tens and five ones.
    const Case cases[] = {
        {"empty stack", 0, 100, {10, 10, 1, 1, 1, 1, 1}, 25},
        {"three carried", 3, 100, {10, 10, 1, 1}, 25},
        // Steps the wallet cannot cover pay nothing but are counted: 10 and 10 fail, five 1s pass.
        {"short wallet", 0, 5, {1, 1, 1, 1, 1}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp, so tearing down first keeps the calls paired.
        // Without the fresh store, a case would read back the amount the one before it had paid.
        TearDown();
        SetUp();
        for (int i = 0; i < c.carried; ++i) Pickup(RT::money);
        // Gives the pickups time to reach the stack; the assertion below stops the test if they
        // have not, as the expected steps depend on it.
        RunFor(1.2f);
        ASSERT_EQ(Carried(), c.carried);
        SetMoney(c.money);
        AreaUnlock* pad = BuildArea({{RT::money, 25}});
        Enter();
        RunFor(0.2f);
        EXPECT_EQ(Carried(), 0) << "the stack goes first";
        RunFor(3);
        EXPECT_EQ(walletSteps, c.walletSteps);
        EXPECT_EQ(pad->requiredResources[0].currentAmount, c.paid);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(prefs().GetInt("Area:1-2-money-currentAmount", -1), c.paid);
        EXPECT_EQ(Shown(pad->requiredResources[0]), std::to_string(c.paid) + "/25");
        EXPECT_EQ(pad->requiredResources[0].CheckIcon->gameObject()->activeSelf(), c.paid == 25);
        EXPECT_EQ(pad->isFull, c.paid == 25);
        EXPECT_EQ(unlocks, c.paid == 25 ? 1 : 0);
    }
}

TEST_F(PayPoints, ScrewsFlyAsOneScrewTokensAndCountOnlyWhenTheyLand) {
    resources.Slot(RT::screws)->SetCurrentAmount(20);
    AreaUnlock* pad = BuildArea({{RT::screws, 5}});
    Enter();
    RunFor(0.25f);  // three paid, none landed
    // The wallet is charged when a token leaves, 20 - 3 = 17, while the line's amount waits for
    // the landing. InFlight accounts for the three in between.
    EXPECT_FLOAT_EQ(Balance(RT::screws), 17);
    EXPECT_EQ(pad->requiredResources[0].currentAmount, 0);
    EXPECT_EQ(pad->InFlight(RT::screws), 3);
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(Balance(RT::screws), 15);
    EXPECT_EQ(pad->requiredResources[0].currentAmount, 5);
    EXPECT_EQ(pad->InFlight(RT::screws), 0);
    // Five created means that no token was back for reuse when the fifth left; five waiting means
    // that each has returned to the pool.
    EXPECT_EQ(Pool::Current().Created(Pool::Current().Resolve("tokenScrew")), 5);
    EXPECT_EQ(Pool::Current().Waiting(Pool::Current().Resolve("tokenScrew")), 5);
    EXPECT_EQ(unlocks, 1);
}

// Leaving while tokens fly and coming back at once: the flying screws count as paid, so the line is
// charged exactly its cost (it used to be charged again and capped, the excess lost).
TEST_F(PayPoints, ReenteringWhileTokensFlyChargesOnlyWhatIsStillOwed) {
    resources.Slot(RT::screws)->SetCurrentAmount(20);
    SetMoney(100);
    AreaUnlock* pad = BuildArea({{RT::screws, 5}});
    Enter();
    RunFor(0.25f);
    Leave();
    // Steps outside the pad so that the exit is noticed. Three screws are already charged, so the
    // second visit may take only 5 - 3 = 2 more, leaving 20 - 5 = 15.
    Step(2);
    Enter();
    RunFor(2);
    EXPECT_FLOAT_EQ(Balance(RT::screws), 15);
    EXPECT_EQ(pad->requiredResources[0].currentAmount, 5);
    EXPECT_EQ(prefs().GetInt("Area:1-2-screws-currentAmount"), 5);
    EXPECT_EQ(unlocks, 1);
}

// Progress is stored per line under its key and read back by the pad of the next run, which then asks
// only for the rest.
TEST_F(PayPoints, ProgressIsKeptPerCostLineAcrossARestart) {
    struct Case {
        const char* name;
        bool safeZone;
        const char* moneyKey;
        const char* screwsKey;
    };
    const Case cases[] = {
        {"sub-area", false, "Area:1-2-money-currentAmount", "Area:1-2-screws-currentAmount"},
        {"safe zone", true, "SafeZone:3-money-currentAmount", "SafeZone:3-screws-currentAmount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::vector<Cost> costs = {{RT::money, 50}, {RT::screws, 8}};
        // The return type is spelled out because the branches return pointers to different
        // classes, which a lambda cannot deduce.
        auto build = [&]() -> PayPoint* {
            if (!c.safeZone) return BuildArea(costs);
            return BuildSafeZonePad(costs, 3);
        };
        // Both balances are too small on purpose, so each line stops part way. 50 splits into tens
        // with no ones, so 12 pays a single 10 and the other 2 stay in the wallet.
        SetMoney(12);
        resources.Slot(RT::screws)->SetCurrentAmount(3);
        build();
        Enter();
        RunFor(3);  // one step of 10 (the next four of 10 are short) and three screws
        Leave();
        // Longer than the half second flight, so screws still in the air land and are stored
        // before the keys are read.
        RunFor(1);
        EXPECT_EQ(prefs().GetInt(c.moneyKey, -1), 10);
        EXPECT_EQ(prefs().GetInt(c.screwsKey, -1), 3);

        Restart();
        SetMoney(100);
        resources.Slot(RT::screws)->SetCurrentAmount(100);
        PayPoint* again = build();
        // Read before the robot enters, so these labels can come only from the stored progress.
        EXPECT_EQ(Shown(again->requiredResources[0]), "10/50");
        EXPECT_EQ(Shown(again->requiredResources[1]), "3/8");
        Enter();
        RunFor(6);
        // Only the rest is charged: 50 - 10 = 40 money and 8 - 3 = 5 screws.
        EXPECT_FLOAT_EQ(Balance(RT::money), 100 - 40);
        EXPECT_FLOAT_EQ(Balance(RT::screws), 100 - 5);
        EXPECT_EQ(prefs().GetInt(c.moneyKey), 50);
        EXPECT_EQ(prefs().GetInt(c.screwsKey), 8);
        EXPECT_TRUE(again->isFull);
    }
}

// Every completion check of a full pad finds it full; the unlock still runs once.
TEST_F(PayPoints, TheUnlockRunsOnceHoweverOftenAFullPadIsChecked) {
    SetMoney(100);
    AreaUnlock* pad = BuildArea({{RT::money, 5}});
    Enter();
    RunFor(1);
    ASSERT_TRUE(pad->isFull);
    for (int i = 0; i < 3; ++i) {
        // Offers one more unit to a line that already stands at 5 of 5; the amount must stay 5 at
        // the end.
        pad->UpdateText(RT::money, 1);
        pad->checkff(RT::money);
        pad->RefreshData();
    }
    // Leaves time for an unlock started by the repeated checks to run and be counted.
    RunFor(1);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(pad->requiredResources[0].currentAmount, 5);
}

TEST_F(PayPoints, TheUnlockWaitsItsDelayOnBothKindsOfPad) {
    struct Case {
        bool safeZone;
        float delay;
    };
    for (const Case c : {Case{false, 0}, Case{false, 1.5f}, Case{true, 0}, Case{true, 1.5f}}) {
        SCOPED_TRACE(std::string(c.safeZone ? "safe zone " : "sub-area ") + std::to_string(c.delay));
        TearDown();
        SetUp();
        SetMoney(100);
        bool opened = false;
        if (c.safeZone) {
            SafeZoneUnlock* pad = BuildSafeZonePad({{RT::money, 1}}, 4, c.delay);
            // Fills the one-unit line by direct calls instead of a visit, so the delay starts at a
            // known moment.
            pad->UpdateText(RT::money, 1);
            pad->checkff(RT::money);
        } else {
            AreaUnlock* pad = BuildArea({{RT::money, 1}}, c.delay);
            pad->OnUnlock.AddListener([&] { opened = true; });
            pad->UpdateText(RT::money, 1);
            pad->checkff(RT::money);
        }
        // An area reports through its listener; for a safe zone the stored key is the sign that it
        // opened.
        auto isOpen = [&] { return c.safeZone ? prefs().HasKey("SafeZoneUnlocked4") : opened; };
        if (c.delay > 0) {
            // With a delay of 1.5 s the pad is still closed at 1.4 s and must be open at 1.6 s;
            // without a delay only the 0.2 s below is run.
            RunFor(c.delay - 0.1f);
            EXPECT_FALSE(isOpen());
        }
        RunFor(0.2f);
        EXPECT_TRUE(isOpen());
    }
}

// A safe zone opened in an earlier run has full lines, so every start finds its pad full again: that
// replay keeps it open and does nothing else.
TEST_F(PayPoints, ASafeZoneOpensOnceAndItsReplayAtTheNextStartIsQuiet) {
    SetMoney(100);
    engine::GameObject* fence = rt->CreateGameObject("Fence");
    fence->transform()->SetLocalPosition({0, 2, 0});
    // Captures the fence variable by reference, so the second call, after the restart, uses the
    // fence created in the new world.
    auto build = [&] { return BuildSafeZonePad({{RT::money, 3}}, 2, 0, fence); };
    build();
    engine::GameObject* rating = rt->CreateGameObject("RatingPopup", rt->CreateGameObject("RatingCanvas")->transform());
    rating->SetActive(false);
    rt->CreateGameObject("Hub")->AddComponent<UIManager>()->RatingPopup = rating;
    // Clears completions counted earlier, so the 1 expected below belongs to this pad. It is not
    // reset after the restart, where an unchanged 1 shows that the replay added nothing.
    ProgressStats::Current().Reset();
    Enter();
    RunFor(0.5f);
    EXPECT_EQ(events, std::vector<std::string>{"SafeZoneUnlocked:2"});
    EXPECT_EQ(ProgressStats::Current().payPointsCompleted(), 1);
    EXPECT_EQ(HapticCount(HapticTypes::MediumImpact), 1);
    EXPECT_EQ(prefs().GetInt("SafeZoneUnlocked2"), 1);
    EXPECT_LT(fence->transform()->localPosition().y, 2);  // sinking
    RunFor(1);
    EXPECT_NEAR(fence->transform()->localPosition().y, 2 - SafeZoneUnlock::fenceDrop, 1e-3f);
    EXPECT_FALSE(fence->activeSelf());
    EXPECT_FALSE(parent->activeSelf());
    EXPECT_TRUE(rating->activeInHierarchy()) << "a safe zone past the first asks for a rating";
    EXPECT_EQ(prefs().GetInt("SafeZoneRating2"), 1);

    Restart();
    fence = rt->CreateGameObject("Fence");
    fence->transform()->SetLocalPosition({0, 2, 0});
    events.clear();
    // Recorded haptics outlive the world, so they are cleared along with the events; otherwise the
    // first unlock's impact would still be counted.
    HapticManager::ClearRecorded();
    // The robot never enters in this run: the pad becomes full from its stored amounts alone.
    SafeZoneUnlock* pad = build();
    RunFor(1.5f);
    EXPECT_TRUE(pad->isFull);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ProgressStats::Current().payPointsCompleted(), 1) << "the replay completes nothing";
    EXPECT_EQ(HapticCount(HapticTypes::MediumImpact), 0);
    EXPECT_FLOAT_EQ(fence->transform()->localPosition().y, 2) << "hidden where it stood, not sunk again";
    EXPECT_FALSE(fence->activeSelf());
    EXPECT_FALSE(parent->activeSelf());
}

// The safe zone behind the pad takes its number from it and knows whether it is open.
TEST_F(PayPoints, ASafeZoneReadsItsNumberAndLockFromItsPad) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "locked");
        TearDown();
        SetUp();
        // Written before the pad and the zone are built, as an earlier run would have left it, so
        // both can find it when they start.
        if (open) prefs().SetInt("SafeZoneUnlocked5", 1);
        SafeZoneUnlock* pad = BuildSafeZonePad({{RT::money, 3}}, 5);
        engine::GameObject* go = nullptr;
        SafeZone* zone = Build<SafeZone>("SafeZone", &go);
        // The link is set before EndBuild and the pad is already complete, so the zone can take
        // its number, 5, from it at the start.
        zone->safeZoneUnlock = pad;
        go->EndBuild();
        Step();
        EXPECT_EQ(zone->safeZoneIndex, 5);
        EXPECT_EQ(zone->safeZoneUnlocked, open);
    }
}

}  // namespace
}  // namespace world_test
