#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../../HubScene.h"
#include "engine/ui/Selectable.h"
#include "game/state/GameManager.h"
#include "game/ui/IAPManager.h"
#include "game/ui/UIManager.h"
#include "hoplark/HLIAP.h"
#include "hoplark/HLSdkPrefab.h"
#include "hoplark/HLSettingsIO.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

// The content's HUD and hub with the shop, on the SDK whose local store has answered with its prices,
// over a save in a preference file (so a grant's save writes to the disk) and the progression assets
// the shop scales its contents by.
struct ShopStage : benchhub::HubScene {
    std::filesystem::path dir;
    IAPManager* shop = nullptr;
    UIManager* hub = nullptr;
    engine::Button* collect = nullptr;

    bool Build() {
        std::string pattern = (std::filesystem::temp_directory_path() / "shop-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        dir = pattern;
        hoplark::HLServicesConfig::SetDataDir(dir / "data");
        hoplark::HLServicesConfig::SetHeadless(true);
        hoplark::HLResources::SetContentRoot(std::filesystem::path(SCRAPBOT_CONTENT) / "settings");
        hoplark::HLResources::SetOverrideRoot(dir / "config");
        std::filesystem::create_directories(dir / "config" / "Hoplark");
        std::ofstream(dir / "config" / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
        if (!Begin(5000.0f)) return false;
        auto save = std::make_unique<engine::PreferenceStore>();
        if (!save->Open(dir / "prefs.db")) return false;
        engine::PreferenceStore::SetInstance(std::move(save));
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<ResourceType>(i))->SetCurrentAmount(5000.0f);
        hoplark::HLSdkPrefab::Instantiate(*rt);
        for (int i = 0; i < 3; ++i) rt->Step(0.02f);
        GameManager* game = managers->AddComponent<GameManager>();
        game->gameData = assets.Get<GameData>("gameData");
        game->playerData = assets.Get<PlayerData>("playerData");
        game->farmData = assets.Get<FarmData>("farmMeat");
        game->bmData = assets.Get<BMData>("bmData");
        if (!BuildHud()) return false;
        engine::SceneBuilder b(*rt, &assets, &prefabs);
        for (engine::GameObject* r : b.Build(engine::Json::parse(R"([{"prefab": "iapManager", "id": "iapManager"},
            {"prefab": "packOffersHud", "id": "packOffersHud"}])"), nullptr, "bench"))
            r->EndBuild();
        for (const std::string& e : b.Errors()) std::fprintf(stderr, "shop stage: %s\n", e.c_str());
        rt->Step(0.02f);
        shop = IAPManager::Instance();
        hub = UIManager::Instance();
        collect = hub ? hub->PR_CollectButton.Get() : nullptr;
        return b.Ok() && shop && hub && collect && hoplark::HLIAPManager::Instance()->IsInitialized();
    }
};

ShopStage* Shared() { return benchhub::Shared<ShopStage>(); }

// Opening the shop on its offers: every product card with its contents scaled to the progress and the
// store's price, the exchange cards, the stocks and tabs; with the frame that lays the menu out.
void BM_ShopOpen(benchmark::State& state) {
    ShopStage* s = Shared();
    if (!s) return state.SkipWithError("the shop stage did not build");
    const bool withFrame = state.range(0) != 0;
    for (auto _ : state) {
        s->hub->ActivateIAPMenu(true);
        if (withFrame) s->rt->Step(0.02f);
        state.PauseTiming();
        s->hub->ActivateIAPMenu(false);
        s->rt->Step(0.02f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopOpen)->ArgName("withFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The store's report of a bought crystal pack: the transaction check, the credit, the bought mark and
// their save to the disk in one commit, and the first reward pop-up.
void BM_PurchaseGrant(benchmark::State& state) {
    ShopStage* s = Shared();
    if (!s) return state.SkipWithError("the shop stage did not build");
    const hoplark::HLIAPProduct* product = hoplark::HLIAP::GetProduct(s->shop->crystalPack100.ID);
    if (!product) return state.SkipWithError("no store product for the crystal pack");
    long n = 0;
    for (auto _ : state) {
        const auto info = hoplark::HLIAPPurchaseInfo::Builder().SetTransactionID("BENCH." + std::to_string(++n)).Build();
        s->shop->ProductPurchased(*product, info, {});
        state.PauseTiming();
        s->collect->Press();
        s->rt->Step(0.02f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PurchaseGrant)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
