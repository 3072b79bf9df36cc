#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace hoplark {

// What the local analytics and attribution stand-ins "send": one JSON object per line in
// events.jsonl under the data folder (0600: lines hold the device id), each stamped with the wall
// clock and this run's session id. At the size limit the file moves to events.1.jsonl.
class HLEventLog {
public:
    static constexpr uintmax_t kDefaultMaxBytes = 10u * 1024u * 1024u;

    static HLEventLog& Shared();  // events.jsonl in the data folder of this moment

    explicit HLEventLog(std::filesystem::path file, uintmax_t maxBytes = kDefaultMaxBytes);
    ~HLEventLog();
    HLEventLog(const HLEventLog&) = delete;
    HLEventLog& operator=(const HLEventLog&) = delete;

    // Adds "timestamp" (UTC, ISO 8601 with milliseconds) and "session" to the event.
    void Append(const nlohmann::json& event);
    void AppendLine(const std::string& line);
    // A random id drawn once per process, so one run's lines can be told from the next one's.
    static const std::string& SessionId();
    const std::filesystem::path& Path() const { return path; }
    void SetMaxBytes(uintmax_t bytes) { maxBytes = bytes; }

private:
    bool Open();
    void Rotate();

    std::mutex mutex;
    std::filesystem::path path;
    uintmax_t maxBytes;
    uintmax_t size = 0;
    std::FILE* file = nullptr;
    bool reportedFailure = false;
};

}  // namespace hoplark
