#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/FrameBuilder.h"

namespace engine {
namespace {

glm::mat4 At(Vector3 p, float scale = 1) { return glm::scale(glm::translate(glm::mat4(1), p), Vector3(scale)); }

CameraItem WindowCamera() {
    CameraItem c;
    c.position = {0, 0, 0};  // looking along +z
    c.fieldOfView = 60;
    c.nearClipPlane = 0.3f;
    c.farClipPlane = 100;
    c.targetWidth = 800;
    c.targetHeight = 600;
    return c;
}

DrawItem Item(PrimitiveType mesh, Vector3 p, Color color = {1, 1, 1, 1}, uint32_t layer = 0) {
    DrawItem d;
    d.mesh = mesh;
    d.model = At(p);
    d.color = color;
    d.layer = layer;
    return d;
}

class FrameBuilderTest : public ::testing::Test {
protected:
    const ViewPacket& BuildOne() {
        builder.Build(scene, packet);
        return packet.views[0];
    }
    SceneInput scene;
    FramePacket packet;
    FrameBuilder builder;
};

TEST_F(FrameBuilderTest, CullsByFrustumAndLayerMask) {
    scene.cameras.push_back(WindowCamera());
    scene.cameras[0].cullingMask = ~(1u << 5);
    struct Case {
        const char* what;
        Vector3 position;
        uint32_t layer;
        bool visible;
    } cases[] = {
        {"ahead", {0, 0, 10}, 0, true},
        {"behind the camera", {0, 0, -10}, 0, false},
        {"beyond the far plane", {0, 0, 150}, 0, false},
        {"far to the side", {60, 0, 10}, 0, false},
        {"partly inside the near edge", {0, 0, -0.2f}, 0, true},
        {"ahead on a masked layer", {0, 0, 10}, 5, false},
        {"ahead on layer 31", {0, 0, 10}, 31, true},
    };
    for (const Case& c : cases) {
        scene.items.assign(1, Item(PrimitiveType::Box, c.position, {1, 1, 1, 1}, c.layer));
        const ViewPacket& view = BuildOne();
        EXPECT_EQ(view.instances.size(), c.visible ? 1u : 0u) << c.what;
        EXPECT_EQ(view.culled, c.visible ? 0u : 1u) << c.what;
    }
}

TEST_F(FrameBuilderTest, LargeScaleKeepsBigObjectsWhoseCentreIsOutside) {
    scene.cameras.push_back(WindowCamera());
    DrawItem ground = Item(PrimitiveType::Plane, {0, -30, 20});
    ground.model = At({0, -30, 20}, 10);  // 100 x 100 plane below the view's lower edge
    scene.items.push_back(ground);
    EXPECT_EQ(BuildOne().instances.size(), 1u);
}

TEST_F(FrameBuilderTest, GroupsOpaqueByMeshFrontToBackThenTransparentBackToFront) {
    scene.cameras.push_back(WindowCamera());
    scene.items = {
        Item(PrimitiveType::Sphere, {0, 0, 20}),
        Item(PrimitiveType::Box, {0, 0, 30}),
        Item(PrimitiveType::Sphere, {0, 0, 5}),
        Item(PrimitiveType::Box, {0, 0, 4}, {1, 0, 0, 0.5f}),
        Item(PrimitiveType::Box, {0, 0, 8}),
        Item(PrimitiveType::Sphere, {0, 0, 40}, {0, 1, 0, 0.5f}),
        Item(PrimitiveType::Box, {0, 0, 12}, {0, 0, 1, 0.5f}),
    };
    const ViewPacket& view = BuildOne();
    ASSERT_EQ(view.instances.size(), 7u);
    std::vector<float> z;
    for (const MeshInstance& i : view.instances) z.push_back(i.model[3].z);
    EXPECT_EQ(z, (std::vector<float>{8, 30, 5, 20, 40, 12, 4}));
    ASSERT_EQ(view.batches.size(), 4u);
    EXPECT_EQ(view.batches[0].mesh, PrimitiveType::Box);
    EXPECT_EQ(view.batches[0].count, 2u);
    EXPECT_FALSE(view.batches[0].transparent);
    EXPECT_EQ(view.batches[1].mesh, PrimitiveType::Sphere);
    EXPECT_EQ(view.batches[1].count, 2u);
    EXPECT_TRUE(view.batches[2].transparent);
    EXPECT_EQ(view.batches[2].mesh, PrimitiveType::Sphere);
    EXPECT_TRUE(view.batches[3].transparent);  // neighbours of one mesh share a call, order kept
    EXPECT_EQ(view.batches[3].first, 5u);
    EXPECT_EQ(view.batches[3].count, 2u);
}

TEST_F(FrameBuilderTest, RenderTextureCamerasComeFirstThenByDepth) {
    CameraItem main = WindowCamera();
    main.depth = 1;
    CameraItem overlay = WindowCamera();
    overlay.depth = -1;
    overlay.backgroundColor = {1, 0, 0, 1};
    CameraItem minimap = WindowCamera();
    minimap.orthographic = true;
    minimap.targetTexture = 7;
    minimap.targetWidth = 256;
    minimap.targetHeight = 128;
    minimap.depth = 5;
    scene.cameras = {main, overlay, minimap};
    builder.Build(scene, packet);
    ASSERT_EQ(packet.viewCount, 3);
    EXPECT_EQ(packet.views[0].targetTexture, 7);
    EXPECT_EQ(packet.views[0].width, 256);
    EXPECT_FALSE(packet.views[0].postProcessing);
    EXPECT_EQ(packet.views[1].clearColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(packet.views[2].targetTexture, 0);

    scene.cameras = {main};
    builder.Build(scene, packet);
    EXPECT_EQ(packet.viewCount, 1);  // buffers kept, count follows the scene
}

TEST_F(FrameBuilderTest, OrthographicProjectionShowsItsHalfHeight) {
    CameraItem cam = WindowCamera();
    cam.orthographic = true;
    cam.orthographicSize = 10;
    cam.targetWidth = cam.targetHeight = 100;
    scene.cameras.push_back(cam);
    scene.items = {Item(PrimitiveType::Sphere, {0, 9.5f, 10}), Item(PrimitiveType::Sphere, {0, 11, 10})};
    EXPECT_EQ(BuildOne().instances.size(), 1u);
}

TEST_F(FrameBuilderTest, PassesLightingFogAndPostAndKeepsNearestPointLights) {
    scene.cameras.push_back(WindowCamera());
    scene.fog = {true, {0.1f, 0.2f, 0.3f, 1}, 15, 60};
    scene.post.nightVision = 0.25f;
    scene.post.depthOfField = true;
    scene.ambient = {0.3f, 0.3f, 0.3f, 1};
    for (int i = 0; i < 12; ++i) {
        scene.pointLights.push_back({{0, 0, static_cast<float>(12 - i)}, {1, 1, 1, 1}, 5});
    }
    builder.Build(scene, packet);
    EXPECT_TRUE(packet.fog.enabled);
    EXPECT_FLOAT_EQ(packet.fog.start, 15);
    EXPECT_FLOAT_EQ(packet.fog.end, 60);
    EXPECT_EQ(packet.fog.color, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_FLOAT_EQ(packet.post.nightVision, 0.25f);
    EXPECT_TRUE(packet.post.depthOfField);
    ASSERT_EQ(packet.pointLights.size(), static_cast<size_t>(kMaxPointLights));
    for (const PointLightData& p : packet.pointLights) EXPECT_LE(p.position.z, 8.0f);
}

TEST_F(FrameBuilderTest, LinesBecomeCameraFacingRibbonsOfTheirWidth) {
    scene.cameras.push_back(WindowCamera());
    scene.linePoints = {{{-1, 0, 10}, {1, 0, 0, 1}, 0.5f}, {{1, 0, 10}, {0, 0, 1, 1}, 0.5f}, {{1, 1, 10}, {0, 1, 0, 1}, 0.5f}};
    scene.lineStrips = {{0, 2, 0, false}, {0, 1, 0, false}, {1, 9, 0, false}};  // the last two are invalid
    const ViewPacket& view = BuildOne();
    ASSERT_EQ(view.lineVertices.size(), 6u);
    // First segment runs along x at z = 10 seen along +z: the ribbon spreads in y by half the width.
    float minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < 6; ++i) {
        minY = std::min(minY, view.lineVertices[i].position.y);
        maxY = std::max(maxY, view.lineVertices[i].position.y);
        EXPECT_FLOAT_EQ(view.lineVertices[i].position.z, 10);
    }
    EXPECT_NEAR(maxY - minY, 0.5f, 1e-4f);
    EXPECT_EQ(view.lineVertices[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(view.lineVertices[1].color, (Color{0, 0, 1, 1}));

    scene.lineStrips = {{0, 3, 0, false}};
    EXPECT_EQ(BuildOne().lineVertices.size(), 12u);  // two segments, six vertices each
    scene.lineStrips = {{0, 3, 0, true}};
    EXPECT_EQ(BuildOne().lineVertices.size(), 18u);  // a loop closes with a third segment
}

TEST_F(FrameBuilderTest, ParticlesAreScreenAlignedQuadsAndCulled) {
    CameraItem cam = WindowCamera();
    cam.rotation = Math::Euler(0, 90, 0);  // looking along +x
    scene.cameras.push_back(cam);
    scene.particles = {{{10, 0, 0}, 2, {1, 1, 0, 1}, 0}, {{-10, 0, 0}, 2, {1, 1, 0, 1}, 0}};
    const ViewPacket& view = BuildOne();
    ASSERT_EQ(view.particleVertices.size(), 6u);
    for (const ColorVertex& v : view.particleVertices) {
        EXPECT_NEAR(v.position.x, 10, 1e-4f);  // the quad lies in the plane facing the camera
        EXPECT_NEAR(std::abs(v.position.z), 1, 1e-4f);
        EXPECT_NEAR(std::abs(v.position.y), 1, 1e-4f);
    }
}

}  // namespace
}  // namespace engine
