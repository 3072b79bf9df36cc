#pragma once
#include <DetourNavMeshQuery.h>

namespace engine {

// Polygons carry their area bit as flag, so an area mask is an include-flag set.
inline dtQueryFilter MakeQueryFilter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xFFFFu));
    f.setExcludeFlags(0);
    return f;
}

}  // namespace engine
