// Writes the walkable surface of the main scene into content, where the game loads it instead of
// voxelising the scenery when the first walker needs it. Run after the scenery or the navigation
// settings change:  cmake --build --preset ci --target bake-navmesh
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "app/GameApp.h"
#include "engine/content/Paths.h"
#include "engine/scene/navigation/NavigationSystem.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMaxFrames = 3000;  // a minute of game time to reach the main scene

// The consent dialog of the boot scene answers at once, so the main scene loads with no window.
bool AnswerConsent(const fs::path& content, const fs::path& config) {
    const fs::path from = content / "settings/Hoplark/HLCustomGDPRSettings.json";
    std::ifstream in(from);
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(in, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        std::cerr << "bake-navmesh: cannot read " << from.string() << "\n";
        return false;
    }
    settings["headlessAnswer"] = "acceptAll";
    fs::create_directories(config / "scrapbot/Hoplark");
    std::ofstream(config / "scrapbot/Hoplark/HLCustomGDPRSettings.json") << settings.dump(2);
    return true;
}

// Built from the scenery the surface took at its start, never from the file being replaced.
bool Rebuild(engine::NavMeshWorld& world) {
    engine::NavMeshGeometry geometry = world.Geometry();
    world.Clear();
    return world.Build(std::move(geometry));
}

}  // namespace

int main(int argc, char** argv) {
    scrapbot::Options options;
    options.headless = true;
    if (argc > 1) options.contentDir = argv[1];
    const fs::path temp = fs::temp_directory_path() / ("scrapbot-bake-navmesh-" + std::to_string(getpid()));
    options.dataDir = (temp / "data").string();
    fs::create_directories(options.dataDir);
    const fs::path content = options.contentDir.empty() ? fs::path(SCRAPBOT_SOURCE_CONTENT) : fs::path(options.contentDir);
    if (!AnswerConsent(content, temp / "config")) return 1;
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);

    int exitCode = 1;
    {
        scrapbot::GameApp app(options);
        std::string error;
        if (!app.Boot(error)) {
            std::cerr << "bake-navmesh: " << error << "\n";
        } else {
            engine::NavigationSystem* nav = nullptr;
            for (int frame = 0; frame < kMaxFrames && !(nav && !nav->BuiltSurfaceFile().empty()); ++frame) {
                app.StepFrames(1);
                nav = app.runtime().GetSystem<engine::NavigationSystem>();
            }
            if (!nav || nav->BuiltSurfaceFile().empty()) {
                std::cerr << "bake-navmesh: no navigation surface naming a builtSurface file started\n";
            } else if (Rebuild(nav->World()) && nav->World().SaveSurface(nav->BuiltSurfaceFile())) {
                std::cout << "bake-navmesh: wrote " << nav->BuiltSurfaceFile().string() << " ("
                          << nav->World().TileCount() << " tiles, " << nav->World().PolygonCount() << " polygons)\n";
                exitCode = 0;
            }
        }
    }
    std::error_code ec;
    fs::remove_all(temp, ec);
    return exitCode;
}
