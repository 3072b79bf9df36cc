#include "engine/content/Paths.h"

#include <cstdlib>

namespace engine {
namespace {
std::filesystem::path FromXdg(const char* var, const char* fallback) {
    if (const char* v = std::getenv(var); v && *v) return std::filesystem::path(v) / "scrapbot";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallback / "scrapbot";
}
}  // namespace

Paths& Paths::Current() {
    static Paths paths{std::filesystem::path("content"), DefaultDataDir(), DefaultConfigDir()};
    return paths;
}

std::filesystem::path Paths::DefaultDataDir() { return FromXdg("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path Paths::DefaultConfigDir() { return FromXdg("XDG_CONFIG_HOME", ".config"); }

}  // namespace engine
