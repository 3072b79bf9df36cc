#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// The headless game with these arguments and its configuration folder; its exit code.
int RunGame(const std::string& args, const fs::path& config) {
    const std::string cmd =
        "env XDG_CONFIG_HOME=" + config.string() + " " + std::string(SCRAPBOT_BINARY) + " " + args + " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A returning player's save (intro and tutorial done) whose respawn point is the arena pad: the robot
// starts on it, as a player walking there would stand.
void SeedSave(const fs::path& data) {
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(data / "save.sqlite"));
    store.SetFloat("respawnPosX", -16);
    store.SetFloat("respawnPosY", 5);
    store.SetFloat("respawnPosZ", 24);
    store.SetInt("respawnPosSet", 1);
    store.SetInt("Intro", 1);
    store.SetInt("TutoStep", 17);
    ASSERT_TRUE(store.Save());
}

// The scripted arena run: the pad opens the menu, an ad earns a ticket and a ticket buys the run, and the
// robot wins its first waves, with the power-up pick before each, on the arena's own ground.
TEST(ArenaRunTest, ScriptedRunWinsSeveralWavesOnTheArenaGround) {
    const fs::path dir = fs::temp_directory_path() / ("scrapbot-test-arena-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config" / "scrapbot" / "Hoplark");
    std::ofstream(dir / "config" / "scrapbot" / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
    fs::create_directories(dir / "data");
    SeedSave(dir / "data");
    const fs::path script = fs::path(SCRAPBOT_CONTENT).parent_path() / "tests" / "app" / "arena_run.jsonl";
    ASSERT_TRUE(fs::exists(script)) << script;
    const int code = RunGame("--headless --seconds 200 --quiet --data-dir " + (dir / "data").string() + " --input-script " +
                             script.string() + " --report " + (dir / "report.json").string(),
                             dir / "config");
    EXPECT_EQ(code, 0);
    std::ifstream in(dir / "report.json");
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["arenaRuns"], 1) << r.dump();
    EXPECT_GE(r["wavesWon"].get<int>(), 3) << r.dump();
    EXPECT_EQ(r["arenaTickets"], 2) << "two tickets, one earned by an ad, one spent\n" << r.dump();
    const nlohmann::json& p = r["robot"]["position"];
    ASSERT_TRUE(p.is_array() && p.size() == 3) << r.dump();
    EXPECT_GT(p[2].get<double>(), 980) << "on the arena's ground";
    int kills = 0;
    for (const auto& [species, n] : r["kills"].items()) kills += n.get<int>();
    EXPECT_GE(kills, 4 + 6 + 8) << r.dump();
    EXPECT_FLOAT_EQ(r["balances"]["money"].get<float>(), 20) << "arena kills give nothing";
    fs::remove_all(dir);
}

}  // namespace
