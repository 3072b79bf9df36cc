#pragma once
#include <optional>
#include <string>

namespace scrapbot {

// The command line of the game.
struct Options {
    bool headless = false;
    bool headlessFallback = false;  // no window possible: run headless instead of failing
    std::optional<int> frames;
    std::optional<float> seconds;
    std::optional<float> secondsIfHeadless;  // the duration of the fallback run
    float dt = 0.02f;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;
    int windowWidth = 540;  // portrait, as the game is laid out
    int windowHeight = 960;
    bool fullscreen = false;
    bool quiet = false;
    bool showHelp = false;
    bool showVersion = false;
};

enum ExitCode : int {
    kExitOk = 0,
    kExitFatal = 1,        // an error while running
    kExitUsage = 2,        // a bad command line
    kExitContent = 3,      // the content folder is broken
    kExitNoWindow = 4,     // no window could be made and no fallback was asked for
};

// Parses argv; on a bad option returns nullopt and puts the reason in `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string HelpText();

}  // namespace scrapbot
