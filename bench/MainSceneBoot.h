#pragma once
// A headless game booted to its main scene, for the benchmarks of whole frames.
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "engine/content/Paths.h"
#include "engine/core/SceneManager.h"

namespace bench {

// Per process, so benchmark programs running side by side keep to their own folders.
inline const std::filesystem::path kData =
    std::filesystem::temp_directory_path() / ("scrapbot-bench-data-" + std::to_string(getpid()));
inline const std::filesystem::path kConfig =
    std::filesystem::temp_directory_path() / ("scrapbot-bench-config-" + std::to_string(getpid()));

// Keeps this thread, and every thread it starts, on the core it runs on now.
class OneCore {
public:
    explicit OneCore(bool on) {
        if (!on || sched_getaffinity(0, sizeof(saved), &saved) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pinned = sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~OneCore() {
        if (pinned) sched_setaffinity(0, sizeof(saved), &saved);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t saved{};
    bool pinned = false;
};

// A cold start headless (content loaded and checked, boot scene built, the SDK's local stand-ins
// answering at once) stepped to the main scene; false with the reason when it fails.
inline bool BootToMainScene(std::optional<scrapbot::GameApp>& app, int& frames, std::string& error) {
    std::filesystem::remove_all(kData);
    // Consent answered by the stand-in's scripted answer in the bench's own configuration folder.
    std::filesystem::create_directories(kConfig / "Hoplark");
    std::ofstream(kConfig / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
    engine::Paths::Current().config = kConfig;
    scrapbot::Options o;
    o.headless = true;
    o.verbosity = scrapbot::Verbosity::Quiet;
    o.dataDir = kData.string();
    o.contentDir = SCRAPBOT_CONTENT;
    app.emplace(o);
    if (!app->Boot(error)) return false;
    frames = 0;
    while (app->runtime().scenes().activeSceneIndex() != 1 && frames < 2000) {
        app->StepFrames(1);
        ++frames;
    }
    return true;
}

}  // namespace bench
