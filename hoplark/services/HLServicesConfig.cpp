/*
 * Keeps the data folder and the headless flag in one static guarded by a mutex, and turns a file
 * name from a setting into a path inside that folder. DataFile takes the root from DataDir and
 * returns either the resolved path or nothing, with a log line. The getters return copies, so
 * callers hold no reference into the shared state.
 */
#include "hoplark/services/HLServicesConfig.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "engine/content/Paths.h"
#include "engine/core/Log.h"

namespace hoplark {
namespace {

struct State {
    std::mutex mutex;
    std::optional<std::filesystem::path> dataDir;  // unset: the engine's data folder
    bool headless = true;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

std::filesystem::path HLServicesConfig::DataDir() {
    std::lock_guard lock(S().mutex);
    return S().dataDir ? *S().dataDir : engine::Paths::Current().data;
}

std::optional<std::filesystem::path> HLServicesConfig::DataFile(std::string_view name, std::string_view setting) {
    namespace fs = std::filesystem;
    const fs::path relative(name);
    // Any ".." part is refused, even in "a/../b", which would stay inside.
    bool inside = !name.empty() && relative.is_relative() && !relative.has_root_name() &&
                  std::none_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
    fs::path file;
    if (inside) {
        // Resolved through every link that exists, so a linked folder or file cannot lead elsewhere.
        std::error_code ec;
        // weakly_canonical accepts a path whose last parts do not exist yet, so a file can be
        // named before it is created. DataDir takes the lock itself, so it must not be held here.
        const fs::path root = fs::weakly_canonical(DataDir(), ec);
        file = ec ? fs::path() : fs::weakly_canonical(root / relative, ec);
        // Paths are compared part by part, so "/data2/x" does not pass for a root of "/data". The
        // whole root must match and at least one more part must follow.
        const auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        inside = !ec && r == root.end() && f != file.end();
    }
    if (!inside) {
        // The value itself stays out of the log, like every setting.
        engine::Log::Error("[HL] Refused the " + std::string(setting) +
                           " setting: it must name a file inside the data folder");
        return std::nullopt;
    }
    return file;
}

void HLServicesConfig::SetDataDir(std::filesystem::path dir) {
    std::lock_guard lock(S().mutex);
    S().dataDir = std::move(dir);
}

bool HLServicesConfig::Headless() {
    std::lock_guard lock(S().mutex);
    return S().headless;
}

void HLServicesConfig::SetHeadless(bool headless) {
    std::lock_guard lock(S().mutex);
    S().headless = headless;
}

}  // namespace hoplark
