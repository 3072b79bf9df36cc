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
    // Texels along a side of the renderer's shadow map (the fit snaps to them); 0 turns shadows off.
    void SetShadowMapSize(int size) { shadowMapSize = size; }
    int ShadowMapSize() const { return shadowMapSize; }

private:
    void BuildView(const SceneInput& scene, const CameraItem& camera, ViewPacket& view);
    void BuildShadow(const SceneInput& scene, const CameraItem& camera, const ViewPacket& view, ShadowPacket& shadow);
    void BuildLines(const SceneInput& scene, const CameraItem& camera, ViewPacket& view) const;
    void BuildParticles(const SceneInput& scene, const CameraItem& camera, ViewPacket& view) const;

    struct SortEntry {
        uint64_t key;
        uint32_t item;
    };
    std::vector<SortEntry> sortBuffer;
    std::vector<int> cameraOrder;
    int shadowMapSize = 1024;
};

}  // namespace engine
