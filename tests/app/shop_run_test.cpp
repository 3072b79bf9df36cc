#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "engine/platform/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One start of the game, headless, on the test's data and configuration folders.
int StartGame(const fs::path& dir, const std::string& script, float seconds, const std::string& report) {
    std::ofstream(dir / "script.jsonl") << script;
    const std::string cmd = "env XDG_CONFIG_HOME=" + (dir / "config").string() + " " + SCRAPBOT_BINARY +
                            " --headless --quiet --seed 7 --seconds " + std::to_string(seconds) + " --data-dir " +
                            (dir / "data").string() + " --input-script " + (dir / "script.jsonl").string() +
                            " --report " + (dir / report).string() + " > " + (dir / (report + ".out")).string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Json Report(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

// The local store's scripted answers for the next start.
void StoreAnswers(const fs::path& dir, const Json& script) {
    std::ofstream(dir / "config" / "scrapbot" / "Hoplark" / "HLLocalStoreSettings.json") << Json{{"script", script}}.dump();
}

// A player past the intro and the tutorial, whose first area and sub-areas are open (ad power-ups drop
// there from kills), on a save one earlier start wrote.
void OpenFirstAreas(const fs::path& data) {
    engine::PreferenceStore save;
    ASSERT_TRUE(save.Open(data / "save.sqlite")) << save.OpenError();
    Json game = Json::parse(save.GetString("gameData"), nullptr, false);
    ASSERT_TRUE(game.is_object()) << "the save's game data";
    game["areas"][1]["locked"] = false;
    game["subareas"][0]["locked"] = false;
    game["subareas"][1]["locked"] = false;
    save.SetString("gameData", game.dump(4));
    ASSERT_TRUE(save.Save());
}

// The shop's scripted run: a bundle bought through the local store, which answers only at the next
// start; that start grants it while the player fights in the open area and watches an ad for the
// power-up a kill dropped; a third start finds the grant once, saved.
TEST(ShopRun, APurchaseDeliveredAtTheNextStartIsGrantedOnceBesideAnAdPowerUp) {
    const fs::path dir = fs::temp_directory_path() / ("scrapbot-shoprun-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config" / "scrapbot" / "Hoplark");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "config" / "scrapbot" / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
    {
        engine::PreferenceStore save;
        ASSERT_TRUE(save.Open(dir / "data" / "save.sqlite"));
        save.SetInt("Intro", 1);
        save.SetInt("TutoStep", 17);
        ASSERT_TRUE(save.Save());
    }

    StoreAnswers(dir, {"restart"});
    ASSERT_EQ(StartGame(dir, R"({"t": 1.0, "tap": "ShopButton"}
{"t": 1.5, "tap": "IAPMenuCanvas/ShopMenuPanel/ShopMenu/MainPanel/Rows/smallBundle/Buy"}
)", 4, "buy.json"), 0);
    const Json buy = Report(dir / "buy.json");
    EXPECT_EQ(buy["menuOpen"], "ShopMenuPanel");
    EXPECT_EQ(buy["purchasesGranted"], Json::object()) << "paid, but the store answers at the next start";
    EXPECT_EQ(buy["totalPurchasesGranted"], Json::object());

    StoreAnswers(dir, Json::array());
    OpenFirstAreas(dir / "data");
    // The grant's three pop-ups are collected, then the robot fights by the start area's pens and goes for
    // the power-up a kill drops; its offer is an ad.
    std::string fight = R"({"t": 1.0, "tap": "CollectButton"}
{"t": 1.5, "tap": "CollectButton"}
{"t": 2.0, "tap": "CollectButton"}
{"t": 2.5, "walkTo": [4, -6]}
{"t": 3.0, "walkTo": [11, -11]}
)";
    for (int t = 21; t <= 39; ++t)
        fight += "{\"t\": " + std::to_string(t) + ", \"walkTo\": \"PowerUpPickup\"}\n{\"t\": " + std::to_string(t) +
                 ".5, \"tap\": \"WatchButton\"}\n";
    ASSERT_EQ(StartGame(dir, fight, 40, "play.json"), 0);
    const Json play = Report(dir / "play.json");
    EXPECT_EQ(play["purchasesGranted"], (Json{{"smallBundle", 1}}));
    EXPECT_EQ(play["totalPurchasesGranted"], (Json{{"smallBundle", 1}}));
    EXPECT_EQ(play["balances"]["crystal"], 80);
    EXPECT_EQ(play["adsShown"], 1) << play.dump();
    ASSERT_EQ(play["activePowerUps"].size(), 1u) << play["activePowerUps"].dump();
    const float left = play["activePowerUps"].begin()->get<float>();
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 30);

    ASSERT_EQ(StartGame(dir, "", 2, "again.json"), 0);
    const Json again = Report(dir / "again.json");
    EXPECT_EQ(again["purchasesGranted"], Json::object());
    EXPECT_EQ(again["totalPurchasesGranted"], (Json{{"smallBundle", 1}}));
    EXPECT_EQ(again["balances"]["crystal"], 80);
    EXPECT_EQ(again["activePowerUps"], Json::object()) << "a power-up lasts for its run";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Pixels of a screenshot's rectangle (x0..x1, y0..y1, y down) whose colour passes `test`.
template <class F>
int Count(const fs::path& png, int x0, int x1, int y0, int y1, F test) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &channels, 3);
    if (!data) return -1;
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
            const unsigned char* p = data + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
            n += test(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f) ? 1 : 0;
        }
    stbi_image_free(data);
    return n;
}

// The HUD's shop button opens the shop over the world: its gold title, the stocks, the offers tab and
// the crystal packs with their icons and green price buttons, three to a row.
TEST(ShopRun, WindowShowsTheOpenShop) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path dir = fs::temp_directory_path() / ("scrapbot-shopshot-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "data");
    {
        engine::PreferenceStore save;
        ASSERT_TRUE(save.Open(dir / "data" / "save.sqlite"));
        save.SetInt("Intro", 1);
        save.SetInt("TutoStep", 17);
        ASSERT_TRUE(save.Save());
    }
    std::ofstream(dir / "script.jsonl") << R"({"t": 0.2, "tap": "HLConsentScreen/Panel/Yes"}
{"t": 1.0, "tap": "ShopButton"}
)";
    const fs::path shot = dir / "shop.png";
    const std::string cmd = "env XDG_CONFIG_HOME=" + (dir / "config").string() +
                            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 1280x1024x24' " +
                            SCRAPBOT_BINARY + " --windowed 540x960 --dt 0.0166667 --frames 150 --quiet --data-dir " +
                            (dir / "data").string() + " --input-script " + (dir / "script.jsonl").string() +
                            " --screenshot " + shot.string() + " > " + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::ifstream(dir / "out.txt").rdbuf();
    const auto gold = [](float r, float g, float b) { return r > 0.85f && g > 0.6f && g < 0.85f && b < 0.35f; };
    const auto green = [](float r, float g, float b) { return g > 0.6f && r < 0.4f && b < 0.5f && g > r + 0.3f; };
    const auto cyan = [](float r, float g, float b) { return b > 0.8f && g > 0.75f && r < 0.55f; };
    EXPECT_GT(Count(shot, 180, 360, 40, 100, gold), 200) << "the title";
    EXPECT_GT(Count(shot, 20, 270, 150, 210, gold), 6000) << "the selected offers tab";
    for (const auto& [top, bottom] : {std::pair{400, 480}, std::pair{615, 695}}) {
        for (const auto& [left, right] : {std::pair{30, 185}, std::pair{192, 347}, std::pair{354, 509}}) {
            SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top));
            EXPECT_GT(Count(shot, left, right, top, bottom, green), 3000) << "a price button";
            EXPECT_GT(Count(shot, left, right, top - 110, top - 20, cyan), 800) << "a crystal icon";
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
