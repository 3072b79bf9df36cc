#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../AllocationCount.h"
#include "../../HubScene.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/PlayerUpgradeManager.h"
#include "game/ui/ResourceObjectUI.h"
#include "game/ui/UIManager.h"

namespace {

// The content's HUD prefabs and the hub with its menus on a 540x960 screen, over a wallet holding some
// of every resource (every counter shown) and the content's player upgrades, with meat for the badge.
struct Interface : benchhub::HubScene {
    UIManager* hub = nullptr;

    bool Build() {
        if (!Begin(0)) return false;
        for (int i = 0; i < ResourceTypeCount; ++i) {
            const auto kind = static_cast<ResourceType>(i);
            resources.Slot(kind)->SetCurrentAmount(1234.0f + static_cast<float>(i));
            engine::PreferenceStore::Instance().SetInt("resourceUnlocked" + std::string(ToString(kind)), 1);
        }
        if (!BuildHud()) return false;
        hub = UIManager::Instance();
        hub->playerData = assets.Get<PlayerData>("playerData");
        if (!hub->playerData) return false;
        for (int i = 0; i < 10; ++i) rt->Step(0.02f);  // the counters listen from 0.05 s on
        for (int i = 0; i < ResourceTypeCount; ++i) wallet->CurrencyChange(static_cast<ResourceType>(i));
        hub->CheckIfUpgradesAvailable();
        rt->Step(0.02f);
        // Every counter and the badge on screen, or the figures would not be the HUD's worst case.
        for (const ResourceObjectUI* counter : rt->FindObjectsOfType<ResourceObjectUI>())
            if (!counter->IsShown()) return false;
        return hub->AlertButton && hub->AlertButton->activeInHierarchy();
    }
};

Interface* Shared() { return benchhub::Shared<Interface>(); }

// Opening the player upgrade menu: the canvas, the pause, and the nine rows filled with their texts,
// prices and extra costs; then the frame that lays the menu out.
void BM_UpgradeMenuOpen(benchmark::State& state) {
    Interface* w = Shared();
    if (!w) return state.SkipWithError("content did not load");
    const bool withFrame = state.range(0) != 0;
    for (auto _ : state) {
        w->hub->ActivatePlayerUpgrade(true);
        if (withFrame) w->rt->Step(0.02f);
        state.PauseTiming();
        w->hub->ActivatePlayerUpgrade(false);
        w->rt->Step(0.02f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpgradeMenuOpen)->ArgName("withFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame of the HUD with every counter and the badge shown and nothing changing; with the draw lists
// a window frame builds from it.
void BM_HudFrame(benchmark::State& state) {
    Interface* w = Shared();
    if (!w) return state.SkipWithError("content did not load");
    const bool draw = state.range(0) != 0;
    const long long before = bench::HeapAllocations();
    for (auto _ : state) {
        w->rt->Step(0.02f);
        if (draw) benchmark::DoNotOptimize(w->ui->BuildDrawLists().size());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudFrame)->ArgName("drawLists")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The badge's affordability test over the nine upgrades after a change of the balance.
void BM_UpgradeAlertCheck(benchmark::State& state) {
    Interface* w = Shared();
    if (!w) return state.SkipWithError("content did not load");
    float meat = 0;
    for (auto _ : state) {
        w->resources.Slot(ResourceType::meat)->SetCurrentAmount(meat);
        meat = meat > 50 ? 0 : meat + 1;
        w->hub->CheckIfUpgradesAvailable();
    }
}
BENCHMARK(BM_UpgradeAlertCheck)->Unit(benchmark::kMicrosecond);

// A whole meat credit: the wallet, every counter's currency-change handler and the badge.
void BM_MeatCredit(benchmark::State& state) {
    Interface* w = Shared();
    if (!w) return state.SkipWithError("content did not load");
    for (auto _ : state) w->wallet->AddRessources(ResourceType::meat, 1);
}
BENCHMARK(BM_MeatCredit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
