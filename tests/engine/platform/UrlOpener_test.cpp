/*
 * Runs the link opener against a fake program found through PATH, so no real browser starts.
 * FakeOpener installs a script that records its arguments in a file; a test opens a link, waits
 * for that file and compares the lines. Both tests change PATH for the whole process and put it
 * back at the end.
 */
#include "engine/platform/UrlOpener.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Puts a fake opener first on PATH: it writes its argument count and arguments, one a line, to a file.
class FakeOpener {
public:
    FakeOpener() {
        if (const char* p = std::getenv("PATH")) savedPath = p;
        const std::filesystem::path script = dir / UrlOpener::opener;
        // The script writes calls.tmp and then renames it to calls within one folder, so
        // WaitForCall, which looks only for calls, can't read a half-written list.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir / "calls.tmp").string()
                              << "\"\nmv \"" << (dir / "calls.tmp").string() << "\" \"" << Calls().string() << "\"\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("PATH", (dir.Path().string() + ":" + savedPath).c_str(), 1);
    }
    ~FakeOpener() { ::setenv("PATH", savedPath.c_str(), 1); }

    std::filesystem::path Calls() const { return dir / "calls"; }

    // The opener's argument lines, once it has run (the opener runs on its own).
    std::vector<std::string> WaitForCall() const {
        // Gives up after 500 waits of 10 ms, about 5 seconds; without a call the result is then an
        // empty list.
        for (int i = 0; i < 500 && !std::filesystem::exists(Calls()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(Calls());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Removed so the next wait can't take this call's record for its own, and so the test's
        // last check sees only calls from refused links.
        std::filesystem::remove(Calls());
        return lines;
    }

    test::TempDir dir;
    std::string savedPath;
};

TEST(UrlOpenerTest, OnlyHttpsAddressesReachTheOpenerAsOneUntouchedArgument) {
    Log::SetQuiet(true);
    FakeOpener fake;
    // Shell characters stay in the one argument: no shell ever reads it.
    for (const std::string& url : {std::string("https://scrapbot.example/privacy"),
                                  std::string("HTTPS://Scrapbot.example/a;b$(id)`id`&c=|d>e"),
                                  std::string("https://scrapbot.example:8443/q?x='1'#top")}) {
        ASSERT_TRUE(UrlOpener::Open(url)) << url;
        // The 1 is the script's argument count; a link split in two would give 2 here.
        EXPECT_EQ(fake.WaitForCall(), (std::vector<std::string>{"1", url}));
    }
    for (const std::string url : {"http://scrapbot.example/", "file:///etc/passwd", "javascript:alert(1)",
                                  "https://", "https:///path", "https://scrapbot.example/a b", " https://a.example",
                                  "-https://a.example", "https://a.example/\n", "xdg-open", ""}) {
        EXPECT_FALSE(UrlOpener::IsAllowed(url)) << url;
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
    }
    EXPECT_FALSE(std::filesystem::exists(fake.Calls())) << "a refused link starts nothing";
}

TEST(UrlOpenerTest, AMissingOpenerIsAFailureNotACrash) {
    Log::SetQuiet(true);
    test::TempDir empty;
    std::string saved;
    if (const char* p = std::getenv("PATH")) saved = p;
    ::setenv("PATH", empty.Path().c_str(), 1);
    // The folder on PATH is empty, so the lookup finds no program and Open has to report false.
    EXPECT_FALSE(UrlOpener::Open("https://scrapbot.example/privacy"));
    ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace engine
