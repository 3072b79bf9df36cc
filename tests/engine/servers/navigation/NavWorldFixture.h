#pragma once
#include "engine/servers/navigation/NavMeshWorld.h"

namespace navtest {

using engine::NavMeshGeometry;
using engine::Vector3;

// Two halls of 30 x 20 m either side of a wall at x = 0, joined by a 3 m gap around z = 0, and a
// separate island at x = 80..100 that no path reaches.
inline NavMeshGeometry Halls(bool wallHasGap = true, bool withIsland = true) {
    NavMeshGeometry g;
    g.AddPlane({0, 0, 0}, {60, 20});
    if (wallHasGap) {
        g.AddBox({0, 1.5f, -5.75f}, {1, 3, 8.5f});
        g.AddBox({0, 1.5f, 5.75f}, {1, 3, 8.5f});
    } else {
        g.AddBox({0, 1.5f, 0}, {1, 3, 20});
    }
    if (withIsland) g.AddPlane({90, 0, 0}, {20, 20});
    return g;
}

inline const Vector3 kWest{-20, 0, 0};
inline const Vector3 kEast{20, 0, 5};
inline const Vector3 kIsland{90, 0, 0};
inline const Vector3 kNowhere{0, 0, 500};

}  // namespace navtest
