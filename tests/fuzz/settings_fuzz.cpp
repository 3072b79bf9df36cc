// A player's settings overrides, read through the same files and loaders as at start: the engine's
// (the time service) and the SDK's (the geolocation service, over the shipped values).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Settings.h"
#include "engine/core/Log.h"
#include "game/state/services/ServerTime.h"
#include "hoplark/HLSettingsIO.h"
#include "hoplark/LocalisationUtils.h"

namespace {
// Set once in LLVMFuzzerInitialize, before the first input, and only read after that.
std::filesystem::path root;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    // The process id keeps fuzzing processes that run side by side from overwriting each other's
    // files between the write and the read.
    root = std::filesystem::temp_directory_path() / ("scrapbot-settings-fuzz-" + std::to_string(getpid()));
    // An ofstream creates no directories: without this one the later writes would fail silently.
    std::filesystem::create_directories(root / "config" / "Hoplark");
    std::filesystem::create_directories(root / "content" / "settings");
    hoplark::HLResources::SetContentRoot(std::filesystem::path(SCRAPBOT_CONTENT) / "settings");
    hoplark::HLResources::SetOverrideRoot(root / "config");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // loaders run.
    std::ofstream(root / "config" / "time_service.json", std::ios::trunc) << text;
    std::ofstream(root / "config" / "Hoplark" / "HLGeolocationSettings.json", std::ios::trunc) << text;
    const engine::Paths paths{root / "content", root / "data", root / "config"};
    // A new record for each input, so no value carries over from the one before.
    TimeServiceSettings time;
    engine::LoadSettings("time_service", time, paths);
    (void)time.EndpointUrl();
    (void)hoplark::LoadSettingsRecord<hoplark::HLGeolocationSettings>("Hoplark/HLGeolocationSettings");
    return 0;
}
