#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavMeshGeometry;

enum class NavMeshBuildSourceShape { Box = 0, Plane = 1 };

// A box or a horizontal rectangle, placed by its object's transform, that the walkable surface is built
// from: for scenery that has no collider of its own.
class NavMeshBuildSource final : public Behaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("shape", shape);
        v("center", center);
        v("size", size);
    }

    void AppendTo(NavMeshGeometry& geometry) const;

    NavMeshBuildSourceShape shape = NavMeshBuildSourceShape::Box;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};  // a plane uses x and z
};

}  // namespace engine
