/*
 * Maps the configured sample count to a supported one.
 */
#include "engine/render/DisplaySettings.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

int AntiAliasingSamples(const DisplaySettings& settings) {
    int samples = 0;
    for (const int allowed : {2, 4, 8, 16}) {
        // The list ascends, so the last match is the largest: 6 gives 4, 100 gives 16, and 1 or a
        // negative gives 0.
        if (settings.antiAliasing >= allowed) samples = allowed;
    }
    if (samples != settings.antiAliasing) {
        Log::Warning("Display settings: anti-aliasing of " + std::to_string(settings.antiAliasing) +
                     " samples is not one of 0, 2, 4, 8 or 16; using " + std::to_string(samples));
    }
    return samples;
}

}  // namespace engine
