#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Host : MonoBehaviour {
    std::vector<std::pair<std::string, int>> marks;
    void Mark(std::string what) { marks.emplace_back(std::move(what), Time::frameCount()); }

    Routine Frames() {
        Mark("start");
        co_await WaitForNextFrame{};
        Mark("next");
        co_await WaitForSeconds(0.1f);
        Mark("seconds");
        co_await WaitForFixedUpdate{};
        Mark("fixed");
        co_await WaitForEndOfFrame{};
        Mark("end");
    }
    Routine Child() {
        Mark("child");
        co_await WaitForNextFrame{};
        Mark("child done");
    }
    Routine Parent() {
        co_await Child();
        Mark("parent after child");
    }
    Routine Forever() {
        for (;;) {
            co_await WaitForNextFrame{};
            Mark("tick");
        }
    }
    Routine Throws() {
        co_await WaitForNextFrame{};
        throw std::runtime_error("routine failed");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Runtime rt;
    Host* host = rt.CreateGameObject("h")->AddComponent<Host>();
};

TEST_F(RoutineTest, RunsAtOnceThenResumesAtEachWaitKind) {
    rt.Step(0.02f);  // frame 1
    host->StartCoroutine(host->Frames());
    EXPECT_EQ(host->marks.back(), std::make_pair(std::string("start"), 1));
    rt.Step(0.02f);  // frame 2: next
    EXPECT_EQ(host->marks.back(), std::make_pair(std::string("next"), 2));
    rt.Run(4, 0.02f);  // 0.08 s later: not yet
    EXPECT_EQ(host->marks.back().first, "next");
    rt.Step(0.02f);  // frame 7: 0.1 s reached
    EXPECT_EQ(host->marks.back(), std::make_pair(std::string("seconds"), 7));
    rt.Step(0.02f);  // fixed step then end of frame of frame 8
    ASSERT_EQ(host->marks.size(), 5u);
    EXPECT_EQ(host->marks[3], std::make_pair(std::string("fixed"), 8));
    EXPECT_EQ(host->marks[4], std::make_pair(std::string("end"), 8));
}

TEST_F(RoutineTest, AwaitedChildResumesParentInSameFrame) {
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(host->marks.size(), 1u);
    rt.Step(0.02f);
    ASSERT_EQ(host->marks.size(), 3u);
    EXPECT_EQ(host->marks[1].first, "child done");
    EXPECT_EQ(host->marks[2].first, "parent after child");
}

TEST_F(RoutineTest, StopByHandleStopAllAndDeactivation) {
    RoutineHandle a = host->StartCoroutine(host->Forever());
    rt.Step(0.02f);
    EXPECT_EQ(host->marks.size(), 1u);
    host->StopCoroutine(a);
    EXPECT_FALSE(a.IsRunning());
    rt.Step(0.02f);
    EXPECT_EQ(host->marks.size(), 1u);

    host->StartCoroutine(host->Forever());
    host->StopAllCoroutines();
    rt.Step(0.02f);
    EXPECT_EQ(host->marks.size(), 1u);

    host->StartCoroutine(host->Forever());
    host->gameObject()->SetActive(false);
    host->gameObject()->SetActive(true);  // reactivation does not revive it
    rt.Run(3, 0.02f);
    EXPECT_EQ(host->marks.size(), 1u);
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(RoutineTest, CannotStartOnInactiveObjectAndExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    RoutineHandle t = host->StartCoroutine(host->Throws());
    host->StartCoroutine(host->Forever());
    rt.Run(2, 0.02f);
    EXPECT_TRUE(log.Contains("routine failed"));
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(host->marks.size(), 2u);  // the other routine kept ticking
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(host->StartCoroutine(host->Forever()));
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(RoutineTest, DestroyedOwnerDropsRoutine) {
    host->StartCoroutine(host->Forever());
    Destroy(host->gameObject());
    rt.Run(3, 0.02f);
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndRealtime) {
    bool flag = false;
    int reached = 0;
    struct H : MonoBehaviour {
        Routine R(bool* f, int* r) {
            co_await WaitUntil([f] { return *f; });
            *r = Time::frameCount();
            co_await WaitForSecondsRealtime(0.05f);
            *r = -Time::frameCount();
        }
    };
    auto* h = rt.CreateGameObject("u")->AddComponent<H>();
    h->StartCoroutine(h->R(&flag, &reached));
    rt.Run(3, 0.02f);
    EXPECT_EQ(reached, 0);
    flag = true;
    rt.Step(0.02f);
    EXPECT_EQ(reached, 4);
    rt.time().timeScale = 0;  // real time goes on
    rt.Run(3, 0.02f);
    EXPECT_EQ(reached, -7);
}

// Routines whose waits end in one frame resume in the order they were started, whatever they wait for.
TEST_F(RoutineTest, RoutinesReadyInOneFrameResumeInStartOrder) {
    struct H : MonoBehaviour {
        std::vector<std::string> log;
        bool flag = false;
        Routine Seconds(float s) {
            co_await WaitForSeconds(s);
            log.push_back("seconds " + std::to_string(s));
        }
        Routine Frame() {
            co_await WaitForNextFrame{};
            co_await WaitForNextFrame{};
            log.push_back("frame");
        }
        Routine Until() {
            co_await WaitUntil([this] { return flag; });
            log.push_back("until");
        }
    };
    auto* h = rt.CreateGameObject("o")->AddComponent<H>();
    h->StartCoroutine(h->Seconds(0.04f));
    h->StartCoroutine(h->Until());
    h->StartCoroutine(h->Frame());
    h->StartCoroutine(h->Seconds(0.03f));  // due first, started last
    rt.Step(0.02f);
    EXPECT_TRUE(h->log.empty());
    h->flag = true;
    rt.Step(0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"seconds 0.040000", "until", "frame", "seconds 0.030000"}));
}

// The scheduler reuses the state of a routine that ended: what was queued or handed out for the old
// one never reaches the routine that took its place.
TEST_F(RoutineTest, WhatBelongedToAnEndedRoutineNeverReachesTheOneInItsPlace) {
    struct H : MonoBehaviour {
        std::vector<std::string> log;
        Routine Sleep(std::string name, float s) {
            co_await WaitForSeconds(s);
            log.push_back(name);
        }
        Routine EndOfFrame() {
            co_await WaitForEndOfFrame{};
            log.push_back("awaited");
        }
        Routine After(RoutineHandle other) {
            co_await WaitForRoutine(other);
            log.push_back("after");
        }
    };
    auto* h = rt.CreateGameObject("o")->AddComponent<H>();
    const RoutineHandle stopped = h->StartCoroutine(h->Sleep("stopped", 0.04f));
    h->StopCoroutine(stopped);
    rt.Step(0.02f);
    const RoutineHandle next = h->StartCoroutine(h->Sleep("next", 0.2f));  // left a timer due at 0.04
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(stopped == next);
    h->StopCoroutine(stopped);
    rt.Run(5, 0.02f);
    EXPECT_TRUE(h->log.empty());
    EXPECT_TRUE(next.IsRunning());

    const RoutineHandle awaited = h->StartCoroutine(h->EndOfFrame());
    h->StartCoroutine(h->After(awaited));
    rt.Step(0.02f);  // awaited ends after the waiter looked; its place is free for the next start
    const RoutineHandle taker = h->StartCoroutine(h->Sleep("taker", 10.0f));
    rt.Run(3, 0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"awaited", "after"}));
    rt.Run(10, 0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"awaited", "after", "next"}));
    EXPECT_TRUE(taker.IsRunning());
}

struct Invokee : MonoBehaviour {
    std::vector<int>& calls;
    explicit Invokee(std::vector<int>& out) : calls(out) {
        ExposeMethod("Ping", [this] { calls.push_back(Time::frameCount()); });
    }
};

// A method that exposes a new one under its own name keeps running with what it holds; later calls
// reach the new one.
TEST(InvokeTest, AMethodReplacingItselfFinishesItsOwnBody) {
    struct Swapper : MonoBehaviour {
        std::vector<std::string> log;
        Swapper() {
            const std::string mine = "the first body, long enough for the heap";
            ExposeMethod("Run", [this, mine] {
                ExposeMethod("Run", [this] { log.push_back("second"); });
                log.push_back(mine);
            });
        }
    };
    Runtime rt;
    auto* s = rt.CreateGameObject("s")->AddComponent<Swapper>();
    s->Invoke("Run", 0);
    rt.Step(0.02f);
    EXPECT_TRUE(s->CallMethod("Run"));
    EXPECT_EQ(s->log, (std::vector<std::string>{"the first body, long enough for the heap", "second"}));
}

TEST(InvokeTest, DelayedCallsByNameRunWhileInactiveAndDieWithComponent) {
    Runtime rt;
    std::vector<int> calls;
    auto* c = rt.CreateGameObject("i")->AddComponent<Invokee>(calls);
    c->Invoke("Ping", 0.1f);
    c->Invoke("Ping", 0.1f);  // a later call never cancels an earlier one
    EXPECT_TRUE(c->IsInvoking("Ping"));
    c->gameObject()->SetActive(false);
    rt.Run(5, 0.02f);
    EXPECT_EQ(calls, (std::vector<int>{5, 5}));
    EXPECT_FALSE(c->IsInvoking());

    c->InvokeRepeating("Ping", 0.0f, 0.04f);
    rt.Run(4, 0.02f);
    // Due from time 0.1 every 0.04 s: frames at 0.12, 0.14 and 0.18.
    EXPECT_EQ(calls, (std::vector<int>{5, 5, 6, 7, 9}));
    c->CancelInvoke("Ping");
    rt.Run(4, 0.02f);
    EXPECT_EQ(calls.size(), 5u);

    LogCapture log;
    c->Invoke("Missing", 0);
    EXPECT_TRUE(log.Contains("Missing"));
    c->Invoke("Ping", 0.04f);
    Destroy(c);
    rt.Run(5, 0.02f);
    EXPECT_EQ(calls.size(), 5u) << "destroyed before its call";
}

// Calls that fall due in one frame run by due time, then in the order they were made, whatever the
// order of making; what a call starts or stops takes effect as it would between frames.
TEST(InvokeTest, DueCallsRunInTimeThenMakingOrderAndCallbacksMayScheduleAndCancel) {
    Runtime rt;
    struct Caller : MonoBehaviour {
        std::vector<std::string> log;
        Caller() {
            ExposeMethod("Late", [this] { log.push_back("late"); });
            ExposeMethod("Early", [this] { log.push_back("early"); });
            ExposeMethod("Second", [this] { log.push_back("second"); });
            ExposeMethod("Victim", [this] { log.push_back("victim"); });
            ExposeMethod("Killer", [this] {
                log.push_back("killer " + std::to_string(IsInvoking("Killer")));
                CancelInvoke("Victim");
                Invoke("Early", 0);  // made now: next frame
            });
            ExposeMethod("Tick", [this] {
                log.push_back("tick " + std::to_string(IsInvoking("Tick")));
                if (++ticks == 3) CancelInvoke("Tick");
            });
        }
        int ticks = 0;
    };
    auto* c = rt.CreateGameObject("c")->AddComponent<Caller>();
    c->Invoke("Late", 0.05f);
    c->Invoke("Early", 0.01f);
    c->Invoke("Second", 0.01f);
    c->Invoke("Killer", 0.02f);
    c->Invoke("Victim", 0.03f);
    rt.Step(0.1f);
    EXPECT_EQ(c->log, (std::vector<std::string>{"early", "second", "killer 0", "late"}));
    c->log.clear();
    c->InvokeRepeating("Tick", 0, 0.01f);  // faster than the frames: once a frame
    rt.Run(5, 0.1f);
    EXPECT_EQ(c->log, (std::vector<std::string>{"early", "tick 1", "tick 1", "tick 1"}));
    EXPECT_FALSE(c->IsInvoking());
}

TEST(InvokeTest, CallsOfDestroyedOwnersNeverRunAndLeaveNothingQueued) {
    Runtime rt;
    std::vector<int> calls;
    for (int round = 0; round < 3; ++round) {
        std::vector<Invokee*> owners;
        for (int i = 0; i < 50; ++i) {
            auto* c = rt.CreateGameObject("i")->AddComponent<Invokee>(calls);
            c->Invoke("Ping", 0.05f);
            c->InvokeRepeating("Ping", 0.05f, 0.05f, [&calls] { calls.push_back(-1); });
            owners.push_back(c);
        }
        for (Invokee* c : owners) Destroy(c->gameObject());
        rt.Run(5, 0.02f);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(rt.invoker().Count(), 0u);
}


// Five fixed steps per frame of 0.1 s: the first runs at fixed time 0.02 while frame time is already 0.1.
TEST(FixedStepTimingTest, WaitsAndDelayedCallsStartedInFixedUpdateCountFromFixedTime) {
    Runtime rt;
    struct Starter : MonoBehaviour {
        std::vector<std::string> marks;
        bool done = false;
        Starter() {
            ExposeMethod("Ping", [this] { marks.push_back("invoke " + std::to_string(Time::frameCount())); });
        }
        Routine Wait() {
            co_await WaitForSeconds(0.15f);
            marks.push_back("wait " + std::to_string(Time::frameCount()));
        }
        void FixedUpdate() override {
            if (std::exchange(done, true)) return;
            StartCoroutine(Wait());
            Invoke("Ping", 0.15f);
            Invoke("Ping", 0.05f);  // due at 0.07: this very frame
        }
    };
    auto* s = rt.CreateGameObject("s")->AddComponent<Starter>();
    rt.Run(3, 0.1f);
    // Due at 0.17, reached by frame 2 (time 0.2); counted from the frame time they would wait for frame 3.
    EXPECT_EQ(s->marks, (std::vector<std::string>{"invoke 1", "invoke 2", "wait 2"}));
}

}  // namespace
