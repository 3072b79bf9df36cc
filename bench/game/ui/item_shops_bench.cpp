#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"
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
struct Workshop {
    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    std::unique_ptr<engine::Runtime> rt;
    RessourcesData resources;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* view = nullptr;
    WeaponShopManager* weapons = nullptr;

    bool Build() {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        if (!assets.Load(SCRAPBOT_CONTENT) || !prefabs.Load(SCRAPBOT_CONTENT)) return false;
        engine::AssetDatabase::SetMain(&assets);
        engine::PrefabLibrary::SetMain(&prefabs);
        for (int i = 0; i < ResourceTypeCount; ++i) {
            const auto kind = static_cast<ResourceType>(i);
            resources.Slot(kind)->type = kind;
            resources.Slot(kind)->SetCurrentAmount(5000.0f);
        }
        rt = std::make_unique<engine::Runtime>();
        engine::UiSystem::Ensure(*rt).SetScreenSize({540, 960});
        engine::GameObject* go = rt->CreateGameObjectForBuild("Managers");
        go->AddComponent<ResourcesManager>()->data = &resources;
        go->AddComponent<GameManager>()->gameData = assets.Get<GameData>("gameData");
        go->AddComponent<WeaponManager>();
        go->EndBuild();
        engine::SceneBuilder b(*rt, &assets, &prefabs);
        for (engine::GameObject* r : b.Build(engine::Json::parse(R"([{"prefab": "hud", "id": "hud"},
            {"prefab": "hudResources", "id": "hudResources"}, {"prefab": "vitalsHud", "id": "vitalsHud"},
            {"prefab": "uiHub", "id": "uiHub"}])"), nullptr,
                                             "bench"))
            r->EndBuild();
        if (!b.Ok()) return false;
        for (const auto& o : rt->Objects()) {
            if (o->ContentId() == "itemShopsCanvas") canvas = o.get();
            if (o->ContentId() == "itemShops") view = o.get();
            if (o->ContentId() == "itemShopsWeapon") weapons = o->GetComponent<WeaponShopManager>();
        }
        rt->Step(0.02f);
        return canvas && view && weapons;
    }
};

Workshop* Shared() {
    static Workshop* world = [] {
        auto* w = new Workshop();
        if (!w->Build()) {
            delete w;
            return static_cast<Workshop*>(nullptr);
        }
        return w;
    }();
    return world;
}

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
