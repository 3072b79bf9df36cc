#pragma once
// The content's HUD prefabs and the interface hub on a 540x960 screen over a wallet: the stage every
// menu benchmark builds, once per program.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"
#include "game/state/ResourcesManager.h"

namespace benchhub {

struct HubScene {
    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    std::unique_ptr<engine::Runtime> rt;
    RessourcesData resources;
    engine::UiSystem* ui = nullptr;
    ResourcesManager* wallet = nullptr;
    // The object that takes the benchmark's managers (the wallet is on it) until EndManagers.
    engine::GameObject* managers = nullptr;

    // Loads the content, puts `amount` of every resource in the wallet and starts the runtime.
    bool Begin(float amount) {
        engine::Log::SetQuiet(true);
        RegisterGameTypes();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        if (!assets.Load(SCRAPBOT_CONTENT) || !prefabs.Load(SCRAPBOT_CONTENT)) return false;
        engine::AssetDatabase::SetMain(&assets);
        engine::PrefabLibrary::SetMain(&prefabs);
        for (int i = 0; i < ResourceTypeCount; ++i) {
            const auto kind = static_cast<ResourceType>(i);
            resources.Slot(kind)->type = kind;
            resources.Slot(kind)->SetCurrentAmount(amount);
        }
        rt = std::make_unique<engine::Runtime>();
        ui = &engine::UiSystem::Ensure(*rt);
        ui->SetScreenSize({540, 960});
        managers = rt->CreateGameObjectForBuild("Managers");
        wallet = managers->AddComponent<ResourcesManager>();
        wallet->data = &resources;
        return true;
    }

    void EndManagers() {
        if (managers) managers->EndBuild();
        managers = nullptr;
    }

    // Ends the managers, then builds the HUD, its counters, the vitals bars and the hub with its menus.
    bool BuildHud() {
        EndManagers();
        engine::SceneBuilder b(*rt, &assets, &prefabs);
        for (engine::GameObject* r : b.Build(engine::Json::parse(R"([{"prefab": "hud", "id": "hud"},
            {"prefab": "hudResources", "id": "hudResources"}, {"prefab": "vitalsHud", "id": "vitalsHud"},
            {"prefab": "uiHub", "id": "uiHub"}, {"prefab": "skillsHud", "id": "skillsHud"},
            {"prefab": "missionHud", "id": "missionHud"}, {"prefab": "missionMenu", "id": "missionMenu"},
            {"prefab": "shopHud", "id": "shopHud"}])"),
                                             nullptr, "bench"))
            r->EndBuild();
        // A stage that does not build skips every benchmark: say why.
        for (const std::string& e : b.Errors()) std::fprintf(stderr, "hub stage: %s\n", e.c_str());
        return b.Ok();
    }

    engine::GameObject* Find(std::string_view id) const {
        for (const auto& o : rt->Objects())
            if (o->ContentId() == id) return o.get();
        return nullptr;
    }
};

// The program's one stage of type T (which has `bool Build()`), or null when it did not build.
template <class T>
T* Shared() {
    static T* stage = [] {
        auto* s = new T();
        if (!s->Build()) {
            delete s;
            return static_cast<T*>(nullptr);
        }
        return s;
    }();
    return stage;
}

}  // namespace benchhub
