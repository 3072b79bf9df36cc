#pragma once
// Counters of where frames went: µs per frame by stage, system and behaviour type, those of 1 % or more.
#include <benchmark/benchmark.h>

#include "engine/core/FrameProfile.h"

namespace bench {

inline void ReportBreakdown(benchmark::State& state, const engine::FrameProfile& profile, double frames) {
    double whole = 0;
    for (const engine::FrameProfile::Entry& e : profile.Sorted())
        if (e.name == "all") whole += e.seconds;
    for (const engine::FrameProfile::Entry& e : profile.Sorted()) {
        if (e.name != "all" && e.seconds < whole * 0.01) continue;
        state.counters[e.name == "all" ? e.stage : e.stage + ":" + e.name] = e.seconds * 1e6 / frames;
    }
}

}  // namespace bench
