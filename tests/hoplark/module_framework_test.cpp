/*
 * Builds small trees of fake modules and checks how the module base starts them, times them out
 * and passes results from child to parent. Root, ChildA, ChildB and Grandchild are one template
 * whose static fields hold the parent link and the planned answer, so a test sets those before the
 * frame that starts the modules. Control runs downwards through the parent's Initialization event
 * and back up through InitializationComplete. The fixture swaps in a bare runtime without the SDK
 * root, so a module under test exists because the test made it.
 */
#include <stdexcept>

#include "SdkFixture.h"
#include "hoplark/HLModuleInitializer.h"

namespace hoplark::test {
namespace {

using engine::LogCapture;

// Settings of the test modules, made in code rather than read from content.
template <int N>
class FakeSettings : public HLModuleSettingsAbstract<FakeSettings<N>> {
public:
    static constexpr const char* ClassName = "FakeSettings";
    // Builds the settings from N, so the fakes differ in id, name and version although they share
    // one class name.
    std::unique_ptr<FakeSettings> LoadResources() const {
        auto s = std::make_unique<FakeSettings>();
        s->moduleInfo.Id = "fake." + std::to_string(N);
        s->moduleInfo.Name = "Fake" + std::to_string(N);
        s->moduleInfo.Version = "0." + std::to_string(N);
        return s;
    }
    template <class V>
    void Reflect(V& v) {
        // The base depends on the template parameter, so its members are found only through
        // this->.
        this->ReflectBase(v);
    }
};

// Never leaves the module in progress until the watcher gives up or the test calls Succeed. Throw
// raises an exception from InitializeModule, and the module then reports false.
enum class Answer { Success, Failure, Never, Throw };

// A module whose own work answers as the test says; it starts on its parent's Initialization,
// or on its start step when it has no parent.
template <int N>
class Fake : public HLModuleAbstract<Fake<N>, HLModuleCallbacks, FakeSettings<N>> {
public:
    static constexpr const char* ClassName = "Fake";
    // These statics belong to one instantiation, so ChildA and ChildB are set apart from each
    // other. They outlive a test, which is why the fixture's SetUp assigns them again.
    static inline std::function<HLModuleBase*()> parent;
    static inline Answer answer = Answer::Success;
    static inline bool throwInAwake = false;

    HLModule* Parent() const override { return parent ? parent() : nullptr; }
    std::string EventName() const override { return " Fake" + std::to_string(N) + " "; }
    std::string RemoteConfigKey() const override { return "Fake" + std::to_string(N); }

    // Reports success directly, without going through Initialize, so a test can play a late
    // answer, even one after the time-out.
    void Succeed() { this->InitializationComplete(true); }

protected:
    void InitializeCallbacks() override {
        // The subscription sits in the parent's callbacks and can outlive this module. The handle
        // turns false once the module is destroyed, so the event then does nothing instead of
        // calling through a dangling pointer.
        if (HLModuleBase* p = parent ? parent() : nullptr)
            p->BaseCallbacks().Initialization.Subscribe([h = engine::Handle<HLModuleBase>(this)] { if (h) h->Initialize(); });
    }
    void OnModuleAwake() override {
        if (throwInAwake) throw std::runtime_error("awake broke");
    }
    void OnModuleStart() override {
        // A module with a parent must not start here, because the parent's Initialization event
        // starts it. Doing both would initialize it twice.
        if (!parent) this->Initialize();
    }
    void InitializeModule() override {
        switch (answer) {
            case Answer::Success: this->InitializationComplete(true); break;
            case Answer::Failure: this->InitializationComplete(false); break;
            case Answer::Never: break;
            case Answer::Throw: throw std::runtime_error("init broke");
        }
    }
};

using Root = Fake<0>;
using ChildA = Fake<1>;
using ChildB = Fake<2>;
using Grandchild = Fake<3>;

class ModuleFrameworkTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // Replaces the runtime left by the base set-up, so the modules below are created in an
        // empty one.
        rt = std::make_unique<engine::Runtime>();
        Root::parent = nullptr;
        ChildA::parent = [] { return Root::Instance(); };
        ChildB::parent = [] { return Root::Instance(); };
        // Gives the chain Root > ChildA > Grandchild, with ChildB beside ChildA. A test that wants
        // a module to stand alone sets its parent back to null before making it.
        Grandchild::parent = [] { return ChildA::Instance(); };
        Root::answer = ChildA::answer = ChildB::answer = Grandchild::answer = Answer::Success;
        Root::throwInAwake = ChildA::throwInAwake = false;
        // The remote values live in the SDK's remote-configuration manager.
        HLRemoteConfigManager::Instance();
    }
    template <class T>
    T* Make(const char* name, engine::GameObject* parent = nullptr) {
        return rt->CreateGameObject(name, parent ? parent->transform() : nullptr)->template AddComponent<T>();
    }
};

TEST_F(ModuleFrameworkTest, LeafThatAnswersAtOnceCompletesInTheSameFrame) {
    Root* root = Make<Root>("root");
    ChildA* a = Make<ChildA>("a", root->gameObject());
    std::vector<bool> reports;
    root->Callbacks().OnInitialized.Subscribe([&](bool ok) { reports.push_back(ok); });
    Step();
    // A single step is enough for the whole round: the root raises Initialization, the child
    // answers inside that call, and the root completes with it.
    EXPECT_EQ(a->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_FALSE(a->IsWatcherRunning());
    EXPECT_EQ(root->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(root->SubModules().size(), 1u);
    EXPECT_FLOAT_EQ(root->TotalSubModules(), 1.f);
}

TEST_F(ModuleFrameworkTest, TheWatcherGivesUpOnTheTwentySeventhCheck) {
    EXPECT_EQ(HLModuleBase::ChecksUntilTimeout(5.f), 27);
    ChildA::parent = nullptr;
    ChildA::answer = Answer::Never;
    ChildA* a = Make<ChildA>("a");
    std::vector<bool> reports;
    a->Callbacks().OnInitialized.Subscribe([&](bool ok) { reports.push_back(ok); });
    // The limit is 5 s, but giving up takes 27 checks, so the module is still in progress at 5.1
    // s. By 5.3 s it has completed with false, near 5.2 s.
    RunSeconds(5.1f);
    EXPECT_EQ(a->InitializationStatus(), InitializationStatus::IN_PROGRESS);
    EXPECT_TRUE(a->IsWatcherRunning());
    RunSeconds(0.2f);
    EXPECT_EQ(a->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_NEAR(a->TotalInitTime(), 5.2f, 0.05f);
}

TEST_F(ModuleFrameworkTest, LateSuccessAfterTheTimeOutReportsAgainAndBubblesUp) {
    ChildA::answer = Answer::Never;
    Root* root = Make<Root>("root");
    // Without its own timer the root can complete only through its child, so the false it reports
    // at first is the child's time-out passed upwards.
    root->InitWithoutTimer();
    ChildA* a = Make<ChildA>("a", root->gameObject());
    std::vector<bool> childReports, rootReports;
    a->Callbacks().OnInitialized.Subscribe([&](bool ok) { childReports.push_back(ok); });
    root->Callbacks().OnInitialized.Subscribe([&](bool ok) { rootReports.push_back(ok); });
    RunSeconds(6.f);
    EXPECT_EQ(childReports, std::vector<bool>{false});
    EXPECT_EQ(rootReports, std::vector<bool>{false});
    // The child is already COMPLETED with false. A late success still raises OnInitialized again,
    // here and on the root, so subscribers must be ready for a second call that corrects the
    // first.
    a->Succeed();
    EXPECT_EQ(childReports, (std::vector<bool>{false, true}));
    EXPECT_EQ(rootReports, (std::vector<bool>{false, true}));
    EXPECT_TRUE(root->IsInitialized());
}

TEST_F(ModuleFrameworkTest, ParentWaitsForTheLastChildAndReportsAnyFailure) {
    ChildA::answer = Answer::Never;  // times out
    ChildB::answer = Answer::Never;  // answers by hand later
    ChildB::parent = [] { return Root::Instance(); };
    Root* root = Make<Root>("root");
    root->InitWithoutTimer();
    Make<ChildA>("a", root->gameObject());
    ChildB* b = Make<ChildB>("b", root->gameObject());
    b->InitWithoutTimer();
    // Six seconds is past ChildA's time-out. ChildB has no timer and is still silent, so the root
    // must keep waiting although one child has already failed.
    RunSeconds(6.f);
    EXPECT_EQ(root->InitializationStatus(), InitializationStatus::IN_PROGRESS);
    LogCapture log;
    b->Succeed();
    EXPECT_EQ(root->InitializationStatus(), InitializationStatus::COMPLETED);
    // COMPLETED says that the answers are in, and IsInitialized that they were good. Here self is
    // true, ChildA false and ChildB true, which makes false for the root.
    EXPECT_FALSE(root->IsInitialized());
    EXPECT_TRUE(log.Contains("[HL Fake0] ...initialization failed after"));
    EXPECT_TRUE(log.Contains("[HL Fake0] Fake1 is init : False"));
    EXPECT_TRUE(log.Contains("[HL Fake0] Fake2 is init : True"));
    EXPECT_TRUE(log.Contains("[HL Fake0] Is self init : True"));
}

TEST_F(ModuleFrameworkTest, RemotelyDisabledLeafSucceedsAndDropsItsSubscribers) {
    ChildA::parent = nullptr;
    ChildA* a = nullptr;
    int heard = 0;
    LogCapture log;
    a = Make<ChildA>("a");
    // Zero under the module's RemoteConfigKey switches it off. It has to be set before the step
    // below, in which the module starts.
    HLRemoteConfig::OverrideDefaultValue("Fake1", int32_t{0});
    a->Callbacks().OnInitialized.Subscribe([&](bool) { ++heard; });
    Step();
    EXPECT_EQ(a->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_TRUE(a->IsInitialized());
    // A disabled leaf counts as initialized, yet this subscriber is not called. Code that waits
    // for the event alone would wait for ever, so the status has to be looked at as well.
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(log.Contains("[HL Fake1] Module disabled ! (Remote =False)"));
}

TEST_F(ModuleFrameworkTest, RemotelyDisabledInnerModuleCompletesItsSubtree) {
    Root* root = Make<Root>("root");
    root->InitWithoutTimer();
    ChildA* a = Make<ChildA>("a", root->gameObject());
    Grandchild* g = Make<Grandchild>("g", a->gameObject());
    // Disabling the middle of the chain ends the grandchild as COMPLETED but not initialized. That
    // failure travels up through ChildA, so the root reports false, unlike the disabled leaf that
    // counts as a success.
    HLRemoteConfig::OverrideDefaultValue("Fake1", int32_t{0});
    std::vector<bool> rootReports;
    root->Callbacks().OnInitialized.Subscribe([&](bool ok) { rootReports.push_back(ok); });
    Step();
    EXPECT_EQ(g->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_FALSE(g->IsInitialized());
    EXPECT_EQ(a->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_EQ(rootReports, std::vector<bool>{false});
    // Nothing starts the grandchild later on.
    g->Initialize();
    EXPECT_FALSE(g->IsInitialized());
}

TEST_F(ModuleFrameworkTest, ExceptionsInAnyStageBecomeCriticalLines) {
    LogCapture log;
    ChildA::parent = nullptr;
    ChildA::throwInAwake = true;
    Make<ChildA>("a");
    // The line is there before any Step, because Awake runs while Make adds the component. The
    // exception is caught there and does not reach the test.
    EXPECT_TRUE(log.Contains("[HL Fake1] An exception was raised during Awake :awake broke"));

    ChildB::parent = nullptr;
    ChildB::answer = Answer::Throw;
    ChildB* b = Make<ChildB>("b");
    std::vector<bool> reports;
    b->Callbacks().OnInitialized.Subscribe([&](bool ok) { reports.push_back(ok); });
    EditSettings<HLMainSettings>().LogLevel = LogLevel::None;  // critical lines show regardless
    Step();
    EXPECT_TRUE(log.Contains("[HL Fake2] An exception was raised during init flow :init broke"));
    EXPECT_EQ(reports, std::vector<bool>{false});
    // The level is checked as well as the text, since the line got through with LogLevel at None.
    for (const auto& l : log.Lines())
        if (l.text.find("init flow") != std::string::npos) {
            EXPECT_EQ(l.level, engine::LogLevel::Error);
        }
}

TEST_F(ModuleFrameworkTest, LogLinesHaveTheirFormAndSkipMarkers) {
    ChildA::parent = nullptr;
    ChildA* a = Make<ChildA>("a");
    LogCapture log;
    a->Log({"one", "two"});
    a->Log("InitialisationStart of something");
    a->LogError("bad");
    // Three calls leave two lines: the text with InitialisationStart is dropped. This is an ASSERT
    // because the checks below index into the lines.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "<color=#FFFFFFFF>[HL Fake1] one\ntwo</color>");
    EXPECT_EQ(log.Lines()[1].text, "<color=#FF0000FF>[HL Fake1] bad</color>");
}

TEST_F(ModuleFrameworkTest, SecondInstanceIsDestroyedOnFirstAccess) {
    ChildA::parent = nullptr;
    ChildA* first = Make<ChildA>("first");
    // A handle is needed here, since the object is destroyed during the test and a raw pointer
    // could not tell.
    engine::Handle<ChildA> second(Make<ChildA>("second"));
    // This access settles which instance stays, and the frame after it sees the other one gone.
    EXPECT_EQ(ChildA::Instance(), first);
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(ChildA::Instance(), first);
}

TEST_F(ModuleFrameworkTest, MissingInstanceIsCreatedOnFirstAccess) {
    ChildB::parent = nullptr;
    LogCapture log;
    // HasInstance only looks, while Instance creates what it does not find. The order of these
    // calls matters for that reason.
    EXPECT_FALSE(ChildB::HasInstance());
    ChildB* made = ChildB::Instance();
    EXPECT_TRUE(ChildB::HasInstance());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(log.Contains("[HLSingleton] An instance of Fake has been created."));
    // The new object is named after ClassName, which is the same for every N.
    EXPECT_EQ(made->gameObject()->name(), "Fake");
    EXPECT_EQ(ChildB::Instance(), made);
}

TEST_F(ModuleFrameworkTest, ManualInitializationWaitsForForceInit) {
    Root* root = Make<Root>("root");
    root->SetManualInit();
    HLModuleInitializer init;
    init.AddModule(*root);
    // Three frames would be enough for a root without a parent to start by itself, so
    // NOT_INITIALIZED shows that the manual flag holds it back.
    Step(3);
    EXPECT_EQ(root->InitializationStatus(), InitializationStatus::NOT_INITIALIZED);
    init.ForceInit();
    // No Step is needed after ForceInit, because the fake answers within the call.
    EXPECT_EQ(root->InitializationStatus(), InitializationStatus::COMPLETED);
    EXPECT_TRUE(root->IsInitialized());
}

TEST_F(ModuleFrameworkTest, InitializingTwiceOnlyWarns) {
    ChildA::parent = nullptr;
    ChildA* a = Make<ChildA>("a");
    Step();
    LogCapture log;
    a->Initialize();
    EXPECT_TRUE(log.Contains("[HL Fake1] Module already initialized !"));
}

}  // namespace
}  // namespace hoplark::test
