#include "hoplark/services/HLServicesConfig.h"

#include <cstdlib>
#include <mutex>

namespace hoplark {
namespace {

struct State {
    std::mutex mutex;
    std::filesystem::path dataDir = [] {
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "scrapbot";
        if (const char* h = std::getenv("HOME"); h && *h)
            return std::filesystem::path(h) / ".local" / "share" / "scrapbot";
        return std::filesystem::path("scrapbot-data");
    }();
    bool headless = true;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

std::filesystem::path HLServicesConfig::DataDir() {
    std::lock_guard lock(S().mutex);
    return S().dataDir;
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
