#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

// Where the frames' time goes, by stage of the frame and by system or behaviour type; benchmarks hand one
// to the runtime. The clock is read only while one is set, so a frame without it pays one test per stage.
class FrameProfile {
public:
    struct Entry {
        std::string stage;  // "Update", "FixedStep", ...
        std::string name;   // the system's or behaviour's type, or "all" for the whole stage
        double seconds = 0;
        long long calls = 0;
    };

    using Clock = std::chrono::steady_clock;

    // The entry of a stage and type, made the first time it is seen.
    Entry& At(const char* stage, const std::type_info& type);
    Entry& Whole(const char* stage);
    static void Add(Entry& e, Clock::time_point since) {
        e.seconds += std::chrono::duration<double>(Clock::now() - since).count();
        ++e.calls;
    }

    // Whole-stage entries first, then the rest, each by time spent, most first.
    std::vector<Entry> Sorted() const;
    void Clear() { entries.clear(); }

private:
    struct KeyHash {
        size_t operator()(const std::pair<const char*, const std::type_info*>& k) const {
            return std::hash<const void*>()(k.first) * 31 + std::hash<const void*>()(k.second);
        }
    };
    // By the stage's text and the type (null for the whole stage); entries never move once made.
    std::unordered_map<std::pair<const char*, const std::type_info*>, std::unique_ptr<Entry>, KeyHash> entries;
};

}  // namespace engine
