/*
 * Drives a runtime frame by frame and checks what scripts, transforms, events and layers do under
 * it. Small behaviours append a line to a shared journal from their callbacks, and many tests
 * compare that journal with the exact order expected after one or more steps. The fixture gives
 * each test its own runtime and an empty journal. Other tests look at handles, change stamps,
 * captured logs or a frame profile instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Shared at namespace scope because the behaviours are created by the runtime and have no link to
// the fixture. Entries from one test would spoil the next one's exact comparison, so SetUp clears
// it.
std::vector<std::string> journal;

// The tag is read at each call, so renaming a recorder after AddComponent changes only later
// entries: Awake and OnEnable have already been written under "r".
struct Recorder : MonoBehaviour {
    std::string tag_ = "r";
    int fields = 0;
    void Awake() override { journal.push_back(tag_ + ":Awake"); }
    void OnEnable() override { journal.push_back(tag_ + ":OnEnable"); }
    // Writes the value as it stands when Start runs, which shows whether the creator's assignments
    // came first.
    void Start() override { journal.push_back(tag_ + ":Start(" + std::to_string(fields) + ")"); }
    void FixedUpdate() override { journal.push_back(tag_ + ":Fixed"); }
    void Update() override { journal.push_back(tag_ + ":Update"); }
    void LateUpdate() override { journal.push_back(tag_ + ":Late"); }
    void OnDisable() override { journal.push_back(tag_ + ":OnDisable"); }
    void OnDestroy() override { journal.push_back(tag_ + ":OnDestroy"); }
};

// Has a frame callback only; it takes its own object away in its second one.
struct SelfDestroyer : MonoBehaviour {
    int updates = 0;
    void Update() override {
        // The object goes away while its own Update is still on the stack, so nothing here may
        // touch a member after this call.
        if (++updates == 2) runtime().DestroyImmediate(gameObject());
    }
};

// The exception leaves the callback and lands in the runtime's step; its text is what the test
// searches the log for.
struct Thrower : MonoBehaviour {
    void Update() override { throw std::runtime_error("boom"); }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // A new one for each test, since the test framework builds a fresh fixture every time; no
    // objects or clock values carry over.
    Runtime rt;
};

TEST_F(CoreTest, CreationRunsAwakeAndEnableAtOnceAndStartBeforeFirstFixedStep) {
    GameObject* go = rt.CreateGameObject("a");
    auto* r = go->AddComponent<Recorder>();
    r->fields = 7;  // set by the creator after creation: Start must see it
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    // A frame of 0.02 holds exactly one fixed step, so each frame callback appears once, with
    // Start ahead of them all.
    rt.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start(7)", "r:Fixed", "r:Update",
                                                 "r:Late"}));
}

TEST_F(CoreTest, ObjectDeactivatedBeforeStartStartsOnLaterActivation) {
    GameObject* go = rt.CreateGameObject("a");
    go->AddComponent<Recorder>();
    // Switching off before the first step leaves Start pending. Reactivation then brings OnEnable
    // and the late Start but no second Awake, as Awake already ran on creation.
    go->SetActive(false);
    rt.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    journal.clear();
    go->SetActive(true);
    rt.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:OnEnable", "r:Start(0)", "r:Fixed", "r:Update", "r:Late"}));
}

TEST_F(CoreTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* parent = rt.CreateGameObject("p");
    parent->SetActive(false);
    GameObject* child = rt.CreateGameObject("c", parent->transform());
    // The child itself was never switched off; the inactive parent alone holds back its Awake and
    // OnEnable, and activating the parent releases both at once, without a step.
    child->AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST_F(CoreTest, DestroyIsDeferredToEndOfFrameAndHandlesTurnAbsent) {
    GameObject* go = rt.CreateGameObject("a");
    Handle<Recorder> h(go->AddComponent<Recorder>());
    Handle<GameObject> hg(go);
    rt.Step(0.02f);
    journal.clear();
    Destroy(go);
    EXPECT_TRUE(hg);  // still there for the rest of the frame
    // The marked object still gets its full set of callbacks in this frame; OnDisable and
    // OnDestroy follow after LateUpdate, and only then do the handles test false.
    rt.Step(0.02f);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(h);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Fixed", "r:Update", "r:Late", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(CoreTest, DestroyAfterDelayAndChildrenGoWithParent) {
    GameObject* parent = rt.CreateGameObject("p");
    GameObject* child = rt.CreateGameObject("c", parent->transform());
    Handle<GameObject> hc(child);
    rt.Destroy(parent, 0.1f);
    // Four frames add up to 0.08, short of the 0.1 delay; the fifth reaches it and takes the child
    // along with the parent.
    rt.Run(4, 0.02f);
    EXPECT_TRUE(hc);
    rt.Step(0.02f);
    EXPECT_FALSE(hc);
    EXPECT_EQ(rt.Objects().size(), 0u);
}

TEST_F(CoreTest, ExceptionInCallbackIsLoggedAndOthersRun) {
    LogCapture log;
    rt.CreateGameObject("bad")->AddComponent<Thrower>();
    // Created after the throwing object, so its Update would be lost if the exception ended the
    // pass.
    rt.CreateGameObject("good")->AddComponent<Recorder>();
    rt.Step(0.02f);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "r:Update"), journal.end());
}

TEST_F(CoreTest, FixedStepsFollowAccumulatedTime) {
    GameObject* go = rt.CreateGameObject("a");
    go->AddComponent<Recorder>();
    struct Case {
        float dt;
        int frames;
        int fixed;
    };
    // With a fixed step of 0.02, ten frames of 0.01 give 5 steps and four of 0.05 give 10. The 1.0
    // frame is first capped to a third of a second, which holds 16 whole steps rather than 50.
    for (Case c : {Case{0.02f, 50, 50}, Case{0.01f, 10, 5}, Case{0.05f, 4, 10}, Case{1.0f, 1, 16}}) {
        journal.clear();
        // Time left over from the previous case would otherwise count towards this one and could
        // add a step.
        rt.time().fixedAccumulator = 0;
        rt.Run(c.frames, c.dt);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:Fixed"), c.fixed) << "dt " << c.dt;
    }
}

TEST_F(CoreTest, DeltaTimeIsCappedAndScaled) {
    rt.Step(1.0f);
    EXPECT_FLOAT_EQ(rt.time().deltaTime, 1.0f / 3.0f);
    // The scale applies to deltaTime only: 0.02 * 0.5 gives 0.01, while the unscaled value stays
    // 0.02.
    rt.time().timeScale = 0.5f;
    rt.Step(0.02f);
    EXPECT_FLOAT_EQ(rt.time().deltaTime, 0.01f);
    EXPECT_FLOAT_EQ(rt.time().unscaledDeltaTime, 0.02f);
}

// Stands in for the physics server: records when its fixed step runs.
struct StepRecorder : System {
    // Writing to the same journal as the behaviours lets the test compare the order of the two.
    void OnFixedStep(float) override { journal.push_back("physics"); }
};

TEST_F(CoreTest, ObjectMadeInFixedUpdateStartsBeforeThePhysicsStep) {
    rt.AddSystem(std::make_unique<StepRecorder>());
    struct Spawner : MonoBehaviour {
        bool done = false;
        void FixedUpdate() override {
            // exchange returns the old flag while setting it, so only the first fixed step spawns
            // an object.
            if (std::exchange(done, true)) return;
            auto* r = gameObject()->runtime().CreateGameObject("shot")->AddComponent<Recorder>();
            r->tag_ = "shot";
            r->fields = 3;
        }
    };
    rt.CreateGameObject("s")->AddComponent<Spawner>();
    rt.Step(0.02f);
    // There is no "shot:Fixed": the new object misses the fixed pass that created it, yet its
    // Start still comes before the physics entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable", "shot:Start(3)", "physics",
                                                 "shot:Update", "shot:Late"}));
}

TEST_F(CoreTest, EventsKeepOrderIsolateExceptionsAndDropDeadSubscribers) {
    LogCapture log;
    Event<int> ev;
    std::vector<int> seen;
    ev.Subscribe([&](int v) { seen.push_back(v); });
    // Placed between two working subscribers so that the 10 and 100 in the result prove the later
    // ones still ran.
    ev.Subscribe([&](int) { throw std::runtime_error("sub failed"); });
    const auto id = ev.Subscribe([&](int v) { seen.push_back(v * 10); });
    struct Listener : MonoBehaviour {
        std::vector<int>* out = nullptr;
        void On(int v) { out->push_back(v * 100); }
    };
    GameObject* go = rt.CreateGameObject("l");
    auto* l = go->AddComponent<Listener>();
    l->out = &seen;
    ev.Subscribe(l, &Listener::On);
    ev.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 100}));
    EXPECT_TRUE(log.Contains("sub failed"));
    ev.Unsubscribe(id);
    // A member subscription is removed by naming the same object and method, so no id has to be
    // kept for it.
    ev.Unsubscribe(l, &Listener::On);
    seen.clear();
    ev.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{2}));
    ev.Subscribe(l, &Listener::On);
    Destroy(go);
    // Destroy only marks the object; this step carries it out. The listener is left subscribed on
    // purpose, so the event itself must notice that it is gone.
    rt.Step(0.02f);
    seen.clear();
    ev.Invoke(3);  // the destroyed listener is skipped, not called
    EXPECT_EQ(seen, (std::vector<int>{3}));
}

TEST_F(CoreTest, TransformHierarchyKeepsWorldPoseAndFindsChildren) {
    GameObject* p = rt.CreateGameObject("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetEulerAngles({0, 90, 0});
    GameObject* c = rt.CreateGameObject("c");
    c->transform()->SetPosition({10, 0, 5});
    c->transform()->SetParent(p->transform());
    // SetParent keeps the world pose here, so the local position is derived: the world offset (0,
    // 0, 5), turned back by the parent's 90 degrees about y, becomes (-5, 0, 0).
    const Vector3 lp = c->transform()->localPosition();
    EXPECT_NEAR(lp.x, -5, 1e-4);
    EXPECT_NEAR(lp.z, 0, 1e-4);
    p->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(c->transform()->position().z, 5, 1e-4);
    GameObject* g = rt.CreateGameObject("g", c->transform());
    EXPECT_EQ(p->transform()->Find("c/g"), g->transform());
    // A path from the runtime starts with the root object's name, while one from a transform
    // starts at its children.
    EXPECT_EQ(rt.Find("p/c/g"), g);
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
    GameObject* d = rt.CreateGameObject("d", p->transform());
    d->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->transform()->GetChild(0), d->transform());
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
}


// Servers sync a transform when its stamp moves, and the world pose is cached: both must follow every
// change above a transform, whether or not anything read the chain in between.
TEST_F(CoreTest, StampAndWorldPoseFollowEveryChangeAboveWhateverWasReadBetween) {
    Transform* root = rt.CreateGameObject("root")->transform();
    Transform* mid = rt.CreateGameObject("mid", root)->transform();
    Transform* leaf = rt.CreateGameObject("leaf", mid)->transform();
    Transform* other = rt.CreateGameObject("other")->transform();
    leaf->SetLocalPosition({0, 0, 1});
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<void()> readBetween;  // then a second change; may be empty
        Vector3 leafAt;
    };
    // The steps build on each other, so their order matters. With the root at (5, 0, 0) and the
    // leaf at offset (0, 2, 1), the quarter turn takes z to x and gives (6, 2, 0). The last step
    // passes false, so the leaf keeps its local (0, 0, 1) under a parent at the origin.
    const std::vector<Step> steps = {
        {"root moved, nothing read", [&] { root->SetPosition({1, 0, 0}); }, nullptr, {1, 0, 1}},
        {"root moved twice, nothing read", [&] { root->SetPosition({2, 0, 0}); },
         [&] { root->SetPosition({3, 0, 0}); }, {3, 0, 1}},
        {"root moved after only it was read", [&] { root->SetPosition({4, 0, 0}); },
         [&] { (void)root->position(); root->SetPosition({5, 0, 0}); }, {5, 0, 1}},
        {"mid moved after the leaf was read", [&] { mid->SetLocalPosition({0, 2, 0}); }, nullptr, {5, 2, 1}},
        {"root turned", [&] { root->SetEulerAngles({0, 90, 0}); }, nullptr, {6, 2, 0}},
        {"leaf moved to a parent changed long ago", [&] { leaf->SetParent(other, false); }, nullptr, {0, 0, 1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const uint64_t before = leaf->changeStamp();
        (void)leaf->position();
        s.change();
        // Reading the stamp here is part of the test: a second change must move it again even
        // though the first has already been seen.
        const uint64_t between = leaf->changeStamp();
        EXPECT_NE(between, before);
        if (s.readBetween) {
            s.readBetween();
            EXPECT_NE(leaf->changeStamp(), between);
        }
        const uint64_t after = leaf->changeStamp();
        EXPECT_NEAR(glm::length(leaf->position() - s.leafAt), 0, 1e-4);
        EXPECT_EQ(leaf->changeStamp(), after);  // reading the pose is no change
    }
}
TEST_F(CoreTest, FrameCallbacksReachWhoHasThemAndTheProfileCountsEachCall) {
    FrameProfile profile;
    rt.SetProfile(&profile);
    GameObject* a = rt.CreateGameObject("a");
    a->AddComponent<SelfDestroyer>();
    GameObject* b = rt.CreateGameObject("b");
    b->AddComponent<Recorder>();
    GameObject* plain = rt.CreateGameObject("plain");
    plain->AddComponent<MonoBehaviour>();  // no frame callbacks of its own
    rt.Step(0.02f);
    b->SetActive(false);
    rt.Step(0.02f);
    b->SetActive(true);
    // Profiled frames are now five, and the recorder was active in all but the second, hence its 4
    // calls. The two frames after the profile is detached bring its journal count to 6.
    for (int i = 0; i < 3; ++i) rt.Step(0.02f);
    rt.SetProfile(nullptr);
    GameObject* late = rt.CreateGameObject("late");  // takes itself away unprofiled
    late->AddComponent<SelfDestroyer>();
    rt.Step(0.02f);
    rt.Step(0.02f);
    EXPECT_EQ(rt.Find("late"), nullptr);
    const auto calls = [&](const std::string& stage, const std::string& type) {
        // Names are matched by substring, so the type need not be the whole entry name. The -1
        // tells a missing entry from one with zero calls.
        for (const FrameProfile::Entry& e : profile.Sorted())
            if (e.stage == stage && e.name.find(type) != std::string::npos) return e.calls;
        return -1LL;
    };
    struct Case {
        const char* stage;
        const char* type;
        long long calls;
    };
    // A behaviour that does not override a callback is still called once for it, then left out, so
    // the plain one shows a single call over five frames. The "all" entry counts once per frame.
    for (const Case& c : {Case{"Update", "Recorder", 4},         // every frame it was active
                          Case{"FixedUpdate", "Recorder", 4},
                          Case{"Update", "SelfDestroyer", 2},    // gone in its second
                          Case{"FixedUpdate", "SelfDestroyer", 1},  // learnt empty at its first call
                          Case{"Update", "MonoBehaviour", 1},
                          Case{"LateUpdate", "MonoBehaviour", 1},
                          Case{"Update", "all", 5}}) {
        SCOPED_TRACE(std::string(c.stage) + " " + c.type);
        EXPECT_EQ(calls(c.stage, c.type), c.calls);
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:Update"), 6);  // the unprofiled frames too
}

struct Numbered : MonoBehaviour {
    int index = 0;
    std::vector<int>* ran = nullptr;
    std::function<void()> then;
    void Update() override {
        ran->push_back(index);
        // Emptied before it is called, so the action runs once and not again in later frames. It
        // comes after the push, so this behaviour is already on record when it fires.
        if (auto f = std::exchange(then, nullptr)) f();
    }
};

// Behaviours put aside (object off, behaviour off, parent off) run again in their place in the order
// whichever way they come back, hundreds of slots apart; one woken during a pass runs in it when its
// turn is still to come.
TEST_F(CoreTest, BehavioursPutAsideRunAgainInTheirPlaceWhicheverWayTheyComeBack) {
    std::vector<int> ran;
    GameObject* parent = rt.CreateGameObject("parent");
    std::vector<Numbered*> n;
    for (int i = 0; i < 200; ++i) {
        // The last ten, 190 to 199, hang under one parent so that a single SetActive puts them all
        // aside. The index equals creation order, which is the order the updates are expected in.
        auto* b = rt.CreateGameObject("n", i >= 190 ? parent->transform() : nullptr)->AddComponent<Numbered>();
        b->index = i;
        b->ran = &ran;
        n.push_back(b);
    }
    const auto frame = [&] {
        ran.clear();
        rt.Step(0.02f);
        return ran;
    };
    const auto allBut = [](std::initializer_list<int> skipped) {
        std::vector<int> out;
        for (int i = 0; i < 200; ++i)
            if (std::find(skipped.begin(), skipped.end(), i) == skipped.end()) out.push_back(i);
        return out;
    };
    EXPECT_EQ(frame(), allBut({}));
    n[3]->gameObject()->SetActive(false);
    n[70]->SetEnabled(false);
    parent->SetActive(false);
    EXPECT_EQ(frame(), allBut({3, 70, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199}));
    // A second frame with nothing changed checks that those put aside stay out, not just that they
    // miss one pass.
    EXPECT_EQ(frame(), allBut({3, 70, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199}));
    n[3]->gameObject()->SetActive(true);
    n[70]->SetEnabled(true);
    parent->SetActive(true);
    EXPECT_EQ(frame(), allBut({}));

    for (const int i : {5, 100, 125, 150}) n[static_cast<size_t>(i)]->SetEnabled(false);
    frame();
    // Number 120 wakes the four in the middle of the pass: 125 and 150 are still ahead and run in
    // this frame, while the turns of 5 and 100 have gone by.
    n[120]->then = [&] {
        for (const int i : {5, 100, 125, 150}) n[static_cast<size_t>(i)]->SetEnabled(true);
    };
    EXPECT_EQ(frame(), allBut({5, 100}));  // those behind it in the order wait for the next frame
    EXPECT_EQ(frame(), allBut({}));
}

TEST_F(CoreTest, LayersMapNamesAndIndices) {
    LayerMask::SetLayerName(8, "Player");
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "Player");
    // A mask has one bit per layer index: "Default" is layer 0 and gives 1, "Player" is layer 8
    // and gives 256, together 257.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Player"}), 1 | (1 << 8));
}

}  // namespace
