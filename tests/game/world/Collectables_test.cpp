/*
 * Follows pickups from the touch to the wallet and out again. A touched pickup flies to the
 * robot's holder; on landing, gems are credited to their balance and vanish, while money joins the
 * wallet's stock and leaves it by banking, paying or death. The RunFor lengths are chosen to tell
 * taking, landing and crediting apart, so they belong to the rules under test. The last part
 * covers unique items, whose ownership is a key in the prefs.
 */
#include <gtest/gtest.h>

#include "game/world/ProgressStats.h"

#include <string>
#include <vector>

#include "engine/scene/media/AudioSource.h"
#include "engine/scene/media/AudioSystem.h"
#include "game/state/Prefs.h"
#include "game/state/services/AudioManager.h"
#include "tests/game/world/PickupScene.h"

namespace world_test {
namespace {

using RT = ResourceType;

class Pickups : public PickupScene {};

TEST_F(Pickups, ATouchedPickupIsTakenAfterHalfASecondAndCreditedOrStackedWhenItLands) {
    struct Case {
        RT kind;
        int amount;
        bool dead;
        int capacity;
        float gems, carried;  // afterwards
        bool gone;
    };
    const Case cases[] = {
        {RT::gems, 5, false, 10, 1, 0, true},   // one of its kind, whatever its amount
        {RT::money, 5, false, 10, 0, 1, false}, // rides on the stack instead
        {RT::gems, 1, true, 10, 0, 0, false},   // a dead robot takes nothing
        {RT::money, 1, true, 10, 0, 0, false},
        {RT::money, 1, false, 0, 0, 0, false},  // a full stack leaves money on the ground
        {RT::gems, 1, false, 0, 1, 0, true},    // ...but still takes the rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.kind)) + (c.dead ? " dead" : "") + " capacity " + std::to_string(c.capacity));
        // Starts a fresh scene for the case. The framework's own SetUp ran before and its TearDown
        // comes after, so the calls stay paired.
        TearDown();
        SetUp();
        BuildRobot(4, c.capacity);
        vitals->dead = c.dead;
        // A handle, not a pointer, because a credited pickup is destroyed and Alive must still be
        // able to ask about it.
        engine::Handle<Collectables> p = Pickup(c.kind, std::nullopt, c.amount);
        // The robot touches it from the start: not takeable during its first half second.
        RunFor(0.48f);
        ASSERT_TRUE(Alive(p));
        EXPECT_FALSE(p->isJumping);  // the spawn hop has landed
        EXPECT_EQ(Carried(), 0);
        EXPECT_EQ(p->transform()->parent(), nullptr);
        // Brings the time to 0.54 s, just past the half second.
        RunFor(0.06f);
        // Money needs room on the stack, while gems need just a living robot: with capacity 0 gems
        // are taken and money is not.
        const bool taken = !c.dead && (c.kind != RT::money || c.capacity > 0);
        EXPECT_EQ(p->transform()->parent() == holder, taken);
        // It lands half a second after it was taken.
        RunFor(0.46f);
        // At 1.00 s in total the flight that began after 0.5 s has not landed yet; 0.1 s later it
        // has.
        EXPECT_FLOAT_EQ(Balance(RT::gems), 0);
        RunFor(0.1f);
        EXPECT_FLOAT_EQ(Balance(RT::gems), c.gems);
        EXPECT_EQ(Carried(), c.carried);
        EXPECT_EQ(!Alive(p), c.gone);
    }
}

TEST_F(Pickups, StackedMoneyRidesOnItsSlotAndATallerStackThanTheSlotsRidesHiddenOnTop) {
    // Three slots but room for 100, so the coins with index 3 and 4 have no slot of their own and
    // ride hidden.
    BuildRobot(3, 100);
    std::vector<engine::Handle<Collectables>> coins;
    for (int i = 0; i < 5; ++i) coins.emplace_back(Pickup(RT::money));
    RunFor(0.6f);  // collectable; a pickup that touches on a physics step is taken in turn
    RunFor(1.0f);
    ASSERT_EQ(Carried(), 5);
    EXPECT_EQ(wallet->currentTargetIndex, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const engine::Handle<Collectables>& coin = wallet->stock[static_cast<size_t>(i)];
        ASSERT_TRUE(Alive(coin));
        EXPECT_FALSE(coin->isJumping);
        EXPECT_EQ(coin->transform()->parent(), holder);
        const engine::Vector3 slot = wallet->SlotFor(i)->position();
        EXPECT_NEAR(engine::Math::Distance(coin->transform()->position(), slot), 0, 1e-3f);
        EXPECT_FLOAT_EQ(coin->transform()->localScale().x, 0.5f);
        EXPECT_EQ(TokenShown(coin.Get()), i < 3);
    }
    // The stack follows the robot.
    robot->transform()->SetPosition({10, 1, 0});
    Step();
    EXPECT_NEAR(engine::Math::Distance(wallet->stock[0]->transform()->position(), wallet->SlotFor(0)->position()), 0, 1e-3f);
}

// Banking, paying and dying, with the stack of three carried coins.
TEST_F(Pickups, CarriedMoneyLeavesTheStackByBankingPayingOrDying) {
    struct Case {
        const char* name;
        std::function<void(ResourcesManager&, engine::Transform*)> act;
        int carriedAtOnce, carriedAfter;
        float moneyAtOnce, moneyAfter;
    };
    const Case cases[] = {
        // The newest leaves at once, the others with the next drop sounds, 0.03 s apart.
        {"bank with collect", [](ResourcesManager& w, engine::Transform* t) { w.DropToCollectInstant(t, true); }, 2, 0, 11, 13},
        {"bank without collect", [](ResourcesManager& w, engine::Transform* t) { w.DropToCollectInstant(t, false); }, 2, 0, 10, 10},
        {"die", [](ResourcesManager& w, engine::Transform* t) { w.Die(t); }, 0, 0, 10, 10},
        // Paying money while carrying takes the newest item, whatever the amount asked; the balance stays.
        {"pay money", [](ResourcesManager& w, engine::Transform* t) { w.DropToUnlock(RT::money, 10, t); }, 2, 2, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildRobot(4, 10);
        // A balance of 10 set beforehand tells the cases apart: banking with collect ends at 10 +
        // 3 = 13, the other ways at 10.
        resources.Slot(RT::money)->SetCurrentAmount(10);
        wallet->AddMeatStock(30);
        for (int i = 0; i < 3; ++i) Pickup(RT::money);
        RunFor(1.5f);
        ASSERT_EQ(Carried(), 3);
        // Copied handles, since the wallet changes its own list as items leave and the checks
        // below need the old order.
        const std::vector<engine::Handle<Collectables>> before = wallet->stock;
        engine::Transform* target = rt->CreateGameObject("Pad")->transform();
        target->SetPosition({20, 0, 0});
        c.act(*wallet, target);
        EXPECT_EQ(Carried(), c.carriedAtOnce);
        EXPECT_FLOAT_EQ(Balance(RT::money), c.moneyAtOnce);
        // The leaving items fly to the target in the air and vanish when they land.
        const engine::Handle<Collectables> flying = before.back();
        ASSERT_TRUE(Alive(flying));
        EXPECT_EQ(flying->transform()->parent(), nullptr);
        EXPECT_TRUE(TokenShown(flying.Get()));
        // When banking, the two remaining drops come after about 0.03 s and 0.06 s, so 0.1 s is
        // enough for both.
        RunFor(0.1f);
        EXPECT_EQ(Carried(), c.carriedAfter);
        EXPECT_EQ(wallet->currentTargetIndex, c.carriedAfter);
        EXPECT_FLOAT_EQ(Balance(RT::money), c.moneyAfter);
        if (std::string(c.name) == "die") {
            EXPECT_EQ(wallet->stockMeat, 0);
        }
        for (size_t i = 0; i < static_cast<size_t>(c.carriedAfter); ++i) EXPECT_EQ(wallet->stock[i], before[i]);  // the oldest stay
        RunFor(0.3f);
        EXPECT_FALSE(Alive(flying));
        for (size_t i = 0; i < static_cast<size_t>(c.carriedAfter); ++i) EXPECT_TRUE(Alive(before[i]));
    }
}

TEST_F(Pickups, ADeathWhileBankingLosesTheRestUncredited) {
    BuildRobot(4, 10);
    for (int i = 0; i < 3; ++i) Pickup(RT::money);
    RunFor(1.5f);
    // The first coin is credited inside this call. Dying right after drops the two others, and the
    // 0.2 s wait is longer than the 0.06 s their banking would have taken, so a late credit would
    // show.
    wallet->DropToCollectInstant(robot->transform(), true);
    wallet->Die(robot->transform());
    RunFor(0.2f);
    EXPECT_FLOAT_EQ(Balance(RT::money), 1);
    EXPECT_EQ(Carried(), 0);
}

// With nothing carried, paying draws on the balance: 30 - 10 leaves 20. Having 4 screws is short
// of 5 and refuses the whole payment, while a price of exactly 4 is met and leaves 0.
TEST_F(Pickups, PayingFromTheBalanceTakesTheAmountOnlyWhenItIsCovered) {
    BuildRobot(4, 10);
    engine::Transform* pad = rt->CreateGameObject("Pad")->transform();
    resources.Slot(RT::money)->SetCurrentAmount(30);
    resources.Slot(RT::screws)->SetCurrentAmount(4);
    wallet->DropToUnlock(RT::money, 10, pad);
    wallet->DropToUnlock(RT::screws, 5, pad);  // short: nothing happens
    wallet->DropToUnlock(RT::screws, 4, pad);
    EXPECT_FLOAT_EQ(Balance(RT::money), 20);
    EXPECT_FLOAT_EQ(Balance(RT::screws), 0);
}

TEST_F(Pickups, BankingCreditsOnlyLiveItemsAndPlaysAtMostFiftyDropSounds) {
    // A capacity far above 60 keeps the limit from leaving coins on the ground.
    BuildRobot(2, 1000);
    engine::AudioSystem& audio = engine::AudioSystem::Of(*rt);
    engine::GameObject* go = nullptr;
    AudioManager* sounds = Build<AudioManager>("Audio", &go);
    sounds->audioS = go->AddComponent<engine::AudioSource>();
    go->EndBuild();
    engine::AudioClip drop;
    drop.SetContentId("sfx_drop");
    wallet->dropResourcesclip = &drop;
    // A stack of 60, two of them destroyed while riding.
    for (int i = 0; i < 60; ++i) Pickup(RT::money);
    RunFor(2.0f);
    ASSERT_EQ(Carried(), 60);
    engine::Destroy(wallet->stock[5]->gameObject());
    engine::Destroy(wallet->stock[40]->gameObject());
    Step();
    // Cleared here so that taking the coins does not count towards the banking figures.
    HapticManager::ClearRecorded();
    ProgressStats::Current().Reset();
    wallet->DropToCollectInstant(robot->transform(), true);
    EXPECT_EQ(Carried(), 58 - 2);  // batches of two, one per drop sound
    RunFor(3.0f);
    EXPECT_FLOAT_EQ(Balance(RT::money), 58);
    EXPECT_EQ(ProgressStats::Current().moneyBanked(), 58) << "the run report counts what was credited";
    EXPECT_EQ(Carried(), 0);
    // The haptic goes off per coin and the sound per batch, so 58 coins give 58 impacts but 50
    // sounds.
    EXPECT_EQ(HapticCount(HapticTypes::LightImpact), 58);
    EXPECT_EQ(audio.recorder()->CountOf("sfx_drop"), 50);
}

TEST_F(Pickups, AddingOrRemovingNoPickupIsRefusedAndChangesNothing) {
    BuildRobot(4, 10);
    Pickup(RT::money);
    RunFor(1.0f);
    ASSERT_EQ(Carried(), 1);
    // Null must leave both the list and the index alone, as the two have to agree for the next
    // coin to find its place.
    wallet->AddToStock(nullptr);
    wallet->RemoveFromStock(nullptr);
    EXPECT_EQ(Carried(), 1);
    EXPECT_EQ(wallet->currentTargetIndex, 1);
}

TEST_F(Pickups, StopAndResumeSwitchTheSpinButATakenPickupStaysStill) {
    BuildRobot(4, 10);
    // 30 m away, so the robot does not touch it and the spin can be watched alone.
    Collectables* far = Pickup(RT::gems, Vector3{30, 0, 0});
    far->rotateVector = {0, 90, 0};
    RunFor(1.0f);
    const float turned = far->transform()->eulerAngles().y;
    EXPECT_GT(turned, 1);
    far->Stop();
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(far->transform()->eulerAngles().y, turned);
    far->Resume();
    RunFor(0.5f);
    EXPECT_GT(far->transform()->eulerAngles().y, turned);
    // Set by hand in place of a real pickup: once collected, Resume must not bring the spin back.
    far->collected = true;
    far->Stop();
    far->Resume();
    EXPECT_FALSE(far->isRotating);
}

// --- unique items ---

class Items : public PickupScene {
protected:
    CollectableItem* Item(ItemsManager::CollectableItemType type, Vector3 at) {
        engine::GameObject* go = nullptr;
        CollectableItem* item = Build<CollectableItem>("Item", &go);
        item->item = type;
        go->transform()->SetPosition(at);
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        // Left disabled here; an item that is not owned has it switched on once it has started,
        // which the test checks.
        trigger->SetEnabled(false);
        rt->CreateGameObject("Model", go->transform());
        go->EndBuild();
        return item;
    }
};

TEST_F(Items, AnItemIsTakenOnceAndAnOwnedOneIsGoneAtStart) {
    BuildRobot(4, 10);
    // The key is the item type's name followed by "unlocked". It has to be there before the item
    // starts, when an owned item removes itself.
    Prefs().SetInt("Skillunlocked", 1);
    engine::Handle<CollectableItem> owned = Item(ItemsManager::CollectableItemType::Skill, {30, 0, 0});
    engine::Handle<CollectableItem> pass = Item(ItemsManager::CollectableItemType::RatPass, {30, 0, 0});
    Step(2);
    EXPECT_FALSE(owned);
    ASSERT_TRUE(pass);
    EXPECT_TRUE(pass->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(Prefs().HasKey("RatPassunlocked"));
    // The owned item is gone by now, so this spot holds the pass alone. Its key is written on the
    // touch, not before.
    robot->transform()->SetPosition({30, 0, 0});
    Step(3);
    EXPECT_FALSE(pass);
    EXPECT_EQ(Prefs().GetInt("RatPassunlocked", 0), 1);
}

}  // namespace
}  // namespace world_test
