#pragma once
#include <filesystem>

namespace hoplark {

// Where the local service stand-ins keep their files (events, the store's ledger, the remote
// values override), and whether a window is there to show their panels.
class HLServicesConfig {
public:
    static std::filesystem::path DataDir();
    static void SetDataDir(std::filesystem::path dir);
    static bool Headless();
    static void SetHeadless(bool headless);
};

}  // namespace hoplark
