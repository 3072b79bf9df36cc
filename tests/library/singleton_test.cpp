/*
 * Exercises the per-class instance slot of MonoSingleton through small component types. Adding a
 * component to an active object fills its class's slot and runs Init, a later instance takes the
 * slot over, and destroying the holder empties it. The fixture's rt creates the objects and
 * advances the frames that drive Update.
 */
#include "library/core/MonoSingleton.h"
#include "tests/library/LibraryFixture.h"

using namespace library_test;
using TolvaneLibrary::Core::MonoSingleton;

namespace {

struct Manager : MonoSingleton<Manager> {
    int inits = 0;
    Manager* seenInInit = nullptr;
    int updates = 0;
    void Init() override {
        ++inits;
        // Reading the slot from inside Init records whether registration came first; a null here
        // would mean Init ran too early.
        seenInInit = Instance();
    }
    void Update() override { ++updates; }
};

struct OtherManager : MonoSingleton<OtherManager> {};

// Its own creation handler replaces the registration.
struct SilentManager : MonoSingleton<SilentManager> {
    void Awake() override {}
};

class SingletonTest : public LibraryTest {};

TEST_F(SingletonTest, NewestInstanceWinsAndEveryInstanceKeepsRunning) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager* first = rt.CreateGameObject("m1")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    Manager* second = rt.CreateGameObject("m2")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), second);
    EXPECT_EQ(OtherManager::Instance(), nullptr);  // one slot per class
    // The replaced instance loses only the slot: both components still get one Update per frame.
    rt.Run(3, 0.02f);
    EXPECT_EQ(first->updates, 3);
    EXPECT_EQ(second->updates, 3);
}

TEST_F(SingletonTest, InitRunsOnceAtCreationAfterRegistration) {
    Manager* m = rt.CreateGameObject("m")->AddComponent<Manager>();
    EXPECT_EQ(m->inits, 1);
    EXPECT_EQ(m->seenInInit, m);
    // Switching the object off and on must not count as a second creation, so inits stays at 1.
    m->gameObject()->SetActive(false);
    m->gameObject()->SetActive(true);
    rt.Run(2, 0.02f);
    EXPECT_EQ(m->inits, 1);
}

TEST_F(SingletonTest, ObjectCreatedInactiveRegistersAtItsFirstActivation) {
    engine::GameObject* go = rt.CreateGameObject("later");
    // The object is switched off before the component is added, which holds registration back
    // until activation.
    go->SetActive(false);
    Manager* m = go->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), nullptr);
    go->SetActive(true);
    EXPECT_EQ(Manager::Instance(), m);
}

TEST_F(SingletonTest, DestroyedInstanceReadsAsAbsentAndIsNotReplacedByAnOlderOne) {
    Manager* first = rt.CreateGameObject("m1")->AddComponent<Manager>();
    Manager* second = rt.CreateGameObject("m2")->AddComponent<Manager>();
    engine::Destroy(second->gameObject());
    // The older instance is still alive and updates in this step, yet the slot stays null.
    rt.Step(0.02f);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(first->updates, 1);
}

TEST_F(SingletonTest, OwnCreationHandlerWithoutRegistrationLeavesTheSlotEmpty) {
    rt.CreateGameObject("silent")->AddComponent<SilentManager>();
    EXPECT_EQ(SilentManager::Instance(), nullptr);
}

}  // namespace
