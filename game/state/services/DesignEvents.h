#pragma once
#include <functional>
#include <string>

#include "hoplark/HLObject.h"

// The game's design events on their way to the SDK's analytics; tests put a recorder in between.
class DesignEvents {
public:
    using Sink = std::function<void(const std::string& eventId, const hoplark::HLFields* fields, float value)>;
    static void Send(const std::string& eventId, float value);
    static void Send(const std::string& eventId, const hoplark::HLFields& fields, float value);
    // An empty sink sends to the SDK again.
    static void SetSink(Sink sink);
};
