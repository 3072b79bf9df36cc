#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../HubScene.h"
#include "game/state/GameManager.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/BMManager.h"
#include "game/ui/MRManager.h"
#include "game/ui/UIManager.h"
#include "game/world/FarmManager.h"

namespace {

// The content's HUD and hub with its menus on a 540x960 screen, the content's markets and farms, a market object
// and a producing farm, over a wallet that covers every price (every button lit, the longest texts).
struct Markets : benchhub::HubScene {
    UIManager* hub = nullptr;
    BMManager* bm = nullptr;
    MRManager* mr = nullptr;
    FarmManager* farm = nullptr;

    bool Build() {
        if (!Begin(1e6f)) return false;
        auto* gm = managers->AddComponent<GameManager>();
        gm->bmData = assets.Get<BMData>("bmData");
        gm->mrData = assets.Get<MRData>("mrData");
        gm->farmData = assets.Get<FarmData>("farmMeat");
        EndManagers();
        if (!gm->bmData || !gm->mrData || !gm->farmData) return false;
        engine::GameObject* go = rt->CreateGameObjectForBuild("Facilities");
        bm = go->AddComponent<BMManager>();
        mr = go->AddComponent<MRManager>();
        farm = go->AddComponent<FarmManager>();
        go->EndBuild();
        if (!BuildHud()) return false;
        hub = UIManager::Instance();
        gm->farmData->farmUpgradeData.income.currentlvl = 3;
        for (int i = 0; i < 10; ++i) rt->Step(0.02f);
        // Each menu once, so its start (the first opening's binding) is not what the loop measures.
        hub->ActivateBMMenu(true, bm);
        hub->ActivateMRMenu(true, mr);
        hub->ActivateFarmMenu(true, farm);
        rt->Step(0.02f);
        hub->ActivateBMMenu(false, bm);
        hub->ActivateMRMenu(false, mr);
        hub->ActivateFarmMenu(false, farm);
        rt->Step(0.02f);
        return farm->isActive && hub->BMMenu && hub->MRMenu && hub->FarmMenu;
    }
};

Markets* Shared() { return benchhub::Shared<Markets>(); }

// Opening a menu through the hub: the canvas, the pause, and every row filled with its texts, prices,
// stars and buttons; with the frame that lays it out when withFrame is 1.
template <class Open>
void MenuOpen(benchmark::State& state, Open open) {
    Markets* w = Shared();
    if (!w) return state.SkipWithError("content did not load");
    const bool withFrame = state.range(0) != 0;
    for (auto _ : state) {
        open(*w, true);
        if (withFrame) w->rt->Step(0.02f);
        state.PauseTiming();
        open(*w, false);
        w->rt->Step(0.02f);
        state.ResumeTiming();
    }
}

void BM_BlackMarketMenuOpen(benchmark::State& state) {
    MenuOpen(state, [](Markets& w, bool on) { w.hub->ActivateBMMenu(on, w.bm); });
}
void BM_MiniRobotMarketMenuOpen(benchmark::State& state) {
    MenuOpen(state, [](Markets& w, bool on) { w.hub->ActivateMRMenu(on, w.mr); });
}
void BM_FarmMenuOpen(benchmark::State& state) {
    MenuOpen(state, [](Markets& w, bool on) { w.hub->ActivateFarmMenu(on, w.farm); });
}
BENCHMARK(BM_BlackMarketMenuOpen)->ArgName("withFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MiniRobotMarketMenuOpen)->ArgName("withFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FarmMenuOpen)->ArgName("withFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
