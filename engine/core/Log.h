#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// None is only a threshold: nothing is written at it.
enum class LogLevel { Info, Warning, Error, None };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Process-wide log: the terminal (stderr) from a level on, and a file that keeps every line with
// its time. File lines are buffered and written by a timer, at every warning or error, at Flush()
// and at exit. Control characters in a text are escaped and over-long texts cut, so outside text
// can neither forge lines nor flood the file. Tests capture lines, as written, through a sink.
class Log {
public:
    static constexpr size_t kMaxTextBytes = 2048;
    static constexpr size_t kDefaultFileLimit = 8u * 1024u * 1024u;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Whether a line of that level goes anywhere (terminal, file or sink): callers that build a
    // text only to log it can skip the building.
    static bool Wants(LogLevel level);

    // Opens (0600) the file lines go to and writes a session separator with `session` in it; an
    // existing file past the size limit first moves to <path>.1. Empty path: no file.
    static void SetFile(const std::string& path, std::string_view session = {});
    static void SetFileLimit(size_t bytes);  // the size at which the file moves to <path>.1
    static void Flush();
    // Writes what is buffered if the process dies of a fatal signal, then lets the signal go on.
    static void FlushOnFatalSignals();

    static void SetTerminalLevel(LogLevel level);  // warnings by default
    static void SetQuiet(bool quiet);              // no terminal lines at all (tests, benchmarks)

    using Sink = std::function<void(const LogLine&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // The text as it is logged: control characters escaped ("\n", "\x1b"...), cut at `maxBytes`
    // with the length of the rest noted.
    static std::string Escape(std::string_view text, size_t maxBytes = kMaxTextBytes);
    // The wall clock now, as file lines carry it: "2026-12-27T16:20:01.123Z" (UTC, so lines of
    // sessions in different time zones still sort).
    static std::string UtcTimestamp();
    // `<color=#RRGGBB[AA]>...</color>` tags taken out; with `ansi`, turned into terminal colours.
    static std::string RenderColorTags(std::string_view text, bool ansi);
};

// Collects every line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    std::vector<LogLine> lines;
    int sinkId;
};

}  // namespace engine
