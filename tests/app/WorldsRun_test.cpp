/*
 * Runs the game binary as a child process and judges it from outside, by its exit code, its JSON
 * report, its saved preferences and a screenshot. Each test makes a directory of its own, lets a
 * first run create a save, edits that save to the state it needs and runs the game again. The
 * store is opened only between runs, in short scopes, so that edits are on disk before the next
 * process starts. The boss test also moves a fake clock between runs, while the Ocean test counts
 * pixels by colour.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "engine/platform/PreferenceStore.h"
#include "game/state/services/TimeServer.h"

namespace {

namespace fs = std::filesystem;

using services_test::TimeServer;

// The shell gets one string with env in front, so env can set variables or wrap the binary, and it
// must end in a space. Error output is folded into out, which is appended to. A failed popen or a
// child that did not exit normally gives -1, which cannot pass for the 0 the tests expect.
int RunGameWith(const std::string& args, const std::string& env, std::string& out) {
    FILE* p = popen((env + SCRAPBOT_BINARY + " " + args + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf{};
    while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = p ? pclose(p) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The saved state the test reads and sets between runs.
struct Save {
    explicit Save(const fs::path& file) {
        store.Open(file);
    }
    // Writing happens when the scope closes, so the braces around each Save matter: without them
    // the next run would start from the old state.
    ~Save() { store.Save(); }
    engine::PreferenceStore store;
};

// Past the first launch's intro and tutorial, as a returning player's save is.
void SeedReturningPlayer(engine::PreferenceStore& store) {
    store.SetInt("Intro", 1);
    store.SetInt("TutoStep", 17);
    // The packs are bought, so a trip's transition ends with no pack offer over the fight.
    for (const char* pack : {"starterPack", "limitedPack", "premiumOffer"}) store.SetInt(std::string("IAP_BOUGHT") + pack, 1);
}

// The first boss portal stands in area 1 at (14, 5, 40); its way back leads to (10, 5, 40).
constexpr float portalX = 14, portalZ = 40, backX = 10, backZ = 40;

}  // namespace

// From the first boss portal into its zone, the fight, and back; then the cooldown across two restarts, the
// time away told by a local time server: five minutes leave it running, two hours end it.
TEST(WorldsRun, AWonBossFightsCooldownSurvivesARestartAndEndsWithTheTimeAway) {
    // The process id keeps test runs going on at the same time apart, and a directory left under
    // the same name is cleared first.
    const fs::path dir = fs::temp_directory_path() / ("scrapbot-test-bossfight-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config" / "scrapbot" / "Hoplark");
    std::ofstream(dir / "config" / "scrapbot" / "Hoplark" / "HLCustomGDPRSettings.json")
        << R"({"headlessAnswer": "acceptAll"})";
    // The server has to exist before the configuration is written, because its port goes into that
    // file.
    TimeServer time;
    time.Answer("28/12/2026-10:00:00");
    std::ofstream(dir / "config" / "scrapbot" / "time_service.json")
        << R"({"host": "http://127.0.0.1:)" << time.port << R"(", "timeoutSeconds": 5})";
    // The child alone sees this setting, which points its configuration lookup at the test's
    // directory instead of the user's.
    const std::string env = "env XDG_CONFIG_HOME=" + (dir / "config").string() + " ";
    const fs::path data = dir / "data";
    const fs::path script = fs::path(SCRAPBOT_CONTENT).parent_path() / "tests" / "app" / "bossfight.jsonl";
    const auto run = [&](const std::string& length, const std::string& extra = "") {
        std::string out;
        const fs::path report = dir / "report.json";
        // Removing the old report ensures that a run which writes none cannot be judged by the
        // previous one. Parsing then gives a discarded value instead of throwing, and the
        // is_object check on the fight report catches it.
        fs::remove(report);
        EXPECT_EQ(RunGameWith("--headless " + length + " --quiet --data-dir " + data.string() + " --report " +
                          report.string() + extra,
                      env, out),
                  0)
            << out;
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    };

    // A first start makes the save; then area 1 is open, the robot upgraded and placed on the portal.
    run("--seconds 15");
    {
        Save save(data / "save.sqlite");
        // The ordered type keeps the keys in their stored order when the text is dumped back.
        nlohmann::ordered_json game = nlohmann::ordered_json::parse(save.store.GetString("gameData"), nullptr, false);
        ASSERT_TRUE(game.is_object() && game["areas"].size() > 1) << "the first start saves the progression";
        SeedReturningPlayer(save.store);
        game["areas"][1]["locked"] = false;
        save.store.SetString("gameData", game.dump(4));
        save.store.SetInt("respawnPosSet", 1);
        save.store.SetFloat("respawnPosX", portalX);
        save.store.SetFloat("respawnPosY", 5.05f);
        save.store.SetFloat("respawnPosZ", portalZ);
        save.store.SetInt("UpgradePropertyCurrentLevelDamage", 60);
        save.store.SetInt("UpgradePropertyCurrentLevelMaxHealth", 30);
    }

    const nlohmann::json fight = run("--seconds 50", " --input-script " + script.string());
    ASSERT_TRUE(fight.is_object());
    EXPECT_EQ(fight["bossFightsWon"], 1) << fight.dump();
    EXPECT_EQ(fight["kills"].value("Boss", 0), 1) << fight.dump();
    EXPECT_EQ(fight["world"], "Earth");
    const nlohmann::json& at = fight["robot"]["position"];
    ASSERT_TRUE(at.is_array()) << fight.dump();
    // Index 0 is x and index 2 is z; the height is not checked. The portal is 4 away in x, so with
    // a tolerance of 1.5 a robot still standing on it fails.
    EXPECT_NEAR(at[0].get<double>(), backX, 1.5) << "back beside the portal\n" << fight.dump();
    EXPECT_NEAR(at[2].get<double>(), backZ, 1.5) << fight.dump();
    float left = 0;
    {
        Save save(data / "save.sqlite");
        EXPECT_EQ(save.store.GetInt("BossPortal1condition", 0), 1) << "the round's kill is kept";
        EXPECT_EQ(save.store.GetInt("firstBossDie", 0), 1);
        // Kept beyond this scope because the next run's value is measured against it.
        left = save.store.GetFloat("BossPortal1", 0);
    }
    EXPECT_GT(left, 500);
    EXPECT_LT(left, 600) << "the cooldown ran during the run";

    time.Answer("28/12/2026-10:05:00");
    run("--seconds 10");
    {
        Save save(data / "save.sqlite");
        EXPECT_EQ(save.store.GetInt("BossPortal1condition", 0), 1) << "five minutes away: still cooling down";
        const float now = save.store.GetFloat("BossPortal1", 0);
        // Five minutes are 300 seconds, and the run itself may take off some more. With 560 left
        // before, the new value has to lie between 240 and 410.
        EXPECT_LT(now, left - 150) << "the time away was taken off";
        EXPECT_GT(now, left - 320);
    }

    time.Answer("28/12/2026-12:05:00");
    run("--seconds 10");
    {
        Save save(data / "save.sqlite");
        // The default of 1 is the failing answer, so a missing key cannot pass for an open portal.
        EXPECT_EQ(save.store.GetInt("BossPortal1condition", 1), 0) << "two hours away: the portal is open again";
        // Two hours are far more than the cooldown, and the stored time is back at its full 600,
        // ready for another fight.
        EXPECT_FLOAT_EQ(save.store.GetFloat("BossPortal1", 0), 600);
    }
    fs::remove_all(dir);
}

// A window on the Ocean: the robot on the island's sand, with none of the Earth's grass in view.
TEST(WorldsRun, AWindowOnTheOceanShowsItsIsland) {
    // Without a virtual display the windowed run cannot be made here, so the test is skipped
    // instead of failing.
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path dir = fs::temp_directory_path() / ("scrapbot-test-ocean-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config" / "scrapbot" / "Hoplark");
    std::ofstream(dir / "config" / "scrapbot" / "Hoplark" / "HLCustomGDPRSettings.json")
        << R"({"headlessAnswer": "acceptAll"})";
    const std::string env = "env XDG_CONFIG_HOME=" + (dir / "config").string() + " ";
    const fs::path data = dir / "data";
    std::string out;
    // Five frames serve to create the save that is edited next; the rest depends on it, so a
    // failure stops the test.
    ASSERT_EQ(RunGameWith("--headless --frames 5 --quiet --data-dir " + data.string(), env, out), 0) << out;
    {
        Save save(data / "save.sqlite");  // as a trip to the Ocean leaves it
        SeedReturningPlayer(save.store);
        save.store.SetInt("CurrentWorld", 1);
        save.store.SetInt("WorldUnlockedOcean", 1);
        save.store.SetInt("respawnPosSet", 1);
        save.store.SetFloat("respawnPosX", 1000);
        save.store.SetFloat("respawnPosY", 5.05f);
        save.store.SetFloat("respawnPosZ", -38);
    }
    // RunGameWith appends, so clearing keeps the first run's output out of this run's failure
    // message.
    out.clear();
    // The wrapper picks a free display and gives it a screen large enough for the window of 540 by
    // 960. The sanitizer options matter only in a build that has it: leak reports are off, and
    // other errors abort and so fail the exit code check.
    const int code = RunGameWith("--windowed 540x960 --frames 150 --quiet --data-dir " + data.string() + " --screenshot " +
                             (dir / "shot.png").string(),
                         env + "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 xvfb-run -a -s '-screen 0 1280x1024x24' ",
                         out);
    ASSERT_EQ(code, 0) << out;
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the file holds, which is why the loop
    // steps by 3; n receives the file's own count and is not used.
    unsigned char* px = stbi_load((dir / "shot.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    int sand = 0, grass = 0;
    for (int i = 0; i < w * h; ++i) {
        const float r = px[3 * i] / 255.0f, g = px[3 * i + 1] / 255.0f, b = px[3 * i + 2] / 255.0f;
        // A colour of (0.8, 0.7, 0.5) counts as sand and (0.5, 0.6, 0.3) as grass. No pixel counts
        // as both, since sand needs red at least equal to green and grass needs green above red.
        if (r > 0.55f && r >= g && g > b + 0.08f) ++sand;
        if (g > r + 0.06f && r > b + 0.04f) ++grass;  // the yellow-green of the Earth's meadows
    }
    stbi_image_free(px);
    // For an image of 540 by 960 this asks for more than 172800 sand pixels, and the next check
    // for fewer than 10368 of grass. The small allowance lets a few stray greenish pixels through.
    EXPECT_GT(sand, w * h / 3) << "the island's sand fills the view";
    EXPECT_LT(grass, w * h / 50) << "no Earth grass in view";
    fs::remove_all(dir);
}
