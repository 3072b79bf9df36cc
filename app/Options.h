#pragma once
#include <optional>
#include <string>

namespace scrapbot {

// How much of the log the terminal shows; the log file always keeps every line.
enum class Verbosity { Quiet, Normal, Verbose };

// The command line of the game.
struct Options {
    bool headless = false;
    bool headlessFallback = false;  // no window possible: run headless instead of failing
    std::optional<int> frames;
    std::optional<double> seconds;
    std::optional<double> secondsIfHeadless;  // the duration of the fallback run
    double dt = 0.02;
    bool dtGiven = false;  // a window run steps at --dt too, so a recorded run replays the same
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;
    std::string inputScript;  // JSON Lines of timed joystick, taps and keys
    std::string report;       // JSON summary written at every exit
    int windowWidth = 0;  // 0: the largest portrait window the display fits
    int windowHeight = 0;
    bool fullscreen = false;
    Verbosity verbosity = Verbosity::Normal;
    bool showHelp = false;
    bool showVersion = false;
};

enum ExitCode : int {
    kExitOk = 0,
    kExitFatal = 1,        // an error while running, or no usable data folder or save
    kExitUsage = 2,        // a bad command line
    kExitContent = 3,      // the content folder is broken or missing
    kExitNoWindow = 4,     // no window could be made and no fallback was asked for
    // 128 + the signal: a headless run stopped by SIGINT or SIGTERM (saved and reported first)
};

// Parses argv; on a bad option returns nullopt and puts the reason in `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string HelpText();
// The value of --report in a command line ParseOptions refused, so even that exit leaves its report.
std::string ReportPathIn(int argc, char** argv);

// Whole fixed frames in `seconds` at `dt`: the decimal quotient, so 2000 s at 0.02 s is exactly
// 100,000 frames; a fraction of a frame left over counts as one more frame. nullopt when the
// count does not fit an int.
std::optional<int> FramesForSeconds(double seconds, double dt);

}  // namespace scrapbot
