#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Where the game reads design data and settings, and keeps saves and logs.
struct Paths {
    std::filesystem::path content;  // content/
    std::filesystem::path data;     // $XDG_DATA_HOME/scrapbot or --data-dir
    std::filesystem::path config;   // $XDG_CONFIG_HOME/scrapbot: setting overrides

    static Paths& Current();
    static std::filesystem::path DefaultDataDir();
    static std::filesystem::path DefaultConfigDir();
};

}  // namespace engine
