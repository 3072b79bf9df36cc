/*
 * Turns the command line into an Options value, or into one error text when something in it is
 * refused. ParseOptions walks the arguments once, converting numbers through ParseNumber and
 * checking single values as they are read; rules that span several options wait for
 * CheckCombination after the loop, so the order of options on the command line does not matter to
 * them. FramesForSeconds converts a duration to a frame count and also serves as the test for
 * durations too long to count. HelpText and ReportPathIn work on their own, without a parsed
 * Options.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/core/Time.h"

namespace scrapbot {
namespace {

// Upper bound for both --frames and the frame counts worked out from seconds.
constexpr int kMaxFrames = std::numeric_limits<int>::max();  // the engine's frame counter

// OutOfRange is kept apart from NotANumber so that the message for a well-formed but oversized
// integer can say it is too large.
enum class NumberError { None, NotANumber, OutOfRange };

// Succeeds only when the whole text is a number, so "12abc" is refused. For integers, a refused
// conversion can still have written the leading digits to `out`; callers must drop the value
// unless None comes back.
template <class T>
NumberError ParseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        // strtod needs a terminated string, which a string_view does not promise, hence the copy.
        const std::string s(text);
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // An empty text leaves `end` on the terminator just as a full parse does, so it needs its
        // own test. "inf" and "nan" pass here, and an overflowing text such as 1e999 becomes
        // infinity with None, so callers have to check the range themselves.
        if (s.empty() || !end || *end != '\0') return NumberError::NotANumber;
        out = static_cast<T>(v);
        return NumberError::None;
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // from_chars moves `p` past all the digits even on overflow, so a long digit run followed
        // by letters still counts as NotANumber.
        if (ec == std::errc::result_out_of_range && p == text.data() + text.size()) return NumberError::OutOfRange;
        return ec == std::errc() && p == text.data() + text.size() ? NumberError::None : NumberError::NotANumber;
    }
}

// Formats for messages with %g, giving "0.02" where std::to_string would give "0.020000".
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// Rules between options, checked once every option is read.
bool CheckCombination(const Options& o, std::string& error) {
    for (const auto& [name, value] : {std::pair{"--seconds", o.seconds}, std::pair{"--seconds-if-headless", o.secondsIfHeadless}}) {
        // Needs the final dt, which may come after --seconds on the command line. The limit shown
        // in the message scales with it: at 0.02 it is 2147483647 * 0.02, cut to 42949672 s.
        if (value && !FramesForSeconds(*value, o.dt)) {
            error = std::string(name) + " " + Seconds(*value) + " is more frames than a run can count: at --dt " +
                    Seconds(o.dt) + " at most " + std::to_string(static_cast<long long>(kMaxFrames * o.dt)) + " s";
            return false;
        }
    }
    if (!o.screenshot.empty()) {
        // Only an explicit --headless is refused here; --headless-fallback may still end up with a
        // window, so it passes.
        if (o.headless) {
            error = "--screenshot needs a window; it cannot be used with --headless";
            return false;
        }
        // A duration does not stand in for the frame number: --seconds alone is refused with
        // --screenshot.
        if (!o.frames) {
            error = "--screenshot needs --frames N: the frame to capture";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> FramesForSeconds(double seconds, double dt) {
    // Written as negated comparisons so that NaN, which fails every comparison, is turned away
    // too.
    if (!(seconds >= 0) || !(dt > 0) || !std::isfinite(seconds)) return std::nullopt;
    const double exact = seconds / dt;
    // Binary division can land just beside the whole number meant: 0.3 / 0.1 gives
    // 2.9999999999999996. A result slightly above a whole number would otherwise be raised by ceil
    // to one frame too many, while a real fraction such as 0.05 / 0.02 = 2.5 must still become 3.
    const double nearest = std::round(exact);
    // Both values are decimal texts: a quotient within rounding dust of a whole number is that number.
    const double frames = std::abs(exact - nearest) <= 1e-9 * std::max(1.0, exact) ? nearest : std::ceil(exact);
    // Compared as a double before the cast, because converting a value outside int's range is
    // undefined behaviour.
    if (frames > kMaxFrames) return std::nullopt;
    return static_cast<int>(frames);
}

std::string HelpText() {
    // The limits and defaults in this text are typed by hand, among them 2147483647, 0.02 and
    // 0.333, so a change to kMaxFrames, Options or the engine's cap has to be repeated here.
    return R"(scrapbot - a walking robot, rats to shoot, areas to open.

Usage: scrapbot [options]

  --headless              run without a window, audio or GL, at a fixed frame time;
                          prints frames, game time, scene, level and balances at the end
  --headless-fallback     open a window, or run headless when there is no display (no DISPLAY
                          or WAYLAND_DISPLAY, a display that does not answer, or SDL's offscreen
                          or dummy video driver)
  --frames N              stop after N frames (at most 2147483647)
  --seconds S             stop after S seconds of game time: whole frames of --dt, a fraction
                          of a frame counting as one more
  --seconds-if-headless S the length of a fallback headless run (default: until --frames/--seconds,
                          else 60 s)
  --dt D                  frame time of headless runs in seconds (default 0.02; above 0 and at
                          most 0.333, the engine's frame-time cap); given, window runs step
                          at it too instead of the clock, so a scripted window run replays
                          the same on a slow or loaded machine
  --seed N                seed of the game's random source
  --data-dir DIR          where saves and logs live (default $XDG_DATA_HOME/scrapbot); the game
                          refuses to start when it cannot write there
  --content DIR           the design data folder (default: share/scrapbot/content beside the
                          installed binary, else the source tree's content/)
  --screenshot FILE       with --frames N: write a PNG of frame N and exit (window mode only)
  --windowed WxH          window size (default: the largest portrait 9:16 window that fits the
                          display's usable area)
  --fullscreen            fullscreen window
  --input-script FILE     play timed input from FILE (JSON Lines, one object a line, each with
                          "t", game time in seconds, and one action):
                            {"t": 1.0, "joystick": [h, v]}   hold the joystick (each -1..1, length
                                                             at most 1) until the next one; [0, 0]
                                                             lets go; it replaces the devices' input
                            {"t": 4.0, "tap": "Name"}        press and release the first active
                                                             widget of that name or canvas path
                                                             ("Canvas/Panel/Button"), top canvas first
                            {"t": 4.5, "tap": [x, y]}        the same at a point of the 540x960
                                                             screen (top left origin, y down)
                            {"t": 5.0, "key": "Escape"}      an SDL key name, released a frame later
                          an event applies at the start of the first frame whose game time is >= t;
                          blank and '#' lines are skipped; a bad line stops the start (exit 2);
                          the script never ends the run; window mode too
  --report FILE           write a JSON summary at every exit, also a failing one: exitCode, frames,
                          gameTime, scene, balances, level, xp, areasUnlocked, subAreasUnlocked,
                          robot (position, health, shield, deaths)
  --verbose               every log line on the terminal (default: warnings and errors)
  --quiet                 no log lines on the terminal (the log file keeps every line)
  --help                  this text
  --version               the version

Without --frames or --seconds a headless run plays 60 s of game time; a window runs until closed.

Exit codes: 0 done, 1 fatal error while running or no usable data folder or save,
            2 bad command line, 3 broken or missing content,
            4 no display and no --headless-fallback,
            130 or 143 a headless run stopped by SIGINT or SIGTERM (saved and reported first).
)";
}

// Scans without judging the other options, since it runs on command lines that failed to parse.
// The last --report wins, as in ParseOptions, and one without a value after it is ignored.
std::string ReportPathIn(int argc, char** argv) {
    std::string path;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--report") path = argv[++i];
    return path;
}

// Options that take a value advance `i` through the `value` lambda, so the loop never sees that
// value as an option. A repeated option overwrites the earlier one.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the next argument as it stands, even one starting with dashes: "--seed --quiet"
        // fails as not a number rather than as a missing value.
        auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        // Sets `error` on each failing path, so callers only need to return nullopt.
        auto number = [&]<class T>(std::string_view name, T& out) -> bool {
            auto v = value(name);
            if (!v) return false;
            switch (ParseNumber(*v, out)) {
                case NumberError::None: return true;
                case NumberError::OutOfRange:
                    error = std::string(name) + ": " + std::string(*v) + " is too large";
                    return false;
                case NumberError::NotANumber: break;
            }
            error = std::string(name) + ": not a number: " + std::string(*v);
            return false;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--headless-fallback") {
            o.headlessFallback = true;
        } else if (a == "--frames") {
            // Read wider than int so that -1 and 2147483648 both parse and reach their own
            // messages below.
            long long n = 0;
            if (!number(a, n)) return std::nullopt;
            // The comma expression stores the message and then yields nullopt as the returned
            // value.
            if (n < 0) return error = "--frames must be 0 or more", std::nullopt;
            if (n > kMaxFrames)
                return error = "--frames " + std::to_string(n) + " is more than a run can count (at most " +
                               std::to_string(kMaxFrames) + ")",
                       std::nullopt;
            o.frames = static_cast<int>(n);
        } else if (a == "--seconds" || a == "--seconds-if-headless") {
            double s = 0;
            if (!number(a, s)) return std::nullopt;
            // ParseNumber lets infinity and NaN through, so finiteness is tested here.
            if (!std::isfinite(s) || s < 0) return error = std::string(a) + " must be a finite number, 0 or more", std::nullopt;
            (a == "--seconds" ? o.seconds : o.secondsIfHeadless) = s;
        } else if (a == "--dt") {
            // Written straight into `o.dt`; the range test below is negated so that NaN fails it
            // as well.
            if (!number(a, o.dt)) return std::nullopt;
            o.dtGiven = true;
            // A longer frame would be cut to the cap by the engine, so game time would not be frames x dt.
            if (!(o.dt > 0 && o.dt <= engine::Time::maximumDeltaTime + 1e-7))
                return error = "--dt must be above 0 and at most 0.333 (the engine's frame-time cap)", std::nullopt;
        } else if (a == "--seed") {
            // Parsed as unsigned, so a minus sign makes the text not a number instead of wrapping
            // to a huge seed.
            unsigned long long s = 0;
            if (!number(a, s)) return std::nullopt;
            o.seed = s;
        } else if (a == "--data-dir" || a == "--content" || a == "--screenshot" || a == "--input-script" ||
                   a == "--report") {
            // The options of this branch differ only in the string they fill; the conditional
            // below picks that member, and the text is stored without any check of the path.
            auto v = value(a);
            if (!v) return std::nullopt;
            (a == "--data-dir"       ? o.dataDir
             : a == "--content"      ? o.contentDir
             : a == "--screenshot"   ? o.screenshot
             : a == "--input-script" ? o.inputScript
                                     : o.report) = *v;
        } else if (a == "--windowed") {
            auto v = value(a);
            if (!v) return std::nullopt;
            const size_t x = v->find('x');
            // The npos test must come first, as the substr calls rely on a real position.
            // "1280x720" splits into 1280 and 720; "1280x" leaves an empty height and "1280x720x2"
            // a height of "720x2", and both are refused. An overflowing number is refused too,
            // with the same message.
            if (x == std::string_view::npos || ParseNumber(v->substr(0, x), o.windowWidth) != NumberError::None ||
                ParseNumber(v->substr(x + 1), o.windowHeight) != NumberError::None || o.windowWidth <= 0 ||
                o.windowHeight <= 0) {
                error = "--windowed expects WIDTHxHEIGHT, e.g. 1280x720";
                return std::nullopt;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--quiet") {
            // Shares one field with --verbose, so whichever comes later decides.
            o.verbosity = Verbosity::Quiet;
        } else if (a == "--verbose") {
            o.verbosity = Verbosity::Verbose;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option further along is still an error.
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else {
            error = "unknown option: " + std::string(a);
            return std::nullopt;
        }
    }
    // Help and version skip the combination rules: "--help --screenshot a.png" is accepted without
    // --frames.
    if (o.showHelp || o.showVersion) return o;
    if (!CheckCombination(o, error)) return std::nullopt;
    return o;
}

}  // namespace scrapbot
