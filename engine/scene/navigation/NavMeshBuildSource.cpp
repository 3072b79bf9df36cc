/*
 * Adds one box or flat rectangle to the navigation geometry, placed by its object's transform; a
 * plane ignores size.y.
 */
#include "engine/scene/navigation/NavMeshBuildSource.h"

#include "engine/core/Transform.h"
#include "engine/servers/navigation/NavMeshGeometry.h"

namespace engine {

void NavMeshBuildSource::AppendTo(NavMeshGeometry& geometry) const {
    const glm::mat4 toWorld = transform()->localToWorldMatrix();
    if (shape == NavMeshBuildSourceShape::Plane) {
        geometry.AddPlane(center, {size.x, size.z}, toWorld);
    } else {
        geometry.AddBox(center, size, toWorld);
    }
}

}  // namespace engine
