/*
 * Appends JSON events as lines to a file with a size limit. Append stamps a copy of the event and
 * hands its text to AppendLine, which opens the file on first use, rotates it when needed, writes
 * and flushes. AppendLine holds the mutex throughout, and Open and Rotate must run under that
 * lock.
 */
#include "hoplark/services/HLEventLog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <random>

#include "engine/core/Log.h"
#include "hoplark/services/HLServicesConfig.h"

namespace hoplark {

// The log is rebuilt when the data folder changes, which destroys the old object, so use the
// returned reference at once and do not store it.
HLEventLog& HLEventLog::Shared() {
    static std::mutex m;
    static std::unique_ptr<HLEventLog> log;
    std::lock_guard lock(m);
    const std::filesystem::path wanted = HLServicesConfig::DataDir() / "events.jsonl";
    if (!log || log->Path() != wanted) log = std::make_unique<HLEventLog>(wanted);
    return *log;
}

HLEventLog::HLEventLog(std::filesystem::path f, uintmax_t max) : path(std::move(f)), maxBytes(max) {}

HLEventLog::~HLEventLog() {
    if (file) std::fclose(file);
}

bool HLEventLog::Open() {
    if (file) return true;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);  // a file made by an older version may be readable to all
        file = ::fdopen(fd, "ab");
        if (!file) ::close(fd);
    }
    if (!file) {
        // Logged once per object, though later appends still try to open the file.
        if (!reportedFailure) engine::Log::Error("[HL Events] Cannot write " + path.string());
        reportedFailure = true;
        return false;
    }
    size = std::filesystem::file_size(path, ec);
    if (ec) size = 0;
    return true;
}

void HLEventLog::Rotate() {
    std::fclose(file);
    file = nullptr;
    std::error_code ec;
    std::filesystem::path old = path;
    old.replace_extension(".1.jsonl");
    std::filesystem::rename(path, old, ec);
    if (ec) engine::Log::Warning("[HL Events] Could not rotate " + path.string() + ": " + ec.message());
}

void HLEventLog::AppendLine(const std::string& line) {
    std::lock_guard lock(mutex);
    if (!Open()) return;
    // The extra byte is the newline: with a limit of 100 and a size of 90, a 9-byte line fits and
    // a 10-byte line rotates first. An empty file takes a line of any length.
    if (size > 0 && size + line.size() + 1 > maxBytes) {
        Rotate();
        if (!Open()) return;
    }
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    std::fflush(file);  // readers (tests, players) see each event at once
    size += line.size() + 1;
}

const std::string& HLEventLog::SessionId() {
    static const std::string id = [] {
        std::mt19937_64 rng{std::random_device{}()};
        char buf[40];
        std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                      static_cast<unsigned long long>(rng()));
        return std::string(buf);
    }();
    return id;
}

void HLEventLog::Append(const nlohmann::json& event) {
    nlohmann::json stamped = event;
    stamped["timestamp"] = engine::Log::UtcTimestamp();
    stamped["session"] = SessionId();
    // Compact output escapes line breaks inside strings, which keeps one event per line; invalid
    // UTF-8 is replaced instead of throwing.
    AppendLine(stamped.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace hoplark
