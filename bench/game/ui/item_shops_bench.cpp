#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../HubScene.h"
#include "game/play/WeaponManager.h"
#include "game/state/GameData.h"
#include "game/state/GameManager.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/MiniRobotsShop.h"
#include "game/ui/RobotsShop.h"
#include "game/ui/WeaponShop.h"

namespace {

// The content's HUD and hub with the workshop view on a 540x960 screen, over a wallet with some of every
// resource (half the items affordable), the game manager and the weapon manager that equips.
struct Workshop : benchhub::HubScene {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* view = nullptr;
    WeaponShopManager* weapons = nullptr;

    bool Build() {
        if (!Begin(5000.0f)) return false;
        managers->AddComponent<GameManager>()->gameData = assets.Get<GameData>("gameData");
        managers->AddComponent<WeaponManager>();
        if (!BuildHud()) return false;
        canvas = Find("itemShopsCanvas");
        view = Find("itemShops");
        engine::GameObject* shop = Find("itemShopsWeapon");
        weapons = shop ? shop->GetComponent<WeaponShopManager>() : nullptr;
        rt->Step(0.02f);
        return canvas && view && weapons;
    }
};

Workshop* Shared() { return benchhub::Shared<Workshop>(); }

// Opening the workshop on the weapon shop: the carousel of all ten weapons framed and snapping to the
// equipped one, its panel and six rows filled; with the frame that lays the view out.
void BM_ItemShopOpen(benchmark::State& state) {
    Workshop* w = Shared();
    if (!w) return state.SkipWithError("content did not load");
    const bool withFrame = state.range(0) != 0;
    for (auto _ : state) {
        w->canvas->SetActive(true);
        w->view->SetActive(true);
        if (withFrame) w->rt->Step(0.02f);
        state.PauseTiming();
        w->canvas->SetActive(false);
        w->rt->Step(0.02f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemShopOpen)->ArgName("withFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tap on a locked weapon in the open shop: the carousel's frames and locks, the price list rebuilt.
void BM_ItemShopPickLocked(benchmark::State& state) {
    Workshop* w = Shared();
    if (!w) return state.SkipWithError("content did not load");
    w->canvas->SetActive(true);
    w->view->SetActive(true);
    w->rt->Step(0.02f);
    Weapon* locked[] = {w->assets.Get<Weapon>("weapon_railer"), w->assets.Get<Weapon>("weapon_nova")};
    int i = 0;
    for (auto _ : state) {
        w->weapons->SelectWeapon(locked[i]);
        i ^= 1;
    }
    w->canvas->SetActive(false);
    w->rt->Step(0.02f);
}
BENCHMARK(BM_ItemShopPickLocked)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
