#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace {

// Tests name their files by absolute paths. Run from the source tree, a relative default such as the
// content folder would find the real one and change what a test sees, so every run starts in an empty
// folder of its own, as under ctest.
struct EmptyWorkingFolder {
    std::filesystem::path dir;
    EmptyWorkingFolder() {
        std::error_code ec;
        dir = std::filesystem::temp_directory_path(ec) / ("scrapbot-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir, ec);
        if (!ec) std::filesystem::current_path(dir, ec);
    }
    ~EmptyWorkingFolder() {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetQuiet(true);
    const EmptyWorkingFolder folder;
    return RUN_ALL_TESTS();
}
