#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Where the game reads design data and settings, and keeps saves and logs.
struct Paths {
    std::filesystem::path content;  // content/
    std::filesystem::path data;     // $XDG_DATA_HOME/scrapbot or --data-dir
    std::filesystem::path config;   // $XDG_CONFIG_HOME/scrapbot: setting overrides

    static Paths& Current();
    static std::filesystem::path DefaultDataDir();
    static std::filesystem::path DefaultConfigDir();

    // The folder of the running executable (/proc/self/exe); empty when it cannot be told.
    static std::filesystem::path ExecutableDir();
    // The content folders to try, in order: `fromExecutable` resolved against the executable's
    // folder (an installed game), then `sourceTree` (a development build).
    static std::vector<std::filesystem::path> ContentCandidates(const std::filesystem::path& executableDir,
                                                                const std::filesystem::path& fromExecutable,
                                                                const std::filesystem::path& sourceTree);
    // The first candidate that is a folder; empty when none is.
    static std::filesystem::path FindContent(const std::vector<std::filesystem::path>& candidates);
};

}  // namespace engine
