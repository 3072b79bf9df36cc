// One progress report as the game sends it, fanned out to every active quest and mission: the main
// scene with the Skill item owned, twelve active quests and both mission chains opened.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "AllocationCount.h"
#include "MainSceneBoot.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/world/MissionManager.h"
#include "game/world/MissionObject.h"
#include "game/world/QuestManager.h"

namespace {

using QT = Quest::QuestType;

struct ReportScene {
    std::optional<scrapbot::GameApp> app;
    QuestManager* quests = nullptr;
    MissionManager* missions = nullptr;
    std::string error;

    bool Build() {
        int frames = 0;
        if (!bench::BootToMainScene(app, frames, error)) return false;
        Prefs().SetInt("Skillunlocked", 1);
        for (int chain = 0; chain < 2; ++chain) Prefs().SetInt(MissionObject::UnlockKey(chain), 1);
        missions = MissionManager::Instance();  // absent while the scene places no mission givers
        if (!QuestManager::Instance()) {
            error = "the main scene has no quest manager";
            return false;
        }
        if (missions)
            for (int chain = 0; chain < 2; ++chain) missions->SetUpMission(chain);
        app->StepFrames(2);
        QuestManager* manager = QuestManager::Instance();
        while (static_cast<int>(manager->ActiveQuests.size()) < QuestManager::MAX_ACTIVE_QUESTS) {
            const size_t before = manager->ActiveQuests.size();
            manager->ActivateRandomQuest();
            if (manager->ActiveQuests.size() == before) break;
        }
        // Out of reach: every report keeps counting instead of completing.
        for (const auto& q : manager->ActiveQuests) q->TargetAmount = 2000000000;
        app->StepFrames(1);
        quests = manager;
        return true;
    }
};

benchmark::Counter Allocations(long long before) {
    return benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

// Never destroyed: the game's statics may go first at exit.
ReportScene& Scene() {
    static auto* scene = new ReportScene;
    static const bool built = scene->Build();
    (void)built;
    return *scene;
}

// A kind no active quest has: the report only visits every quest and chain.
void BM_ProgressReportNoMatch(benchmark::State& state) {
    ReportScene& s = Scene();
    if (!s.quests) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const long long allocationsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        s.quests->UpdateQuestProgress(static_cast<QT>(99), eRat::Base_Normal, 1);
        if (s.missions) s.missions->MissionStep("no-such-mission", 1);
    }
    state.counters["activeQuests"] = static_cast<double>(s.quests->ActiveQuests.size());
    state.counters["allocs/report"] = Allocations(allocationsBefore);
}

// A kind one active quest has: it counts and its saved text is rewritten.
void BM_ProgressReportOneMatch(benchmark::State& state) {
    ReportScene& s = Scene();
    if (!s.quests || s.quests->ActiveQuests.empty()) {
        state.SkipWithError(s.error.empty() ? "no active quest" : s.error.c_str());
        return;
    }
    const QT kind = s.quests->ActiveQuests.back()->Type;
    const eRat rat = s.quests->ActiveQuests.back()->AssociatedRatType;
    const long long allocationsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        s.quests->UpdateQuestProgress(kind, rat, 1);
        if (s.missions) s.missions->MissionStep("ratbase15", 1);
    }
    state.counters["allocs/report"] = Allocations(allocationsBefore);
}

// The wallet's money credit, the commonest report: its widget refresh and both channels.
void BM_WalletMoneyCredit(benchmark::State& state) {
    ReportScene& s = Scene();
    ResourcesManager* wallet = ResourcesManager::Instance();
    if (!s.quests || !wallet) {
        state.SkipWithError(s.error.empty() ? "no wallet" : s.error.c_str());
        return;
    }
    const long long allocationsBefore = bench::HeapAllocations();
    for (auto _ : state) wallet->AddRessources(ResourceType::money, 1);
    state.counters["allocs/report"] = Allocations(allocationsBefore);
}

}  // namespace

BENCHMARK(BM_ProgressReportNoMatch);
BENCHMARK(BM_ProgressReportOneMatch);
BENCHMARK(BM_WalletMoneyCredit);
BENCHMARK_MAIN();
