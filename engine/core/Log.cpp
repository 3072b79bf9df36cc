/*
 * Sends each line to stderr, to a buffered file and to registered sinks. The shared state is one
 * LogState behind a mutex, and its methods ending in Locked expect the caller to hold that mutex.
 * Write escapes the text, prints and buffers under the lock, then calls the sinks after releasing
 * it. SetFile opens the file and starts a thread that empties the buffer about once a second until
 * the state is destroyed. The signal handler is the exception: it reads the buffer without the
 * lock.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {
namespace {

constexpr auto kFlushPeriod = std::chrono::seconds(1);
constexpr size_t kBufferLimit = 64 * 1024;  // written at once beyond this, timer or not

struct SinkEntry {
    // Functions cannot be compared, so RemoveSink finds its entry by this number.
    int id;
    Log::Sink sink;
};
using SinkList = std::vector<SinkEntry>;

struct LogState {
    std::mutex mutex;
    // -1 means no file, and then lines are not buffered either.
    int fd = -1;
    std::string path;
    // Kept by counting written bytes, so a flush needs no stat call; opening a file sets it from
    // the real size.
    size_t fileSize = 0;
    size_t fileLimit = Log::kDefaultFileLimit;
    std::string buffer;
    LogLevel terminalLevel = LogLevel::Warning;
    bool terminalColours = isatty(STDERR_FILENO) == 1;
    int nextSink = 1;
    // Replaced, never changed in place: a line takes a reference, not a copy of every sink.
    std::shared_ptr<const SinkList> sinks = std::make_shared<SinkList>();

    std::thread flusher;
    std::condition_variable wake;
    bool stopping = false;

    // The order matters: the flag is set under the lock and the lock released before the join,
    // because the flusher needs the mutex to leave its wait. The last flush comes when no thread
    // of ours can still be writing.
    ~LogState() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (flusher.joinable()) flusher.join();
        std::lock_guard lock(mutex);
        FlushLocked();
        if (fd >= 0) ::close(fd);
    }

    void FlushLocked() {
        if (fd < 0 || buffer.empty()) return;
        const char* p = buffer.data();
        size_t left = buffer.size();
        // A write may take only part of the data, so the rest is offered again.
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n <= 0) break;  // a full disk loses log lines, never the game
            p += n;
            left -= static_cast<size_t>(n);
        }
        // Counts only what reached the file: 1000 bytes buffered with 200 left over adds 800.
        fileSize += buffer.size() - left;
        buffer.clear();
        // Checked after the write, so a file can pass the limit by up to one flush before it
        // moves.
        if (fileSize >= fileLimit) RotateLocked();
    }

    // The rename replaces an earlier ".1", so at most one older file is kept. If it fails, the
    // same file is opened again and appended to.
    void RotateLocked() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        ::rename(path.c_str(), (path + ".1").c_str());
        OpenLocked();
    }

    void OpenLocked() {
        // Append mode keeps earlier sessions, and close-on-exec keeps the descriptor out of
        // programs the process starts.
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        // The log holds the device id and host name; an older file may have been made readable to all.
        ::fchmod(fd, 0600);
        struct stat st {};
        fileSize = ::fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    }

    void StartFlusher() {
        // SetFile may be called many times, but one thread serves whichever file is open.
        if (flusher.joinable()) return;
        flusher = std::thread([this] {
            std::unique_lock lock(mutex);
            while (!stopping) {
                // The wait releases the mutex while asleep. A timeout, a notify and a spurious
                // wake are all treated alike: flush, then look at the flag.
                wake.wait_for(lock, kFlushPeriod);
                FlushLocked();
            }
        });
    }
};

LogState& State() {
    // Built on first use, so logging works even from other files' static initialisers.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        case LogLevel::None: break;
    }
    return "";
}

const char* PrefixColour(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "\x1b[33m";
        case LogLevel::Error: return "\x1b[31m";
        default: return "";
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The colour of "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at the start of `s`, and the tag's length.
bool ParseOpenTag(std::string_view s, int rgb[3], size_t& length) {
    constexpr std::string_view kOpen = "<color=#";
    if (!s.starts_with(kOpen)) return false;
    const size_t end = s.find('>');
    if (end == std::string_view::npos) return false;
    const std::string_view hex = s.substr(kOpen.size(), end - kOpen.size());
    // Eight digits are accepted and checked, but the last two, the alpha, are not used.
    if (hex.size() != 6 && hex.size() != 8) return false;
    for (size_t i = 0; i < hex.size(); ++i)
        if (HexDigit(hex[i]) < 0) return false;
    // Two digits make one channel: "1f" gives 1 * 16 + 15 = 31. All digits were checked first, so
    // a failed parse leaves rgb untouched.
    for (int c = 0; c < 3; ++c) rgb[c] = HexDigit(hex[2 * c]) * 16 + HexDigit(hex[2 * c + 1]);
    length = end + 1;
    return true;
}

std::atomic<bool> signalHandled{false};
struct sigaction previousActions[32];

void FlushOnSignal(int sig) {
    // Not a clean flush: no lock can be taken here. Good enough to keep the lines before a crash.
    if (!signalHandled.exchange(true)) {
        LogState& s = State();
        if (s.fd >= 0 && !s.buffer.empty()) {
            const ssize_t ignored = ::write(s.fd, s.buffer.data(), s.buffer.size());
            (void)ignored;
        }
    }
    // Puts the former action back and raises the signal again, so the default end or an earlier
    // handler still takes place. The signal is blocked while this handler runs, so it arrives on
    // return.
    sigaction(sig, &previousActions[sig], nullptr);
    raise(sig);
}

}  // namespace

std::string Log::UtcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts cannot disagree.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return buf;
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

// Works byte by byte. Bytes from 0x80 up pass unchanged, which keeps UTF-8 whole; a backslash
// already in the text is not doubled, so the result cannot be turned back reliably.
std::string Log::Escape(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    if (out.size() <= maxBytes) return out;
    // Keep both ends: a line's end often says what came of it ("kept aside as ...").
    auto boundary = [&](size_t at) {
        while (at > 0 && at < out.size() && (static_cast<unsigned char>(out[at]) & 0xC0) == 0x80) --at;
        return at;
    };
    // Three quarters of the limit go to the head and one quarter to the tail: with 2048, a text of
    // 3000 bytes keeps the first 1536 and the last 512, and 952 are cut. Both cuts step back to
    // the start of a UTF-8 character. The note in the middle comes on top of the limit.
    const size_t head = boundary(maxBytes * 3 / 4);
    const size_t tail = boundary(out.size() - maxBytes / 4);
    return out.substr(0, head) + " ... (" + std::to_string(tail - head) + " bytes cut) ... " + out.substr(tail);
}

std::string Log::RenderColorTags(std::string_view s, bool ansi) {
    std::string out;
    out.reserve(s.size());
    // A stack, because tags nest: closing an inner colour must bring back the outer one.
    std::vector<std::array<int, 3>> open;
    auto colour = [&](const std::array<int, 3>& c) {
        out += "\x1b[38;2;" + std::to_string(c[0]) + ";" + std::to_string(c[1]) + ";" + std::to_string(c[2]) + "m";
    };
    for (size_t i = 0; i < s.size();) {
        size_t length = 0;
        int rgb[3];
        // A malformed tag fails here and is copied as ordinary text, as is a closing tag with
        // nothing open.
        if (s[i] == '<' && ParseOpenTag(s.substr(i), rgb, length)) {
            open.push_back({rgb[0], rgb[1], rgb[2]});
            if (ansi) colour(open.back());
            i += length;
        } else if (!open.empty() && s.substr(i).starts_with("</color>")) {
            open.pop_back();
            if (ansi) {
                // Terminals have no way to pop a colour, so everything is reset and the enclosing
                // colour sent again.
                out += "\x1b[0m";
                if (!open.empty()) colour(open.back());
            }
            i += 8;
        } else {
            out += s[i++];
        }
    }
    // Tags left open must not colour what the terminal prints next.
    if (ansi && !open.empty()) out += "\x1b[0m";
    return out;
}

bool Log::Wants(LogLevel level) {
    if (level == LogLevel::None) return false;
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An open file or a sink takes every level; only the terminal has a threshold.
    return level >= s.terminalLevel || s.fd >= 0 || !s.sinks->empty();
}

void Log::Write(LogLevel level, std::string_view raw) {
    // A line nobody reads is not escaped or copied.
    if (!Wants(level)) return;
    LogState& s = State();
    // Done before taking the lock, so a long text does not hold up other threads. Colour tags are
    // plain characters and survive the escaping.
    const std::string text = Escape(raw);
    std::shared_ptr<const SinkList> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level >= s.terminalLevel) {
            const std::string shown = RenderColorTags(text, s.terminalColours);
            if (s.terminalColours)
                std::fprintf(stderr, "%s%s\x1b[0m%s\n", PrefixColour(level), Prefix(level), shown.c_str());
            else
                std::fprintf(stderr, "%s%s\n", Prefix(level), shown.c_str());
        }
        if (s.fd >= 0) {
            // Stamped under the lock, so times follow the order of the lines as long as the clock
            // is not set back.
            s.buffer += UtcTimestamp();
            s.buffer += ' ';
            s.buffer += Prefix(level);
            s.buffer += RenderColorTags(text, false);
            s.buffer += '\n';
            // What comes before a warning is what explains it: never leave it in the buffer.
            if (level >= LogLevel::Warning || s.buffer.size() >= kBufferLimit) s.FlushLocked();
        }
        // Taking a reference lets the sinks run without the mutex, so a sink may add or remove
        // sinks without deadlock.
        sinks = s.sinks;
    }
    if (sinks->empty()) return;
    // Sinks get the raw text: not escaped, not cut, and with its colour tags.
    const LogLine line{level, std::string(raw)};
    for (const auto& e : *sinks) e.sink(line);
}

void Log::SetFile(const std::string& path, std::string_view session) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Pending lines belong to the old file and must go out before it is closed.
    s.FlushLocked();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.path = path;
    if (path.empty()) return;
    s.OpenLocked();
    if (s.fd < 0) return;
    // Before the separator is written, so the new session starts in the fresh file.
    if (s.fileSize >= s.fileLimit) s.RotateLocked();
    s.buffer += "\n===== " + UtcTimestamp() + " session start" + (session.empty() ? "" : ": " + Escape(session)) +
                " (pid " + std::to_string(getpid()) + ") =====\n";
    s.FlushLocked();
    s.StartFlusher();
}

void Log::SetFileLimit(size_t bytes) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Takes effect at the next flush that has something to write, or at the next SetFile.
    s.fileLimit = bytes;
}

void Log::Flush() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.FlushLocked();
}

void Log::FlushOnFatalSignals() {
    State();  // built before any handler can run
    struct sigaction action {};
    action.sa_handler = FlushOnSignal;
    // Blocks no further signals while the handler runs, other than the one being handled.
    sigemptyset(&action.sa_mask);
    // Not SIGINT or SIGTERM: SDL turns those into a quit that saves.
    for (const int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        sigaction(sig, &action, &previousActions[sig]);
}

void Log::SetTerminalLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.terminalLevel = level;
}

// Turning quiet off returns to warnings, not to a level set earlier.
void Log::SetQuiet(bool quiet) { SetTerminalLevel(quiet ? LogLevel::None : LogLevel::Warning); }

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextSink++;
    // Copied and then swapped in, since a Write in progress may still be walking the old list.
    auto next = std::make_shared<SinkList>(*s.sinks);
    next->push_back({id, std::move(sink)});
    s.sinks = std::move(next);
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<SinkList>(*s.sinks);
    // An unknown id leaves an equal list, so removing twice does no harm.
    std::erase_if(*next, [id](const SinkEntry& e) { return e.id == id; });
    s.sinks = std::move(next);
}

// The sink holds this object's address, which is why it cannot be copied. The lines member is
// declared before sinkId, so it exists before the sink can be called.
LogCapture::LogCapture() : sinkId(Log::AddSink([this](const LogLine& line) { lines.push_back(line); })) {}
LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty fragment
// matches every line.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
