#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace hoplark {

// Where the local service stand-ins keep their files (events, the store's ledger, the remote
// values override), and whether a window is there to show their panels.
class HLServicesConfig {
public:
    static std::filesystem::path DataDir();
    // The file that a setting names, inside the data folder. A name that is absolute, climbs out with
    // "..", or leads out through a symbolic link is refused with a log line naming the setting.
    static std::optional<std::filesystem::path> DataFile(std::string_view name, std::string_view setting);
    static void SetDataDir(std::filesystem::path dir);
    static bool Headless();
    static void SetHeadless(bool headless);
};

}  // namespace hoplark
