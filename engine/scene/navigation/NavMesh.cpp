/*
 * Static front for path and nearest-point queries, passing them to the current navigation system's
 * world. Both go through Surface, which builds the surface if needed and returns null when there
 * is none.
 */
#include "engine/scene/navigation/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/scene/navigation/NavigationSystem.h"

namespace engine {

namespace {
// The surface, or nullptr after one log line per missing-surface spell (queries run every frame).
NavMeshWorld* Surface(const char* what) {
    // Shared by both queries: a warning from one silences the other until a surface is found
    // again.
    static bool warned = false;
    NavigationSystem* s = NavigationSystem::Current();
    if (s && s->World().EnsureSurface()) {
        warned = false;
        return &s->World();
    }
    if (!warned) Log::Warning(std::string(what) + ": there is no navigation surface");
    warned = true;
    return nullptr;
}
}  // namespace

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    // Cleared first, so without a surface the caller does not keep old corners.
    path.ClearCorners();
    NavMeshWorld* w = Surface("NavMesh.CalculatePath");
    return w && w->CalculatePath(source, target, areaMask, path);
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    NavMeshWorld* w = Surface("NavMesh.SamplePosition");
    return w && w->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

}  // namespace engine
