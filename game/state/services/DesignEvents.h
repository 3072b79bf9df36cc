#pragma once
#include <functional>
#include <string>

#include "hoplark/HLAnalytics.h"
#include "hoplark/HLObject.h"

// The game's design events on their way to the SDK's analytics; tests put a recorder in between.
class DesignEvents {
public:
    using Sink = std::function<void(const std::string& eventId, const hoplark::HLFields* fields, float value)>;
    static void Send(const std::string& eventId, float value);
    static void Send(const std::string& eventId, const hoplark::HLFields& fields, float value);
    // An empty sink sends to the SDK again.
    static void SetSink(Sink sink);

    // Progression events take the same road, with their own recorder.
    using ProgressionSink = std::function<void(hoplark::LevelStatus status, const std::string& name, int score)>;
    static void Progression(hoplark::LevelStatus status, const std::string& name, int score);
    static void SetProgressionSink(ProgressionSink sink);
};
