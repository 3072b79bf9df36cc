#pragma once
#include "engine/servers/navigation/NavMeshTypes.h"

namespace engine {

// Queries on the current runtime's walkable surface. Without one they fail with a log line.
class NavMesh {
public:
    static constexpr int AllAreas = NavMeshAreas::AllAreas;

    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
};

}  // namespace engine
