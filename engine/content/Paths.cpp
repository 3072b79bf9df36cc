/*
 * Works out the folders the game uses from the environment, the executable's location and a list
 * of candidates.
 */
#include "engine/content/Paths.h"

#include <cstdlib>

namespace engine {
namespace {
// An empty variable counts as unset. With XDG_DATA_HOME=/d the result is /d/scrapbot; without it
// and with HOME=/home/u it is /home/u/.local/share/scrapbot, and without HOME the path starts at
// the working directory.
std::filesystem::path FromXdg(const char* var, const char* fallback) {
    if (const char* v = std::getenv(var); v && *v) return std::filesystem::path(v) / "scrapbot";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallback / "scrapbot";
}
}  // namespace

Paths& Paths::Current() {
    // Built on the first call, which is when the environment is read; callers share this one
    // object and may change it.
    static Paths paths{std::filesystem::path("content"), DefaultDataDir(), DefaultConfigDir()};
    return paths;
}

std::filesystem::path Paths::DefaultDataDir() { return FromXdg("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path Paths::DefaultConfigDir() { return FromXdg("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path Paths::ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::vector<std::filesystem::path> Paths::ContentCandidates(const std::filesystem::path& executableDir,
                                                            const std::filesystem::path& fromExecutable,
                                                            const std::filesystem::path& sourceTree) {
    std::vector<std::filesystem::path> out;
    // Folds ".." as text without touching the disk: /opt/g/bin with ../share gives /opt/g/share.
    if (!executableDir.empty()) out.push_back((executableDir / fromExecutable).lexically_normal());
    if (!sourceTree.empty()) out.push_back(sourceTree);
    return out;
}

std::filesystem::path Paths::FindContent(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_directory(c, ec)) return c;
    }
    return {};
}

}  // namespace engine
