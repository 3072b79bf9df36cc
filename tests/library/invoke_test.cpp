/*
 * Checks the library's delayed call and its child lookup on a component with no behaviour of its
 * own. Schedule issues the call from inside a 0.25 s frame, and the callback records the frame
 * number it ran in, with -1 meaning it has not run. Tests then step more frames and compare that
 * number.
 */
#include "library/core/BehaviourExtensions.h"
#include "tests/library/LibraryFixture.h"

using namespace library_test;
using TolvaneLibrary::Core::BehaviourExtensions;
using TolvaneLibrary::Core::SceneObjectExtensions;

namespace {

struct Waiter : engine::MonoBehaviour {};

class InvokeTest : public LibraryTest {
protected:
    // The runtime belongs to the base class and already exists here, so the waiter is made before
    // SetUp and starts during its first step.
    Waiter* waiter = rt.CreateGameObject("waiter")->AddComponent<Waiter>();
    int calledFrame = -1;
    void Schedule(float time) {
        StepCalling(0.25f, [this, time] {
            BehaviourExtensions::Invoke(waiter, [this] { calledFrame = engine::Time::frameCount(); }, time);
        });
    }
};

TEST_F(InvokeTest, CallsBackAfterTheGameTimeAndAlwaysOnALaterFrame) {
    struct Case {
        float time;
        int framesLater;
    };
    // The calling frame does not count towards the delay. With 0.25 s frames, 0.6 s is reached on
    // the third later frame (0.75 s), and a delay of 0 still waits for the next one.
    for (const Case c : {Case{0, 1}, Case{0.25f, 1}, Case{0.5f, 2}, Case{0.6f, 3}}) {
        SCOPED_TRACE(c.time);
        calledFrame = -1;
        Schedule(c.time);
        const int callFrame = engine::Time::frameCount();
        EXPECT_EQ(calledFrame, -1);
        rt.Run(4, 0.25f);
        EXPECT_EQ(calledFrame, callFrame + c.framesLater);
    }
}

TEST_F(InvokeTest, DroppedWithTheComponentsObjectOrItsRoutines) {
    // The lambdas read the waiter member when run, so they act on the fresh waiter made for each
    // round.
    const std::function<void()> drops[] = {
        [this] { waiter->gameObject()->SetActive(false); },
        [this] { engine::Destroy(waiter->gameObject()); },
        [this] { waiter->StopAllCoroutines(); },
    };
    for (const auto& drop : drops) {
        calledFrame = -1;
        waiter = rt.CreateGameObject("waiter")->AddComponent<Waiter>();
        const engine::Handle<Waiter> alive(waiter);
        Schedule(0.5f);
        drop();
        rt.Run(4, 0.25f);
        // Reactivating shows that the call was dropped and not merely paused. The handle tests
        // false for the destroyed waiter, which must not be touched.
        if (alive) alive->gameObject()->SetActive(true);
        rt.Run(4, 0.25f);
        EXPECT_EQ(calledFrame, -1);
    }
}

TEST_F(InvokeTest, RunsOnTheCallingComponentNotTheTweenHost) {
    Schedule(1);
    // One second is longer than the single frame stepped, so the call is still pending and visible
    // as a routine on the waiter.
    EXPECT_EQ(waiter->routineStates.size(), 1u);
}

TEST_F(InvokeTest, GetChildGivesTheTransformAtTheIndex) {
    engine::GameObject* parent = rt.CreateGameObject("parent");
    rt.CreateGameObject("first", parent->transform());
    engine::GameObject* second = rt.CreateGameObject("second", parent->transform());
    EXPECT_EQ(SceneObjectExtensions::GetChild(parent, 1), second->transform());
}

}  // namespace
