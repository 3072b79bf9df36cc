/*
 * Runs the install-deps script as a child process in a made-up environment and checks its output
 * and exit status. A temporary folder holding links to real tools and small stub scripts serves as
 * the whole PATH, so the result does not depend on what the host has installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A machine with none of the packages, no root and no sudo: only the tools the script needs, with
// `id` saying "not root" and `dpkg-query` knowing no package.
TEST(InstallDepsTest, WithoutRootOrSudoPrintsTheLineToRunAsRootAndFails) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto bin = std::filesystem::temp_directory_path() / ("scrapbot-deps-" + std::to_string(getpid()));
    std::filesystem::remove_all(bin);
    std::filesystem::create_directories(bin);
    for (const char* tool : {"bash", "grep"}) {
        const std::filesystem::path real = std::filesystem::path("/usr/bin") / tool;
        // Falls back to /bin where the tool is not under /usr/bin.
        std::filesystem::create_symlink(std::filesystem::exists(real) ? real : std::filesystem::path("/bin") / tool,
                                        bin / tool);
    }
    auto stub = [&](const char* name, const char* body) {
        std::ofstream(bin / name) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    };
    stub("id", "echo 1000");
    stub("dpkg-query", "exit 1");
    const auto script = std::filesystem::path(SCRAPBOT_CONTENT).parent_path() / "tools" / "install-deps";
    // env -i drops the inherited variables, and 2>&1 merges errors into the text that is searched
    // below.
    const std::string cmd = "env -i PATH=" + bin.string() + " " + script.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = pclose(p);
    // Removed before the checks, because a failing ASSERT returns at once.
    std::filesystem::remove_all(bin);

    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_NE(WEXITSTATUS(status), 0) << out;
    // The script has to notice that sudo is missing, not try it and fail.
    EXPECT_EQ(out.find("sudo: command not found"), std::string::npos) << out;
    EXPECT_NE(out.find("run this as root"), std::string::npos) << out;
    EXPECT_NE(out.find("  apt-get update && apt-get install -y --no-install-recommends build-essential cmake "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" xvfb xauth "), std::string::npos) << out;
}

}  // namespace
