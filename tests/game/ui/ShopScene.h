#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/state/GameManager.h"
#include "game/ui/IAPManager.h"
#include "hoplark/HLMainSettings.h"
#include "hoplark/HLSdkPrefab.h"
#include "hoplark/HLSettingsIO.h"
#include "hoplark/HLStoreIAP.h"
#include "hoplark/HLUserConsent.h"
#include "hoplark/services/HLLocalStore.h"
#include "hoplark/services/HLServicesConfig.h"
#include "tests/game/ui/PopUpScene.h"

namespace popups_test {

// The hub's interface with the shop, on the SDK with its local store answering from a script, and a
// preference file: a restart is a new engine on the same file, so only what was saved comes back.
class ShopScene : public PopUpScene {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "shop-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        hoplark::HLServicesConfig::SetDataDir(dir / "data");
        hoplark::HLServicesConfig::SetHeadless(true);
        hoplark::HLResources::SetContentRoot(std::filesystem::path(SCRAPBOT_CONTENT) / "settings");
        hoplark::HLResources::SetOverrideRoot(dir / "config");
        std::filesystem::create_directories(dir / "config" / "Hoplark");
        std::ofstream(dir / "config" / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
        ResetSdkSettings();
        Launch();
    }
    void TearDown() override {
        PopUpScene::TearDown();
        ResetSdkSettings();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void ResetSdkSettings() {
        hoplark::HLMainSettings::Reset();
        hoplark::HLCustomGDPRSettings::Reset();
        hoplark::HLIAPSettings::Reset();
        hoplark::HLLocalStoreSettings::Reset();
        hoplark::HLUserConsent::OnComplete.Clear();
    }

    // A start of the game: the SDK, the managers, then the interface, as the boot and main scenes make them.
    void Launch() {
        driver.reset();
        rt.reset();
        auto store = std::make_unique<engine::PreferenceStore>();
        ASSERT_TRUE(store->Open(dir / "prefs.db"));
        engine::PreferenceStore::SetInstance(std::move(store));
        engine::Log::SetQuiet(true);
        LocalizationService::Instance().Reset();
        LocalizationService::Instance().SetFolder(std::filesystem::path(SCRAPBOT_CONTENT) / "localization");
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        hoplark::HLUserConsent::OnComplete.Clear();
        rt = std::make_unique<engine::Runtime>();
        engine::PhysicsSystem::Of(*rt);
        audioSystem = &engine::AudioSystem::Of(*rt);
        ui = &engine::UiSystem::Ensure(*rt);
        ui->SetScreenSize({540, 960});
        driver = std::make_unique<engine::UiTestDriver>(*rt, *ui);
        for (int i = 0; i < ResourceTypeCount; ++i) {
            RessourcesType* slot = resources.Slot(static_cast<ResourceType>(i));
            slot->type = static_cast<ResourceType>(i);
            slot->icon = "sprite:res_" + std::string(ToString(slot->type));
        }
        hoplark::HLSdkPrefab::Instantiate(*rt);
        Step(3);  // the boot scene: the store is up, and hands over what an earlier run left, before the shop exists
        BuildManagers();
        BuildProgress();
        BuildInterface();
        shop = IAPManager::Instance();
        ASSERT_NE(shop, nullptr);
        Step(2);
        ASSERT_TRUE(hoplark::HLIAPManager::Instance()->IsInitialized());
    }

    // The hub of the progression assets the shop scales its contents by.
    void BuildProgress() {
        engine::GameObject* go = rt->CreateGameObjectForBuild("GameManager");
        game = go->AddComponent<GameManager>();
        game->gameData = db.Get<GameData>("gameData");
        game->playerData = db.Get<PlayerData>("playerData");
        game->farmData = db.Get<FarmData>("farmMeat");
        game->bmData = db.Get<BMData>("bmData");
        go->EndBuild();
    }

    // The next purchase's outcome in the local store.
    void Answer(const std::string& outcome) { hoplark::HLStoreIAP::Instance()->Store()->QueueOutcome(outcome); }
    size_t Ledger() { return hoplark::HLStoreIAP::Instance()->Store()->LedgerSize(); }

    std::filesystem::path dir;
    IAPManager* shop = nullptr;
    GameManager* game = nullptr;
};

}  // namespace popups_test
