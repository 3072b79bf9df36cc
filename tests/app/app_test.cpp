#include <gtest/gtest.h>

#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "app/ContentCheck.h"
#include "app/Environment.h"
#include "app/Options.h"
#include "engine/platform/PreferenceStore.h"

namespace {

struct RunResult {
    int code;
    std::string out;
};

// `shell` goes before the command: limits or variables set for the game alone.
RunResult RunGame(const std::string& args, const std::string& shell = "", const std::string& binary = SCRAPBOT_BINARY) {
    const std::string cmd = shell + binary + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The folders a test made go when its process ends, so repeated runs do not fill the temp folder.
struct MadeDirs {
    std::vector<std::filesystem::path> dirs;
    ~MadeDirs() {
        std::error_code ec;
        for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
};

std::filesystem::path TempDir(const std::string& name) {
    static MadeDirs made;
    auto d = std::filesystem::temp_directory_path() / ("scrapbot-test-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    made.dirs.push_back(d);
    return d;
}

// A copy of the shipped content to break one file of.
struct ContentCopy {
    std::filesystem::path root;
    explicit ContentCopy(const std::string& name) : root(TempDir(name) / "content") {
        std::filesystem::copy(SCRAPBOT_CONTENT, root, std::filesystem::copy_options::recursive);
    }
    void Write(const std::string& file, const std::string& text) const { std::ofstream(root / file) << text; }
    // Replaces one member of a JSON file, given as a JSON pointer.
    void Set(const std::string& file, const std::string& pointer, const nlohmann::json& value) const {
        std::ifstream in(root / file);
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
        j[nlohmann::ordered_json::json_pointer(pointer)] = value;
        Write(file, j.dump(1));
    }
};

TEST(AppTest, HeadlessRunBootsIntoTheMainSceneAndPrintsItsSummary) {
    const auto data = TempDir("boot");
    const RunResult r = RunGame("--headless --frames 600 --quiet --data-dir " + data.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("frames: 600"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scene: 1 (main)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("game time: 12 s\n"), std::string::npos) << r.out;
    // A fresh install starts from the design values the seeding writes: stored level 0, the starting money.
    EXPECT_NE(r.out.find("level: 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("balances: money 20, screws 0,"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("xp "), std::string::npos) << "experience is not a balance\n" << r.out;
    EXPECT_TRUE(std::filesystem::exists(data / "save.sqlite"));
}

TEST(AppTest, SecondsOfGameTimeAreWholeFixedFrames) {
    // The count is the point, not the world: an empty main scene keeps 100,000 frames cheap under the
    // sanitizers.
    const ContentCopy content("seconds");
    content.Write("scenes/main.json", R"({"objects": []})");
    const RunResult r = RunGame("--headless --seconds 2000 --quiet --content " + content.root.string() +
                                " --data-dir " + (content.root.parent_path() / "data").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("frames: 100000\n"), std::string::npos) << r.out;

    struct Case {
        double seconds, dt;
        int frames;
    };
    const Case cases[] = {
        {3, 0.02, 150},          {2000, 0.02, 100000}, {100000, 0.02, 5000000}, {42949672.94, 0.02, 2147483647},
        {0.03, 0.02, 2},         {0.1, 1.0 / 3, 1},   {0, 0.02, 0},
    };
    for (const auto& c : cases) {
        const auto frames = scrapbot::FramesForSeconds(c.seconds, c.dt);
        ASSERT_TRUE(frames) << c.seconds;
        EXPECT_EQ(*frames, c.frames) << c.seconds << " s at " << c.dt;
    }
    EXPECT_FALSE(scrapbot::FramesForSeconds(42949673, 0.02)) << "past the frame counter";
    EXPECT_FALSE(scrapbot::FramesForSeconds(INFINITY, 0.02));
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
        {"--frames 99999999999", 2, "--frames 99999999999 is more than a run can count (at most 2147483647)"},
        {"--frames 999999999999999999999", 2, "is too large"},
        {"--headless --seconds 1e9", 2, "--seconds 1e+09 is more frames than a run can count: at --dt 0.02 at most 42949672 s"},
        {"--headless --seconds inf", 2, "--seconds must be a finite number"},
        {"--headless --seconds nan", 2, "--seconds must be a finite number"},
        {"--headless --seconds-if-headless 1e300", 2, "--seconds-if-headless 1e+300 is more frames"},
        {"--dt 0", 2, "--dt must be"},
        {"--dt 0.5", 2, "--dt must be above 0 and at most 0.333 (the engine's frame-time cap)"},
        {"--headless --screenshot shot.png --frames 3", 2, "--screenshot needs a window"},
        {"--screenshot shot.png", 2, "--screenshot needs --frames N"},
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

TEST(AppTest, NoDisplayExitsOrRunsHeadlessWhenAsked) {
    const auto data = TempDir("display");
    // SDL falls back to an invisible offscreen window when the display is dead. Its D-Bus connection
    // keeps an allocation to exit, which is not ours: no leak check of these runs under ASan.
    for (std::string env : {"env SDL_VIDEODRIVER=offscreen ", "env SDL_VIDEODRIVER=dummy ",
                            "env -u WAYLAND_DISPLAY DISPLAY=:97 "}) {
        env += "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
        const RunResult none = RunGame("--frames 3 --data-dir " + data.string(), env);
        EXPECT_EQ(none.code, scrapbot::kExitNoWindow) << env << "\n" << none.out;
        EXPECT_NE(none.out.find("cannot open a window: no display"), std::string::npos) << env << "\n" << none.out;
        const RunResult fallback = RunGame("--headless-fallback --frames 3 --data-dir " + data.string(), env);
        EXPECT_EQ(fallback.code, 0) << env << "\n" << fallback.out;
        EXPECT_NE(fallback.out.find("frames: 3\n"), std::string::npos) << env << "\n" << fallback.out;
    }
}

TEST(AppTest, PortraitWindowFitsTheUsableArea) {
    struct Case {
        int usableW, usableH, w, h;
    };
    for (const Case c : {Case{1366, 728, 382, 680}, Case{1920, 1040, 558, 992}, Case{400, 1000, 392, 696}}) {
        const auto size = scrapbot::PortraitWindowSize(c.usableW, c.usableH);
        EXPECT_EQ(size.width, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(size.height, c.h) << c.usableW << "x" << c.usableH;
    }
}

TEST(AppTest, UnusableDataFolderRefusesToStartNamingTheCause) {
    const auto dir = TempDir("datadir");
    std::ofstream(dir / "file") << "x";
    const RunResult notDir = RunGame("--headless --frames 3 --data-dir " + (dir / "file" / "data").string());
    EXPECT_EQ(notDir.code, scrapbot::kExitFatal) << notDir.out;
    EXPECT_NE(notDir.out.find("cannot create the data folder " + (dir / "file" / "data").string() + ": Not a directory"),
              std::string::npos)
        << notDir.out;

    // A folder of someone else: as root the game runs as nobody, else the folder is made read-only.
    const auto locked = dir / "locked";
    std::filesystem::create_directories(locked);
    std::string prefix;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
        std::filesystem::permissions(dir, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
        prefix = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
    } else {
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    for (const auto& [folder, text] : {std::pair{locked, "cannot write in the data folder "},
                                       std::pair{locked / "sub", "cannot create the data folder "}}) {
        const RunResult r = RunGame("--headless --frames 3 --data-dir " + folder.string(), "", prefix + SCRAPBOT_BINARY);
        EXPECT_EQ(r.code, scrapbot::kExitFatal) << r.out;
        EXPECT_NE(r.out.find(text + folder.string() + ": Permission denied"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(folder / "save.sqlite"));
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(AppTest, EveryContentFileIsCheckedByFileAndField) {
    EXPECT_EQ(scrapbot::CheckContentFiles(SCRAPBOT_CONTENT), std::vector<std::string>{});
    struct Case {
        const char* file;
        const char* pointer;
        nlohmann::json value;
        const char* problem;
    };
    const Case cases[] = {
        {"localization/LocalizationTable.json", "/entries/LEVEL/fr", 3, "entries.LEVEL.fr: expected a text"},
        {"localization/LocalizationTable.json", "/locales/1/code", nullptr, "locales[1].code: expected a text"},
        {"localization/LocalizationTable.json", "/entries", nlohmann::json::array(), "entries: expected an object"},
        {"ui/sprites.json", "/sprites/2/color/r", "red", "sprites[2].color.r: expected a number from 0 to 1"},
        {"ui/sprites.json", "/sprites/0/shape", "blob", "sprites[0].shape: expected circle, square, diamond, hexagon or panel"},
        {"ui/sprites.json", "/sprites/0/border", nlohmann::json::parse(R"({"left": -4})"),
         "sprites[0].border.left: expected a number of pixels from 0"},
        {"ui/sprites.json", "/sprites/1/id", "", "sprites[1].id: expected a text"},
        {"settings/physics.json", "/gravity", "down", "gravity"},
        {"settings/physics.json", "/ignoredLayerPairs", nlohmann::json::parse(R"([{"a": "Default", "b": "Nowhere"}])"),
         "ignoredLayerPairs[0].b: unknown layer \"Nowhere\""},
        {"settings/time_service.json", "/timeoutSeconds", -1, "timeoutSeconds: expected a number of seconds above 0"},
        {"settings/time_service.json", "/timeoutSeconds", "soon", "timeoutSeconds"},
        {"settings/display.json", "/antiAliasing", 3, "antiAliasing: expected 0, 2, 4, 8 or 16 samples"},
        {"settings/Hoplark/HLMainSettings.json", "/moduleInfo/Version", 2, "HLMainSettings.moduleInfo.Version: expected a text"},
        {"settings/Hoplark/HLLocalMMPSettings.json", "/fail", "no", "HLLocalMMPSettings.fail: expected true or false"},
    };
    for (const auto& c : cases) {
        const ContentCopy content("check");
        content.Set(c.file, c.pointer, c.value);
        const auto problems = scrapbot::CheckContentFiles(content.root);
        ASSERT_EQ(problems.size(), 1u) << c.file << " " << c.pointer << "\n" << testing::PrintToString(problems);
        EXPECT_NE(problems[0].find((content.root / c.file).string() + ": "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
    const ContentCopy content("unreadable");
    content.Write("ui/sprites.json", "{ broken");
    std::filesystem::remove(content.root / "settings" / "Hoplark" / "HLGeolocationSettings.json");
    const auto problems = scrapbot::CheckContentFiles(content.root);
    ASSERT_EQ(problems.size(), 2u) << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("sprites.json: not valid JSON"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("HLGeolocationSettings.json: cannot be read"), std::string::npos) << problems[1];
}

TEST(AppTest, BrokenSettingsStopAHeadlessStartToo) {
    const ContentCopy content("settings");
    content.Set("settings/physics.json", "/raysHitTriggers", "yes");
    const RunResult r = RunGame("--headless --frames 3 --content " + content.root.string() + " --data-dir " +
                                (content.root.parent_path() / "data").string());
    EXPECT_EQ(r.code, scrapbot::kExitContent) << r.out;
    EXPECT_NE(r.out.find("physics.json: raysHitTriggers: expected"), std::string::npos) << r.out;
}

TEST(AppTest, InstalledGameFindsContentBesideItsBinaryAndSaysWhenMissing) {
    // The prefix sits beside the build's binary so a hard link can stand for the installed copy.
    const auto prefix = std::filesystem::path(SCRAPBOT_BINARY).parent_path() / ("test-prefix-" + std::to_string(getpid()));
    std::filesystem::remove_all(prefix);
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix / "share" / "scrapbot");
    std::error_code ec;
    std::filesystem::create_hard_link(SCRAPBOT_BINARY, prefix / "bin" / "scrapbot", ec);
    if (ec) std::filesystem::copy_file(SCRAPBOT_BINARY, prefix / "bin" / "scrapbot");
    const auto installed = prefix / "share" / "scrapbot" / "content";
    std::filesystem::copy(SCRAPBOT_CONTENT, installed, std::filesystem::copy_options::recursive);
    const std::string data = " --data-dir " + (prefix / "data").string();

    const RunResult ok = RunGame("--headless --frames 3" + data, "", (prefix / "bin" / "scrapbot").string());
    EXPECT_EQ(ok.code, 0) << ok.out;
    // Proof of which folder was read: break the installed copy only.
    std::ofstream(installed / "settings" / "physics.json") << "{";
    const RunResult broken = RunGame("--headless --frames 3" + data, "", (prefix / "bin" / "scrapbot").string());
    EXPECT_EQ(broken.code, scrapbot::kExitContent) << broken.out;
    EXPECT_NE(broken.out.find((installed / "settings" / "physics.json").string()), std::string::npos) << broken.out;

    const RunResult missing = RunGame("--headless --frames 3 --content " + (prefix / "nowhere").string() + data);
    EXPECT_EQ(missing.code, scrapbot::kExitContent) << missing.out;
    EXPECT_NE(missing.out.find("the content folder " + (prefix / "nowhere").string() + " is missing"), std::string::npos)
        << missing.out;
    std::filesystem::remove_all(prefix);
}

std::vector<nlohmann::json> EventLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(AppTest, LogAndEventFilesArePrivateStampedAndCountTheInstallOnce) {
    const auto data = TempDir("logs");
    // Consent answered in the run's own configuration folder, so the attribution module starts.
    const auto config = TempDir("logs-config");
    std::filesystem::create_directories(config / "scrapbot" / "Hoplark");
    std::ofstream(config / "scrapbot" / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
    for (int run = 0; run < 2; ++run) {
        const RunResult r = RunGame("--headless --frames 30 --quiet --data-dir " + data.string(),
                                    "env XDG_CONFIG_HOME=" + config.string() + " ");
        ASSERT_EQ(r.code, 0) << r.out;
    }
    for (const char* name : {"scrapbot.log", "events.jsonl", "save.sqlite"}) {
        struct stat st {};
        ASSERT_EQ(stat((data / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    std::ifstream in(data / "scrapbot.log");
    std::stringstream log;
    log << in.rdbuf();
    int sessions = 0;
    for (size_t at = log.str().find("session start: scrapbot "); at != std::string::npos;
         at = log.str().find("session start: scrapbot ", at + 1))
        ++sessions;
    EXPECT_EQ(sessions, 2);
    EXPECT_EQ(log.str().find("<color="), std::string::npos) << "tags are taken out in the file";

    const auto events = EventLines(data / "events.jsonl");
    int installs = 0;
    std::set<std::string> sessionIds;
    for (const auto& e : events) {
        installs += e["kind"] == "attribution.install";
        ASSERT_TRUE(e.contains("timestamp") && e["timestamp"].is_string()) << e.dump();
        EXPECT_EQ(e["timestamp"].get<std::string>().size(), 24u) << e.dump();  // 2026-12-27T16:20:01.123Z
        sessionIds.insert(e["session"].get<std::string>());
    }
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(sessionIds.size(), 2u);
}

TEST(AppTest, TerminalShowsWarningsByDefaultEverythingVerboseNothingQuiet) {
    const auto data = TempDir("terminal");
    const RunResult normal = RunGame("--headless --frames 30 --data-dir " + data.string());
    const RunResult verbose = RunGame("--headless --frames 30 --verbose --data-dir " + data.string());
    const RunResult quiet = RunGame("--headless --frames 30 --quiet --data-dir " + data.string());
    for (const auto* r : {&normal, &verbose, &quiet}) {
        EXPECT_EQ(r->code, 0) << r->out;
        EXPECT_NE(r->out.find("frames: 30\n"), std::string::npos) << r->out;
        EXPECT_EQ(r->out.find("<color="), std::string::npos) << "not a terminal: tags are taken out\n" << r->out;
    }
    EXPECT_EQ(normal.out.find("[info]"), std::string::npos) << normal.out;
    EXPECT_NE(verbose.out.find("[info]"), std::string::npos) << verbose.out;
    EXPECT_EQ(quiet.out.find("[warning]"), std::string::npos) << quiet.out;
    EXPECT_EQ(quiet.out.find("[info]"), std::string::npos) << quiet.out;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// A save of a player past the first launch (intro and tutorial done), so a window test sees the world
// as it is played on rather than the intro.
void SeedReturningPlayer(const std::filesystem::path& data) {
    engine::PreferenceStore save;
    ASSERT_TRUE(save.Open(data / "save.sqlite")) << save.OpenError();
    save.SetInt("Intro", 1);
    save.SetInt("TutoStep", 17);
    save.Save();
}

// Consent waits for the player headless unless the configuration answers it: a tap on its panel is the
// script's first real work, and the scene the report names shows whether it landed.
TEST(AppTest, ScriptedTapsDriveARunAndTheReportRecordsIt) {
    const auto dir = TempDir("scripted");
    const auto config = dir / "config";  // no consent answer here
    std::filesystem::create_directories(config);
    const std::string env = "env XDG_CONFIG_HOME=" + config.string() + " ";
    struct Case {
        const char* script;
        const char* scene;
        const char* menu = nullptr;  // the menu left open, none when null
    };
    for (const Case& c : {Case{"", "boot"}, Case{R"({"t": 0.5, "tap": "HLConsentScreen/Panel/Yes"})", "main"},
                          Case{"# by name\n{\"t\": 0.5, \"tap\": \"Yes\"}", "main"},
                          // Through the first launch's intro and its story run, which gives the HUD back.
                          Case{"{\"t\": 0.5, \"tap\": \"Yes\"}\n{\"t\": 1, \"tap\": \"IntroNameNext\"}\n"
                               "{\"t\": 1.2, \"tap\": \"IntroStart\"}\n{\"t\": 5, \"tap\": \"UpgradeButton\"}",
                               "main", "UpgradeShop"}}) {
        std::filesystem::remove_all(dir / "data");
        std::ofstream(dir / "script.jsonl") << c.script << "\n";
        const RunResult r = RunGame("--headless --frames 300 --quiet --data-dir " + (dir / "data").string() +
                                        " --input-script " + (dir / "script.jsonl").string() + " --report " +
                                        (dir / "report.json").string(),
                                    env);
        ASSERT_EQ(r.code, 0) << c.script << "\n" << r.out;
        const nlohmann::json report = ReadJson(dir / "report.json");
        ASSERT_TRUE(report.is_object()) << c.script;
        EXPECT_EQ(report["exitCode"], 0);
        EXPECT_EQ(report["frames"], 300);
        EXPECT_EQ(report["gameTime"], 6.0);
        EXPECT_EQ(report["scene"], c.scene) << c.script;
        EXPECT_EQ(report["menuOpen"], c.menu ? nlohmann::json(c.menu) : nlohmann::json()) << c.script;
        // The main scene seeds the design values (stored level 0, the starting money); the boot scene does not.
        const bool seeded = std::string(c.scene) == "main";
        EXPECT_EQ(report["level"], seeded ? 0 : 1) << c.script;
        EXPECT_EQ(report["xp"], 0);
        EXPECT_EQ(report["balances"]["money"], seeded ? 20.0 : 0.0) << c.script;
        EXPECT_EQ(report["balances"]["brokenClaws"], 0.0);
        EXPECT_EQ(report["balances"].size(), 26u) << "every resource kind but experience";
        EXPECT_FALSE(report["balances"].contains("xp"));
    }
    const nlohmann::json main = ReadJson(dir / "report.json");
    EXPECT_EQ(main["areasUnlocked"], nlohmann::json::array({0})) << main.dump();
    EXPECT_EQ(main["subAreasUnlocked"], nlohmann::json::array()) << main.dump();
}

TEST(AppTest, FailingExitsLeaveAReportToo) {
    const auto dir = TempDir("failreport");
    const ContentCopy content("failreport-content");
    content.Write("scenes/main.json", "{");
    std::ofstream(dir / "bad.jsonl") << "{\"t\": 1, \"joystick\": [0, 1]}\n\n{\"t\": 2, \"tap\": \"A\", \"key\": \"B\"}\n";
    const std::string report = " --report " + (dir / "report.json").string();
    struct Case {
        std::string args;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"--headless --frames 5 --input-script " + (dir / "bad.jsonl").string(), scrapbot::kExitUsage,
         "bad.jsonl:3: a second action"},
        {"--headless --frames 5 --input-script " + (dir / "none.jsonl").string(), scrapbot::kExitUsage,
         "none.jsonl: cannot read the input script"},
        {"--headless --frames 5 --content " + content.root.string(), scrapbot::kExitContent, "main.json"},
        {"--headless --frobnicate", scrapbot::kExitUsage, "unknown option"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir / "report.json");
        const RunResult r = RunGame(c.args + " --data-dir " + (dir / "data").string() + report);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
        const nlohmann::json j = ReadJson(dir / "report.json");
        EXPECT_EQ(j["exitCode"], c.code) << c.args << "\n" << j.dump();
        EXPECT_EQ(j["frames"], 0) << c.args;
        EXPECT_TRUE(j["scene"].is_null()) << "no world, nothing claimed\n" << j.dump();
        EXPECT_TRUE(j["balances"].is_null()) << j.dump();
    }
    // Stopped from outside while it plays: the frame ends, the game saves and the report is written.
    std::filesystem::remove(dir / "report.json");
    const std::string data = (dir / "stopped").string();
    const RunResult stopped = RunGame(
        "", "",
        "sh -c '" + std::string(SCRAPBOT_BINARY) + " --headless --seconds 100000 --quiet --data-dir " + data + report +
            " & p=$!; while [ ! -e " + data + "/save.sqlite ]; do sleep 0.1; done; sleep 2; kill -TERM $p; wait $p'");
    EXPECT_EQ(stopped.code, 128 + SIGTERM) << stopped.out;
    const nlohmann::json j = ReadJson(dir / "report.json");
    EXPECT_EQ(j["exitCode"], 128 + SIGTERM) << j.dump();
    EXPECT_GT(j["frames"].get<int>(), 0) << j.dump();
    EXPECT_TRUE(j["balances"].is_object()) << j.dump();

    // A report that cannot be written is no success.
    const RunResult r = RunGame("--headless --frames 5 --quiet --data-dir " + (dir / "data").string() + " --report " +
                                (dir / "missing" / "report.json").string());
    EXPECT_EQ(r.code, scrapbot::kExitFatal) << r.out;
    EXPECT_NE(r.out.find("cannot write the report"), std::string::npos) << r.out;
}

// A scripted walk across the start area ends where the script led the robot. The camera of the start
// area looks north, so the joystick's up is +z and its right +x; the robot starts on the pad at the
// origin. The walks keep to the paths and to the ground within 6 m of the sub-areas' ways in at
// (-7.5, 0) and (7.5, 0), which the world keeps clear of props. One second north at full deflection
// sets the stride the other walks are measured in.
TEST(AppTest, ScriptedWalkAcrossTheStartAreaEndsWhereTheScriptLedTheRobot) {
    const auto dir = TempDir("walk");
    std::filesystem::create_directories(dir / "config" / "scrapbot" / "Hoplark");
    std::ofstream(dir / "config" / "scrapbot" / "Hoplark" / "HLCustomGDPRSettings.json")
        << R"({"headlessAnswer": "acceptAll"})";
    const auto walk = [&](const std::string& script) -> std::array<double, 3> {
        std::filesystem::remove_all(dir / "data");
        std::ofstream(dir / "walk.jsonl") << script;
        const RunResult r = RunGame("--headless --seconds 6 --quiet --data-dir " + (dir / "data").string() +
                                        " --input-script " + (dir / "walk.jsonl").string() + " --report " +
                                        (dir / "report.json").string(),
                                    "env XDG_CONFIG_HOME=" + (dir / "config").string() + " ");
        EXPECT_EQ(r.code, 0) << script << "\n" << r.out;
        const nlohmann::json p = ReadJson(dir / "report.json")["robot"]["position"];
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            ADD_FAILURE() << "no finite position after\n" << script << "\n" << p.dump();
            return {NAN, NAN, NAN};
        }
        EXPECT_GT(p[1].get<double>(), 5.0) << "on the ground (y = 5), not under it\n" << script;
        EXPECT_LT(p[1].get<double>(), 7.5) << script;
        return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
    };
    const auto north = walk("{\"t\": 1, \"joystick\": [0, 1]}\n{\"t\": 2, \"joystick\": [0, 0]}\n");
    const double d = north[2];
    EXPECT_GT(d, 3) << "a walking pace";
    EXPECT_LT(d, 8);
    EXPECT_NEAR(north[0], 0, 0.3) << "straight ahead";

    struct Case {
        const char* name;
        std::string script;
        double x, z;       // in strides
        double tolerance;  // metres: a turn carries the body on a little
    };
    const Case cases[] = {
        {"standing still", "# nobody plays\n", 0, 0, 0.3},
        {"east", "{\"t\": 1, \"joystick\": [1, 0]}\n{\"t\": 2, \"joystick\": [0, 0]}\n", 1, 0, 0.3},
        {"west", "{\"t\": 1, \"joystick\": [-1, 0]}\n{\"t\": 2, \"joystick\": [0, 0]}\n", -1, 0, 0.3},
        {"east, then north",
         "{\"t\": 1, \"joystick\": [1, 0]}\n{\"t\": 2, \"joystick\": [0, 1]}\n{\"t\": 3, \"joystick\": [0, 0]}\n", 1, 1,
         1.0},
        {"west, then south",
         "{\"t\": 1, \"joystick\": [-1, 0]}\n{\"t\": 2, \"joystick\": [0, -1]}\n{\"t\": 3, \"joystick\": [0, 0]}\n", -1,
         -1, 1.0},
        // Held past full deflection: shortened to length 1, so no faster than straight ahead.
        {"north-east held too far", "{\"t\": 1, \"joystick\": [5, 5]}\n{\"t\": 2, \"joystick\": [0, 0]}\n", 0.7071,
         0.7071, 0.3},
    };
    for (const Case& c : cases) {
        const auto p = walk(c.script);
        EXPECT_NEAR(p[0], c.x * d, c.tolerance) << c.name << " (stride " << d << " m)";
        EXPECT_NEAR(p[2], c.z * d, c.tolerance) << c.name << " (stride " << d << " m)";
    }
}

// The scripted playthrough (tests/app/playthrough.jsonl): the first launch from a fresh install, its intro
// and tutorial, the first fights through the first sub-area's pay point and the first mission up to the
// first level-up, the first weapon bought and the first quest claimed, one after the other, then the way
// to the boss portal of area 2, the fight with its boss, area 2 opened behind it and the tutorial's last
// step there. The script waits for what it needs, so the checks are of order, not of fixed times.
TEST(AppTest, ScriptedPlaythroughFromAFreshDataFolder) {
    const auto dir = TempDir("playthrough");
    std::filesystem::create_directories(dir / "config" / "scrapbot" / "Hoplark");
    std::ofstream(dir / "config" / "scrapbot" / "Hoplark" / "HLCustomGDPRSettings.json")
        << R"({"headlessAnswer": "acceptAll"})";
    const std::filesystem::path script = std::filesystem::path(SCRAPBOT_CONTENT).parent_path() / "tests" / "app" / "playthrough.jsonl";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    const std::string env = "env XDG_CONFIG_HOME=" + (dir / "config").string() + " ";
    const RunResult run = RunGame("--headless --seconds 480 --seed 7 --quiet --data-dir " + (dir / "played").string() +
                                      " --input-script " + script.string() + " --report " +
                                      (dir / "played.json").string(),
                                  env);
    ASSERT_EQ(run.code, 0) << run.out;
    const nlohmann::json r = ReadJson(dir / "played.json");
    ASSERT_EQ(r["scene"], "main") << r.dump();
    // The game times of the design events, by id (the first of each).
    std::map<std::string, double> sent;
    for (const auto& e : EventLines(dir / "played" / "events.jsonl"))
        if (e["kind"] == "design" && !sent.contains(e["id"])) sent[e["id"]] = e["time"].get<double>();
    const auto at = [&](const std::string& id) { return sent.contains(id) ? sent[id] : -1.0; };
    engine::PreferenceStore save;
    ASSERT_TRUE(save.Open(dir / "played" / "save.sqlite")) << save.OpenError();

    // The intro: its three steps, the name typed and the colour picked, kept in the save.
    for (const char* id : {"IntroTutorial:0", "IntroTutorial:1", "IntroTutorial:2"})
        EXPECT_GE(at(id), 0) << id;
    EXPECT_EQ(save.GetInt("Intro", 0), 1);
    EXPECT_EQ(save.GetString("PlayerName", ""), "RUST");
    const nlohmann::json gameData = nlohmann::json::parse(save.GetString("gameData", "{}"));
    EXPECT_EQ(gameData.value("selectedColorIndex", -1), 3) << "the fourth swatch";

    // The tutorial, each step after the one before: the first fight, the bank, the gem goal, the safe
    // zone, the weapon shop's upgrade and close, the zone goals and the first sub-area they pay for, the
    // first level-up's boss portal and the arrow's arrival there, the gate of area 2 once its boss fell and
    // the last step in area 2's camera zone; the story's runs between them.
    double previous = 0;
    for (int step = 0; step <= 16; ++step) {
        const double t = at("Tutorial:" + std::to_string(step));
        EXPECT_GE(t, previous) << "step " << step;
        previous = t;
    }
    EXPECT_LT(at("Tutorial:11") - at("Tutorial:10"), 180) << "the start area pays the zone goals within a few minutes";
    EXPECT_EQ(r["subAreasUnlocked"], nlohmann::json::array({0})) << "the first sub-area, paid";
    EXPECT_EQ(r["tutoStep"], 17) << "every step run\n" << r.dump();
    EXPECT_GT(at("TeleportToBoss:BossPortal2:PortalTo"), at("Tutorial:14"));
    EXPECT_EQ(r["kills"].value("BossZone2", 0), 1) << "the boss of area 2";
    EXPECT_GT(at("BossDefeated:BossPortal2:True"), at("TeleportToBoss:BossPortal2:PortalTo")) << "back, the boss beaten";
    EXPECT_GT(at("Unlock Main Area:2"), at("BossDefeated:BossPortal2:True")) << "its win opens area 2";
    EXPECT_GT(at("Tutorial:15"), at("Unlock Main Area:2")) << "the arrow to its gate at the cut-scene's end";
    EXPECT_EQ(r["narrativeStep"], 21) << "the story's runs up to the last, in area 2";
    EXPECT_EQ(save.GetInt("WeaponUpgradePropertyCurrentLevelDamageBlaster", 0), 2) << "the gem goal's upgrade";

    // The fight: the start area's species, enough of them for the first level-up (100 experience),
    // whose boss portal cut-scene the director plays after the pay point.
    int kills = 0;
    for (const auto& [species, n] : r["kills"].items())
        if (species.rfind("Base_", 0) == 0) kills += n.get<int>();
    EXPECT_GE(kills, 30) << r.dump();
    EXPECT_GE(r["shotsFired"].get<int>(), kills);
    EXPECT_GT(r["damageDealt"].get<double>(), 0);
    EXPECT_EQ(r["areasUnlocked"], nlohmann::json::array({0, 1, 2})) << "area 1 at the first kills, area 2 by the boss";
    EXPECT_GE(r["level"].get<int>(), 1) << r.dump();
    EXPECT_GT(at("Player Level 2"), at("Tutorial:12"));
    EXPECT_GT(r["robot"]["health"].get<double>(), 0) << "alive, or respawned";
    EXPECT_GT(r["moneyBanked"].get<int>(), 0) << r.dump();

    // The first quest (it came with the Skill item on the way to the first fight), claimed in the skills
    // menu for its skill points.
    EXPECT_EQ(save.GetInt("Skillunlocked", 0), 1);
    EXPECT_EQ(r["questsClaimed"], 1) << r.dump();
    EXPECT_GE(r["skillPoints"]["points"].get<int>(), 25);

    // The first mission, a health level, given and claimed at its giver once the first sub-area is paid,
    // before the fight up to the first level-up.
    EXPECT_EQ(r["missionsClaimed"], 1) << r.dump();
    EXPECT_GT(at("MissionFinished:upgradehealth5"), at("Tutorial:12"));
    EXPECT_LT(at("MissionFinished:upgradehealth5"), at("Player Level 2"));
    EXPECT_EQ(r["upgradeLevels"]["Damage"], 4) << "the first meat's level and two before the boss portal";
    EXPECT_EQ(r["upgradeLevels"]["MaxHealth"], 2) << "the mission's level";

    // The mission's gems buy the scattergun in the weapon shop after the level-up; it is equipped.
    EXPECT_GT(at("Unlock Weapon : Scattergun"), at("Player Level 2"));
    EXPECT_LT(at("Unlock Weapon : Scattergun"), at("Tutorial:14"));
    EXPECT_EQ(r["equipped"]["weapon"], "Scattergun") << r.dump();
    EXPECT_FLOAT_EQ(r["balances"]["gems"].get<float>(), 0) << "the goal's gems and the mission's spent";
    EXPECT_EQ(r["menuOpen"], nullptr);
}

// A screenshot, as 0..1 colours, and the rules the window test reads it with.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    static Picture Load(const std::filesystem::path& file) {
        Picture p;
        int channels = 0;
        if (unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4)) {
            p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
            stbi_image_free(data);
        }
        return p;
    }
    std::array<float, 3> At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
    }
    struct Found {
        int n = 0;
        int x = -1, y = -1;  // their mean
    };
    // Pixels of a rectangle (x0..x1, y0..y1 exclusive, y down) that pass `test`.
    template <class F>
    Found Count(int x0, int x1, int y0, int y1, F test) const {
        long long n = 0, sumX = 0, sumY = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                if (test(At(x, y))) ++n, sumX += x, sumY += y;
        return {static_cast<int>(n), n ? static_cast<int>(sumX / n) : -1, n ? static_cast<int>(sumY / n) : -1};
    }
};

// The robot's orange (top, joints) and the level badge, shaded or sunlit: hue 30 to 45 degrees, saturated.
bool Orange(const std::array<float, 3>& c) {
    const float hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
    if (hi < 0.45f || hi - lo < 0.6f * hi || c[0] != hi) return false;
    const float hue = 60.0f * (c[1] - c[2]) / (hi - lo);
    return hue > 14 && hue < 46;  // short of the yellow tokens (49 degrees)
}
// The robot's light grey shell, up to white where the sun lights it.
bool LightGrey(const std::array<float, 3>& c) {
    const float hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
    return lo > 0.6f && hi - lo < 0.06f;
}
bool Dark(const std::array<float, 3>& c) { return std::max({c[0], c[1], c[2]}) < 0.35f; }

// The window build plays a script the same way (the consent tap lands, the robot walks, the report
// follows), and what a player sees is in the picture: the robot where the camera keeps it, the level
// panel at the top left and the minimap under the counters, showing the world from above.
TEST(AppTest, ScriptedWindowRunShowsTheRobotLevelPanelAndMinimap) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
    const auto dir = TempDir("window");
    std::filesystem::create_directories(dir / "config");
    SeedReturningPlayer(dir / "data");
    std::ofstream(dir / "script.jsonl") << R"({"t": 0.2, "tap": "HLConsentScreen/Panel/Yes"}
{"t": 1.0, "joystick": [0, 1]}
{"t": 1.6, "joystick": [0, 0]})" << "\n";
    // SDL's D-Bus connection keeps an allocation to exit, which is not ours (see the no-display runs).
    const std::string env = "env XDG_CONFIG_HOME=" + (dir / "config").string() +
                            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 1280x1024x24' ";
    const RunResult r = RunGame("--windowed 540x960 --dt 0.0166667 --frames 150 --quiet --data-dir " + (dir / "data").string() +
                                    " --input-script " + (dir / "script.jsonl").string() + " --report " +
                                    (dir / "report.json").string() + " --screenshot " + (dir / "shot.png").string(),
                                env);
    ASSERT_EQ(r.code, 0) << r.out;
    const nlohmann::json report = ReadJson(dir / "report.json");
    EXPECT_EQ(report["frames"], 150) << report.dump();
    ASSERT_EQ(report["scene"], "main") << report.dump();
    EXPECT_GT(report["robot"]["position"][2].get<double>(), 1.5) << "walked north\n" << report.dump();

    // Rectangles of the 540 x 960 layout, which this window shows one to one.
    const Picture shot = Picture::Load(dir / "shot.png");
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    // The robot: one compact orange blob (top and joints) in the middle of the view, its shell around it
    // (a box small enough to leave out the pad's white cross and the lamps).
    const Picture::Found orange = shot.Count(100, 390, 240, 720, Orange);
    EXPECT_GT(orange.n, 300) << "the robot's top and joints";
    EXPECT_NEAR(orange.x, 270, 50) << "the camera keeps the robot in the middle";
    EXPECT_GT(shot.Count(orange.x - 80, orange.x + 80, orange.y - 80, orange.y + 80, Orange).n, orange.n * 9 / 10)
        << "one robot, not orange scattered over the view";
    const Picture::Found shell = shot.Count(orange.x - 60, orange.x + 60, orange.y - 60, orange.y + 60, LightGrey);
    EXPECT_GT(shell.n, 250) << "the robot's shell";
    EXPECT_NEAR(shell.x, orange.x, 20);

    const Picture::Found badge = shot.Count(12, 274, 12, 84, Orange);
    EXPECT_GT(badge.n, 1000) << "the level badge";
    EXPECT_LT(badge.x, 90) << "at the panel's left end";
    // The experience bar's track (nearly opaque, whatever the ground behind) with its "0/100" in white.
    EXPECT_GT(shot.Count(90, 264, 50, 74, Dark).n, 174 * 24 * 3 / 4) << "the experience bar";
    EXPECT_GT(shot.Count(90, 264, 50, 74, [](const std::array<float, 3>& c) { return std::min({c[0], c[1], c[2]}) > 0.85f; }).n,
              40)
        << "its text";

    EXPECT_GT(shot.Count(396, 400, 202, 334, Dark).n, 4 * 132 * 3 / 4) << "the minimap's frame";
    std::set<int> colours;  // 16 levels a channel
    for (int y = 206; y < 330; ++y)
        for (int x = 400; x < 524; ++x) {
            const auto c = shot.At(x, y);
            colours.insert(static_cast<int>(c[0] * 15) << 8 | static_cast<int>(c[1] * 15) << 4 | static_cast<int>(c[2] * 15));
        }
    EXPECT_GT(colours.size(), 40u) << "the minimap shows the world, not a flat picture";
    EXPECT_GT(shot.Count(455, 470, 261, 276, [](const std::array<float, 3>& c) {
                  return c[0] > 0.9f && c[1] > 0.7f && c[1] < 0.95f && c[2] < 0.4f;
              }).n,
              50)
        << "the player's mark in its middle";
}

// Health-bar and aim-icon red, and the rats' grey-brown fur, lit or shaded.
bool HitRed(const std::array<float, 3>& c) {
    const float hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
    return hi >= 0.6f && c[0] == hi && hi - lo >= 0.6f * hi && 60.0f * (c[1] - c[2]) / (hi - lo) < 12;
}
bool Fur(const std::array<float, 3>& c) {
    const float hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
    if (hi < 0.4f || hi > 0.8f || c[0] != hi || hi - lo < 0.12f * hi || hi - lo > 0.32f * hi) return false;
    const float hue = 60.0f * (c[1] - c[2]) / (hi - lo);
    return hue > 14 && hue < 40;
}

// A fight as a player sees it: the robot walks up to the start area's north-east pack and its weapon
// works; the rats are in the view round it with the health bars of those it hit.
TEST(AppTest, WindowShowsAFightInTheStartArea) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
    const auto dir = TempDir("window-fight");
    std::filesystem::create_directories(dir / "config");
    SeedReturningPlayer(dir / "data");
    // North, then east to the pack, round the fenced sub-area east of the start pad.
    std::ofstream(dir / "script.jsonl") << R"({"t": 0.2, "tap": "HLConsentScreen/Panel/Yes"}
{"t": 1.0, "joystick": [0, 1]}
{"t": 3.64, "joystick": [0, 0]}
{"t": 3.94, "joystick": [1, 0]}
{"t": 6.26, "joystick": [0, 0]})" << "\n";
    const std::string env = "env XDG_CONFIG_HOME=" + (dir / "config").string() +
                            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 1280x1024x24' ";
    const RunResult r = RunGame("--windowed 540x960 --dt 0.0166667 --frames 500 --quiet --data-dir " + (dir / "data").string() +
                                    " --input-script " + (dir / "script.jsonl").string() + " --report " +
                                    (dir / "report.json").string() + " --screenshot " + (dir / "shot.png").string(),
                                env);
    ASSERT_EQ(r.code, 0) << r.out;
    const nlohmann::json report = ReadJson(dir / "report.json");
    ASSERT_EQ(report["scene"], "main") << report.dump();
    EXPECT_GT(report["shotsFired"].get<int>(), 0) << report.dump();
    EXPECT_GT(report["damageDealt"].get<double>(), 0) << report.dump();

    // The view round the robot, left of the minimap and below the level panel and health bar.
    const Picture shot = Picture::Load(dir / "shot.png");
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    const Picture::Found fur = shot.Count(0, 390, 200, 640, Fur);
    const Picture::Found bars = shot.Count(0, 390, 200, 640, HitRed);
    EXPECT_GT(fur.n, 250) << "rats near the robot";
    // A window frame's time is real, so how many hit rats are still alive at the shot varies: one bar is enough.
    EXPECT_GT(bars.n, 10) << "health bars over the rats it hit";
}

// A pay point as a player meets it: east of the start pad, the first pad of the fenced sub-area there
// shows its gold plate with its cost lines over it, beside the locked red gate it opens.
bool PlateGold(const std::array<float, 3>& c) { return c[0] > 0.8f && c[1] > 0.6f && c[1] < c[0] && c[2] < 0.35f; }
TEST(AppTest, WindowShowsAPayPointWithItsCostsBesideItsLockedGate) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
    const auto dir = TempDir("window-paypoint");
    std::filesystem::create_directories(dir / "config");
    SeedReturningPlayer(dir / "data");
    std::ofstream(dir / "script.jsonl") << R"({"t": 0.2, "tap": "HLConsentScreen/Panel/Yes"}
{"t": 1.0, "joystick": [1, 0]}
{"t": 2.0, "joystick": [0, 0]})" << "\n";
    const std::string env = "env XDG_CONFIG_HOME=" + (dir / "config").string() +
                            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 1280x1024x24' ";
    const RunResult r = RunGame("--windowed 540x960 --dt 0.0166667 --frames 240 --quiet --data-dir " + (dir / "data").string() +
                                    " --input-script " + (dir / "script.jsonl").string() + " --screenshot " +
                                    (dir / "shot.png").string(),
                                env);
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture shot = Picture::Load(dir / "shot.png");
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    // The robot stops a little short of the pad, which lies just up and to the right of it.
    const Picture::Found plate = shot.Count(170, 390, 300, 480, PlateGold);
    EXPECT_GT(plate.n, 400) << "the pad's gold plate";
    const Picture::Found panel = shot.Count(plate.x - 90, plate.x + 90, plate.y - 130, plate.y - 20, Dark);
    EXPECT_GT(panel.n, 3000) << "the cost lines' panel over the pad";
    EXPECT_GT(shot.Count(plate.x - 90, plate.x + 90, plate.y - 130, plate.y - 20, [](const std::array<float, 3>& c) {
                  return std::min({c[0], c[1], c[2]}) > 0.8f;
              }).n,
              60)
        << "their amounts";
    EXPECT_GT(shot.Count(plate.x, 400, plate.y - 60, plate.y + 160, HitRed).n, 300) << "the locked gate";
}

// The upgrade menu's title and the row names are gold, its texts white, on the dark panel.
bool Gold(const std::array<float, 3>& c) { return c[0] > 0.85f && c[1] > 0.6f && c[1] < 0.85f && c[2] < 0.35f; }
bool Bright(const std::array<float, 3>& c) { return std::min({c[0], c[1], c[2]}) > 0.8f; }
// The HUD seen through the menu's shade: its gold upgrade button, darkened.
bool ShadedGold(const std::array<float, 3>& c) {
    return c[0] > 0.3f && c[0] < 0.6f && c[1] > 0.6f * c[0] && c[1] < 0.9f * c[0] && c[2] < 0.35f * c[0];
}

// The HUD's upgrade button opens the menu over the HUD. In a portrait window the nine rows fill the
// screen, each with its gold name and white level and value texts; in a landscape window the rows
// scroll in a panel of the same width and the HUD shows on both sides of it.
TEST(AppTest, WindowShowsTheHudAndTheOpenUpgradeMenu) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
    const auto dir = TempDir("window-upgrades");
    std::filesystem::create_directories(dir / "config");
    std::ofstream(dir / "script.jsonl") << R"({"t": 0.2, "tap": "HLConsentScreen/Panel/Yes"}
{"t": 3.0, "tap": "UpgradeButton"})" << "\n";
    const std::string env = "env XDG_CONFIG_HOME=" + (dir / "config").string() +
                            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 1600x1024x24' ";
    struct Case {
        const char* size;
        int width, height;
        int rows;  // rows wholly on screen
    };
    for (const Case& c : {Case{"540x960", 540, 960, 9}, Case{"1280x720", 1280, 720, 4}}) {
        SCOPED_TRACE(c.size);
        const auto shot = dir / (std::string(c.size) + ".png");
        SeedReturningPlayer(dir / c.size);
        const RunResult r = RunGame(std::string("--windowed ") + c.size + " --dt 0.0166667 --frames 300 --quiet --data-dir " +
                                        (dir / c.size).string() + " --input-script " + (dir / "script.jsonl").string() +
                                        " --screenshot " + shot.string(),
                                    env);
        ASSERT_EQ(r.code, 0) << r.out;
        const Picture p = Picture::Load(shot);
        ASSERT_EQ(p.width, c.width);
        // The panel's reference layout, scaled as its canvas scales the 540x960 screen.
        const float scale = std::sqrt((c.width / 540.0f) * (c.height / 960.0f));
        const int left = static_cast<int>(c.width / 2 - 258 * scale), right = static_cast<int>(c.width / 2 + 258 * scale);
        const auto y = [&](float reference) { return static_cast<int>(10 * scale + reference * scale); };
        EXPECT_GT(p.Count(left, right, y(20), y(80), Gold).n, 300) << "the title";
        for (int row = 0; row < c.rows; ++row) {
            const float top = 124 + row * 90.0f;
            const int textLeft = left + static_cast<int>(96 * scale), textRight = right - static_cast<int>(170 * scale);
            EXPECT_GT(p.Count(textLeft, textRight, y(top), y(top + 26), Gold).n, 60) << "row " << row << " name";
            EXPECT_GT(p.Count(textLeft, textRight, y(top + 26), y(top + 84), Bright).n, 60) << "row " << row << " texts";
        }
        if (c.width > c.height) {
            EXPECT_GT(p.Count(right, c.width, 0, c.height, ShadedGold).n, 800) << "the HUD's upgrade button";
            EXPECT_GT(p.Count(0, left, 0, c.height / 3, ShadedGold).n, 50) << "the HUD's level panel and counters";
        }
    }
}

bool ButtonGreen(const std::array<float, 3>& c) { return c[1] > 0.6f && c[0] < 0.4f && c[2] < 0.5f; }
bool ButtonBlue(const std::array<float, 3>& c) { return c[2] > 0.75f && c[0] < 0.4f && c[1] > 0.4f && c[1] < 0.65f; }

// A player standing on the arena pad gets the arena menu: its gold title, the wave rows with their gold
// numbers one under the other, and the ad and green enter buttons at the bottom.
TEST(AppTest, WindowShowsTheArenaMenuOverThePad) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
    const auto dir = TempDir("window-arena");
    std::filesystem::create_directories(dir / "config");
    SeedReturningPlayer(dir / "data");
    {
        engine::PreferenceStore save;
        ASSERT_TRUE(save.Open(dir / "data" / "save.sqlite")) << save.OpenError();
        save.SetFloat("respawnPosX", -16);
        save.SetFloat("respawnPosY", 5);
        save.SetFloat("respawnPosZ", 24);
        save.SetInt("respawnPosSet", 1);
        save.Save();
    }
    std::ofstream(dir / "script.jsonl") << R"({"t": 0.2, "tap": "HLConsentScreen/Panel/Yes"})" << "\n";
    const std::string env = "env XDG_CONFIG_HOME=" + (dir / "config").string() +
                            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 1280x1024x24' ";
    const RunResult r = RunGame("--windowed 540x960 --dt 0.0166667 --frames 300 --quiet --data-dir " + (dir / "data").string() +
                                    " --input-script " + (dir / "script.jsonl").string() + " --screenshot " +
                                    (dir / "shot.png").string(),
                                env);
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p = Picture::Load(dir / "shot.png");
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    EXPECT_GT(p.Count(150, 390, 30, 80, Gold).n, 200) << "the title";
    for (int row = 0; row < 7; ++row)
        EXPECT_GT(p.Count(30, 100, 190 + row * 86, 270 + row * 86, Gold).n, 20) << "wave " << row + 1 << "'s number";
    EXPECT_GT(p.Count(150, 390, 860, 935, ButtonGreen).n, 10000) << "the enter button";
    EXPECT_GT(p.Count(20, 140, 860, 935, ButtonBlue).n, 5000) << "the ad button";
}

TEST(AppTest, OptionsParseValues) {
    const char* argv[] = {"scrapbot", "--headless", "--seconds", "2.5", "--seed", "42", "--windowed", "800x600"};
    std::string error;
    auto o = scrapbot::ParseOptions(8, const_cast<char**>(argv), error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(*o->seed, 42u);
    EXPECT_EQ(o->windowWidth, 800);
    EXPECT_EQ(o->windowHeight, 600);
    EXPECT_EQ(o->verbosity, scrapbot::Verbosity::Normal);
    EXPECT_FALSE(o->dtGiven) << "a window run follows the clock unless told otherwise";
    const char* fixed[] = {"scrapbot", "--dt", "0.05"};
    o = scrapbot::ParseOptions(3, const_cast<char**>(fixed), error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->dtGiven);
    EXPECT_DOUBLE_EQ(o->dt, 0.05);
}

}  // namespace
