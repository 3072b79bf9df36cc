#pragma once
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"

namespace scrapbot {

// The whole program: content, the engine world, the scenes, and the window or headless loop.
class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();

    int Run();

    // Loads and validates content, opens the save and starts scene 0; false with `error` when content
    // is broken or the save cannot be used.
    bool Boot(std::string& error);
    void StepFrames(int frames);
    engine::Runtime& runtime() { return *rt; }
    std::string Summary() const;

private:
    int Play();  // Boot and the loop; the exit code
    int RunHeadless(std::optional<int> frames, std::optional<double> seconds);
    int RunWindow();
    void Shutdown();

    Options options;
    std::unique_ptr<engine::AssetDatabase> assets;
    std::unique_ptr<engine::PrefabLibrary> prefabs;
    std::shared_ptr<engine::ContentSceneSource> scenes;
    std::unique_ptr<engine::Runtime> rt;
    bool booted = false;
    int bootExit = kExitContent;  // the exit code of a failed Boot
    bool shutDown = false;
};

// Every component and asset type of the game, registered once for content.
void RegisterAllTypes();
// Engine servers the game needs in every mode (HTTP polling, physics, navigation, interface, media).
void AddCoreSystems(engine::Runtime& runtime);

}  // namespace scrapbot
