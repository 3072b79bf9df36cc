/*
 * Holds the one shared set of counters, created on first use.
 */
#include "game/world/ProgressStats.h"

ProgressStats& ProgressStats::Current() {
    static ProgressStats stats;
    return stats;
}
