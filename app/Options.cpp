#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace scrapbot {
namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        const std::string s(text);
        out = static_cast<T>(std::strtod(s.c_str(), &end));
        return end && *end == '\0' && !s.empty();
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}

}  // namespace

std::string HelpText() {
    return R"(scrapbot - a walking robot, rats to shoot, areas to open.

Usage: scrapbot [options]

  --headless              run without a window, audio or GL, at a fixed frame time
  --headless-fallback     open a window, or run headless when no display is available
  --frames N              stop after N frames
  --seconds S             stop after S seconds of game time
  --seconds-if-headless S the length of a fallback headless run (default: until --frames/--seconds)
  --dt D                  frame time of headless runs in seconds (default 0.02)
  --seed N                seed of the game's random source
  --data-dir DIR          where saves and logs live (default $XDG_DATA_HOME/scrapbot)
  --content DIR           the design data folder (default: the installed content)
  --screenshot FILE       with --frames N: write a PNG of frame N and exit (window mode)
  --windowed WxH          window size (default 540x960, portrait)
  --fullscreen            fullscreen window
  --quiet                 no log lines on the terminal (they still go to the log file)
  --help                  this text
  --version               the version

Exit codes: 0 done, 1 fatal error while running, 2 bad command line,
            3 broken content, 4 no window and no --headless-fallback.
)";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](const char* name) -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        auto number = [&]<class T>(const char* name, T& out) -> bool {
            auto v = value(name);
            if (!v) return false;
            if (!ParseNumber(*v, out)) {
                error = std::string(name) + ": not a number: " + std::string(*v);
                return false;
            }
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--headless-fallback") {
            o.headlessFallback = true;
        } else if (a == "--frames") {
            int n = 0;
            if (!number("--frames", n)) return std::nullopt;
            if (n < 0) return error = "--frames must be 0 or more", std::nullopt;
            o.frames = n;
        } else if (a == "--seconds" || a == "--seconds-if-headless") {
            float s = 0;
            if (!number(a == "--seconds" ? "--seconds" : "--seconds-if-headless", s)) return std::nullopt;
            if (!(s >= 0)) return error = std::string(a) + " must be 0 or more", std::nullopt;
            (a == "--seconds" ? o.seconds : o.secondsIfHeadless) = s;
        } else if (a == "--dt") {
            if (!number("--dt", o.dt)) return std::nullopt;
            if (!(o.dt > 0 && o.dt <= 1)) return error = "--dt must be above 0 and at most 1", std::nullopt;
        } else if (a == "--seed") {
            unsigned long long s = 0;
            if (!number("--seed", s)) return std::nullopt;
            o.seed = s;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--content") {
            auto v = value("--content");
            if (!v) return std::nullopt;
            o.contentDir = *v;
        } else if (a == "--screenshot") {
            auto v = value("--screenshot");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--windowed") {
            auto v = value("--windowed");
            if (!v) return std::nullopt;
            const size_t x = v->find('x');
            if (x == std::string_view::npos || !ParseNumber(v->substr(0, x), o.windowWidth) ||
                !ParseNumber(v->substr(x + 1), o.windowHeight) || o.windowWidth <= 0 || o.windowHeight <= 0) {
                error = "--windowed expects WIDTHxHEIGHT, e.g. 1280x720";
                return std::nullopt;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else {
            error = "unknown option: " + std::string(a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace scrapbot
