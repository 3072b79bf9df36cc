#include "hoplark/services/HLServicesConfig.h"

#include <mutex>
#include <optional>

#include "engine/content/Paths.h"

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
