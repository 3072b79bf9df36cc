/*
 * Routes design and progression events to a recorder when one is set, otherwise to HLAnalytics.
 * The two recorders are separate, so replacing one leaves the other road unchanged. An event goes
 * to one side or the other, never both.
 */
#include "game/state/services/DesignEvents.h"

#include "hoplark/HLAnalytics.h"

namespace {
DesignEvents::Sink& CurrentSink() {
    static DesignEvents::Sink sink;
    return sink;
}
DesignEvents::ProgressionSink& CurrentProgressionSink() {
    static DesignEvents::ProgressionSink sink;
    return sink;
}
}  // namespace

void DesignEvents::Send(const std::string& eventId, float value) {
    if (CurrentSink()) {
        // The null fields pointer lets a recorder tell this overload from a call that passed an
        // empty set of fields.
        CurrentSink()(eventId, nullptr, value);
        return;
    }
    hoplark::HLAnalytics::NewDesignEvent(eventId, value);
}

void DesignEvents::Send(const std::string& eventId, const hoplark::HLFields& fields, float value) {
    if (CurrentSink()) {
        CurrentSink()(eventId, &fields, value);
        return;
    }
    hoplark::HLAnalytics::NewDesignEvent(eventId, fields, value);
}

void DesignEvents::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void DesignEvents::Progression(hoplark::LevelStatus status, const std::string& name, int score) {
    if (CurrentProgressionSink()) {
        CurrentProgressionSink()(status, name, score);
        return;
    }
    hoplark::HLAnalytics::NewProgressionEvent(status, name, score);
}

void DesignEvents::SetProgressionSink(ProgressionSink sink) { CurrentProgressionSink() = std::move(sink); }
