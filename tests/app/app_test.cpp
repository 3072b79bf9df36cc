#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"

namespace {

struct RunResult {
    int code;
    std::string out;
};

// `shell` goes before the command, e.g. limits set for the game alone.
RunResult RunGame(const std::string& args, const std::string& shell = "") {
    const std::string cmd = shell + std::string(SCRAPBOT_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::filesystem::path TempDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("scrapbot-test-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

TEST(AppTest, HeadlessRunBootsIntoTheMainSceneAndPrintsItsSummary) {
    const auto data = TempDir("boot");
    const RunResult r = RunGame("--headless --frames 600 --quiet --data-dir " + data.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("frames: 600"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scene: 1 (main)"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(data / "save.sqlite"));
}

TEST(AppTest, SecondsOfGameTimeAreWholeFixedFrames) {
    const auto data = TempDir("seconds");
    const RunResult r = RunGame("--headless --seconds 3 --quiet --data-dir " + data.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("frames: 150\n"), std::string::npos) << r.out;
}

TEST(AppTest, CommandLineErrorsAndHelp) {
    struct Case {
        const char* args;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"--help", 0, "--headless"},
        {"--version", 0, "scrapbot "},
        {"--frobnicate", 2, "unknown option: --frobnicate"},
        {"--frames many", 2, "not a number"},
        {"--dt 0", 2, "--dt must be"},
        {"--windowed 12", 2, "WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunGame(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(AppTest, BrokenContentStopsTheStartWithFileAndField) {
    struct Case {
        const char* file;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"scenes/main.json", R"({"objects": [{"name": "x", "components": [{"type": "NoSuchThing"}]}]})",
         "main.json: objects[0]: components[0]: unknown component type \"NoSuchThing\""},
        {"scenes/main.json", R"({"objects": [{"name": "x", "components": "Camera"}]})",
         "main.json: objects[0]: components: expected an array, got string"},
        {"scenes/main.json", R"({"objects": [{"name": "x", "components": [{"type": ["Camera"]}]}]})",
         "main.json: objects[0]: components[0]: type: expected a string, got array"},
        {"prefabs/deep.json", R"({"prefabs": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "deep.json: not valid JSON: nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        const auto dir = TempDir("content");
        std::filesystem::copy(SCRAPBOT_CONTENT, dir / "content", std::filesystem::copy_options::recursive);
        std::ofstream(dir / "content" / c.file) << c.text;
        const RunResult r = RunGame("--headless --frames 10 --data-dir " + (dir / "data").string() + " --content " +
                                    (dir / "content").string());
        EXPECT_EQ(r.code, scrapbot::kExitContent) << r.out;
        EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
    }
}

// A full disk (here the file-size limit) is no reason to start a new game over a good save.
TEST(AppTest, SaveThatCannotBeWrittenStopsTheStartAndStaysIntact) {
    const auto data = TempDir("fullsave");
    const std::string args = "--headless --frames 10 --quiet --data-dir " + data.string();
    ASSERT_EQ(RunGame(args).code, 0);
    const auto save = data / "save.sqlite";
    std::ifstream in(save, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    const RunResult r = RunGame(args, "trap '' XFSZ; ulimit -f 0; exec ");
    EXPECT_EQ(r.code, scrapbot::kExitFatal) << r.out;
    EXPECT_NE(r.out.find(save.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("File too large"), std::string::npos) << r.out;
    std::ifstream again(save, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

TEST(AppTest, OptionsParseValues) {
    const char* argv[] = {"scrapbot", "--headless", "--seconds", "2.5", "--seed", "42", "--windowed", "800x600"};
    std::string error;
    auto o = scrapbot::ParseOptions(8, const_cast<char**>(argv), error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_FLOAT_EQ(*o->seconds, 2.5f);
    EXPECT_EQ(*o->seed, 42u);
    EXPECT_EQ(o->windowWidth, 800);
    EXPECT_EQ(o->windowHeight, 600);
}

}  // namespace
