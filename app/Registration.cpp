#include "app/GameApp.h"
#include "engine/content/LoadSceneOnStart.h"
#include "engine/scene/navigation/NavigationSystem.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/media/RegisterMedia.h"
#include "game/RegisterGame.h"
#include "engine/content/Registry.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PreferenceStore.h"

namespace scrapbot {
namespace {

// Polls the web requests once per frame so their callbacks run on the main thread.
class HttpPollSystem : public engine::System {
public:
    void OnInput() override { engine::HttpClient::Instance().Poll(); }
};

// Commits the preference store when the application pauses or quits, after the game wrote its state.
class PreferenceSaveSystem : public engine::System {
public:
    void OnApplicationPause(bool paused) override {
        if (paused) engine::PreferenceStore::Instance().Save();
    }
    void OnApplicationQuit() override { engine::PreferenceStore::Instance().Save(); }
};

}  // namespace

void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& components = engine::ComponentRegistry::Instance();
    components.Register<engine::LoadSceneOnStart>("LoadSceneOnStart");
    RegisterGameTypes();
}

void AddCoreSystems(engine::Runtime& runtime) {
    runtime.AddSystem(std::make_unique<HttpPollSystem>());
    runtime.AddSystem(std::make_unique<PreferenceSaveSystem>());
    engine::PhysicsSystem::Of(runtime);
    engine::NavigationSystem::Ensure(runtime);
    engine::RenderSystem::Ensure(runtime);
    engine::UiSystem::Ensure(runtime);
    // Silent recording audio to begin with; the window switches to the sound card once it exists.
    engine::AddMediaSystems(runtime, true);
}

}  // namespace scrapbot
