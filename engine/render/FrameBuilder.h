#pragma once
#include <array>

#include "engine/render/FrameData.h"
#include "engine/scene/render/Projection.h"

namespace engine {

// View frustum as six inward-facing planes (xyz normal, w distance).
struct Frustum {
    std::array<Vector4, 6> planes;

    static Frustum FromMatrix(const glm::mat4& viewProjection);
    bool IntersectsSphere(const Vector3& centre, float radius) const;
};

glm::mat4 ProjectionMatrix(const CameraItem& camera, float aspect);

// Turns the gathered scene into per-camera draw lists: culling by layer mask and frustum, opaque
// instances grouped by mesh, transparent ones sorted back to front, camera-facing line ribbons and
// particle quads. Keeps its buffers between frames.
class FrameBuilder {
public:
    void Build(const SceneInput& scene, FramePacket& out);

private:
    void BuildView(const SceneInput& scene, const CameraItem& camera, ViewPacket& view);
    void BuildLines(const SceneInput& scene, const CameraItem& camera, ViewPacket& view) const;
    void BuildParticles(const SceneInput& scene, const CameraItem& camera, ViewPacket& view) const;

    struct SortEntry {
        uint64_t key;
        uint32_t item;
    };
    std::vector<SortEntry> sortBuffer;
    std::vector<int> cameraOrder;
};

}  // namespace engine
