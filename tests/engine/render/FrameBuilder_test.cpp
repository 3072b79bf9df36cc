/*
 * Builds small scenes and checks the frame packet that comes out: which items survive culling, how
 * draws are sorted and batched, how lines and particles become triangles, and how the shadow
 * cascades fit the view. FrameBuilderTest holds the scene, packet and builder; a test fills the
 * scene, builds and reads the packet. ShadowFitTest adds a fixed camera, sun and ground, plus
 * helpers that map points between the view, the ground and the shadow maps. The packet is reused
 * between builds, so results must be read before the next build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/FrameBuilder.h"

namespace engine {
namespace {

// The scale is applied before the move, so the translation column stays exactly p whatever the
// scale; tests rely on that column to recognise an item.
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
    // Needs at least one camera in the scene, as it returns the first view. The reference points
    // into packet, so a later build changes what it shows.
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
    // Clears only bit 5, so layer 5 is hidden while layer 31, the top bit of the mask, still
    // shows.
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
    // The near-edge case has its centre behind the camera at z = -0.2, but half a metre of box
    // reaches the near plane at 0.3, so testing the centre alone would drop it wrongly. The side
    // case lies 60 across at 10 ahead, about 80 degrees off the axis.
    for (const Case& c : cases) {
        scene.items.assign(1, Item(PrimitiveType::Box, c.position, {1, 1, 1, 1}, c.layer));
        const ViewPacket& view = BuildOne();
        EXPECT_EQ(view.instances.size(), c.visible ? 1u : 0u) << c.what;
        // A rejected item must also be counted, whether the frustum or the layer mask turned it
        // away.
        EXPECT_EQ(view.culled, c.visible ? 0u : 1u) << c.what;
    }
}

TEST_F(FrameBuilderTest, LargeScaleKeepsBigObjectsWhoseCentreIsOutside) {
    scene.cameras.push_back(WindowCamera());
    DrawItem ground = Item(PrimitiveType::Plane, {0, -30, 20});
    // At the centre's z = 20 the plane is below the view, but it runs on to z = 70, where the view
    // already reaches below y = -30. The bounds must therefore grow with the model's scale.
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
    // Each item has its own z, so the translation column tells which item landed in which place.
    for (const MeshInstance& i : view.instances) z.push_back(i.model[3].z);
    // Opaque boxes come first at 8 and 30, then opaque spheres at 5 and 20, each mesh near to far.
    // The half-transparent items follow from far to near at 40, 12 and 4, since blending needs
    // what lies behind to be drawn already.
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
    // Four opaque instances fill places 0 to 3 and the transparent sphere takes 4, so the two
    // boxes start at 5.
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
    // The expected order is minimap, overlay, main. The minimap has the highest depth, 5, yet
    // leads because it draws into a texture; the other two follow by depth, -1 before 1.
    ASSERT_EQ(packet.viewCount, 3);
    EXPECT_EQ(packet.views[0].targetTexture, 7);
    EXPECT_EQ(packet.views[0].width, 256);
    EXPECT_FALSE(packet.views[0].postProcessing);
    // Only the overlay has a red background, so the colour proves which camera became the second
    // view.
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
    // The view spans y from -10 to 10. The sphere centred at 9.5 is inside, while the one at 11
    // must lie wholly above the edge, so bounds that are too generous would fail here.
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
        // The lights are added farthest first, at z from 12 down to 1, so a builder that just kept
        // the first ones would fail. The limit of z = 8 below leaves room for the eight nearest.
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
    // A strip starts with its first point and its point count. One point makes no segment, and
    // nine points from index 1 run past the three that exist; both strips must add no vertices,
    // leaving the six of the first.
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
    // The first two vertices sit at opposite ends of the segment, so each must carry the colour of
    // its own point: red at the start, blue at the end.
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
    // The second particle lies behind the camera, so only one quad of two triangles, six vertices,
    // remains. Its size of 2 is the full width, which puts the corners 1 away from the centre in y
    // and z.
    scene.particles = {{{10, 0, 0}, 2, {1, 1, 0, 1}, 0}, {{-10, 0, 0}, 2, {1, 1, 0, 1}, 0}};
    const ViewPacket& view = BuildOne();
    ASSERT_EQ(view.particleVertices.size(), 6u);
    for (const ColorVertex& v : view.particleVertices) {
        EXPECT_NEAR(v.position.x, 10, 1e-4f);  // the quad lies in the plane facing the camera
        EXPECT_NEAR(std::abs(v.position.z), 1, 1e-4f);
        EXPECT_NEAR(std::abs(v.position.y), 1, 1e-4f);
    }
}

TEST_F(FrameBuilderTest, TheSkyFillsPerspectiveViewsThatClearToAColour) {
    struct Case {
        const char* what;
        bool sky, orthographic;
        ClearMode clear;
        bool expected;
    } cases[] = {
        {"perspective, clearing to a colour", true, false, ClearMode::Color, true},
        {"a map looking straight down", true, true, ClearMode::Color, false},
        {"an overlay clearing only depth", true, false, ClearMode::Depth, false},
        {"sky switched off", false, false, ClearMode::Color, false},
    };
    // Each row after the first changes one of the three conditions, so each condition is shown to
    // turn the sky off by itself.
    for (const Case& c : cases) {
        scene.cameras = {WindowCamera()};
        scene.cameras[0].orthographic = c.orthographic;
        scene.cameras[0].clear = c.clear;
        scene.sky.enabled = c.sky;
        EXPECT_EQ(BuildOne().sky, c.expected) << c.what;
    }
}

// The game's view: a camera 20 m over the ground looking down at 50 degrees, portrait, the sun slanting.
class ShadowFitTest : public FrameBuilderTest {
protected:
    // Height of the ground's top. It is not 0, so code that takes the ground to be at the origin's
    // height would show up.
    static constexpr float kGround = 5;

    // The middle of the view meets the ground about 17 m ahead of the camera, near z = -5. The
    // cascade count is left at its default here; tests that need another number set it themselves.
    void SetUp() override {
        CameraItem cam;
        cam.position = {0, kGround + 20, -22};
        cam.rotation = Math::Euler(50, 0, 0);
        cam.fieldOfView = 45;
        cam.farClipPlane = 400;
        cam.targetWidth = 540;
        cam.targetHeight = 960;
        scene.cameras.push_back(cam);
        scene.sun = {Math::Rotate(Math::Euler(50, -30, 0), Math::Forward()), {1, 1, 1, 1}};
        scene.shadows = {true, 60};
        // The ground as content builds it: a slab 1 m thick whose top is the ground.
        DrawItem ground = Item(PrimitiveType::Box, {0, kGround - 0.5f, 0});
        // Scales about the slab's own centre, which stays half a metre under kGround, so the top
        // face lands exactly on kGround.
        ground.model = glm::scale(ground.model, Vector3(300, 1, 300));
        scene.items.push_back(ground);
        scene.items.push_back(Item(PrimitiveType::Box, {0, kGround + 0.5f, 0}));
    }

    // Where the view's ray through a viewport point (0..1) meets the ground.
    Vector3 GroundUnder(float vx, float vy) const {
        const CameraItem& cam = scene.cameras[0];
        const glm::mat4 toWorld = glm::inverse(ProjectionMatrix(cam, 540.0f / 960) * ViewMatrix(cam.position, cam.rotation));
        auto unproject = [&](float z) {
            const glm::vec4 p = toWorld * glm::vec4(vx * 2 - 1, vy * 2 - 1, z, 1);
            return Vector3(p) / p.w;
        };
        const Vector3 a = unproject(-1), b = unproject(1);
        return a + (b - a) * ((kGround - a.y) / (b.y - a.y));
    }

    // A point is inside the cascade's map when x, y and z all come out between -1 and 1.
    static Vector3 InShadowMap(const ShadowCascade& c, Vector3 world) {
        const glm::vec4 p = c.viewProjection * glm::vec4(world, 1);
        return Vector3(p) / p.w;
    }

    // An orthographic projection scales by 2 over the width, so dividing 2 by that entry gives the
    // world size back: a 30 m wide map holds 1/15, and 2 / (1/15) is 30.
    static Vector2 MapSize(const ShadowCascade& c) { return {2 / c.projection[0][0], 2 / c.projection[1][1]}; }

    // The cascades whose batches hold an instance at the position.
    std::vector<int> CastingCascades(Vector3 position) const {
        std::vector<int> found;
        const ShadowPacket& s = packet.shadow;
        for (int c = 0; c < s.cascadeCount; ++c) {
            const ShadowCascade& cascade = s.cascades[static_cast<size_t>(c)];
            for (uint32_t b = cascade.firstBatch; b < cascade.firstBatch + cascade.batchCount; ++b) {
                const MeshBatch& batch = s.batches[b];
                for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
                    if (Math::Distance(Vector3(s.instances[i].model[3]), position) < 1e-4f) found.push_back(c);
                }
            }
        }
        return found;
    }
};

TEST_F(ShadowFitTest, CascadesShareTheViewsGroundNearerOnesFiner) {
    struct Case {
        // The last two rows check the limits: 0 is raised to one cascade and 7 is cut to the
        // maximum.
        int asked, made;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {7, kMaxShadowCascades}};
    for (const Case& k : cases) {
        scene.shadows.cascades = k.asked;
        builder.Build(scene, packet);
        const ShadowPacket& s = packet.shadow;
        ASSERT_TRUE(s.enabled);
        ASSERT_EQ(s.cascadeCount, k.made) << k.asked;
        // Back to back along the view's depth, each reaching into the next by its blend.
        for (int c = 0; c + 1 < s.cascadeCount; ++c) {
            const ShadowCascade &near = s.cascades[static_cast<size_t>(c)], &far = s.cascades[static_cast<size_t>(c + 1)];
            EXPECT_GT(near.blend, 0) << k.asked;
            // If one cascade ends at 10 with a blend of 2, the next must begin at 8, so both cover
            // the stretch where the shadows fade from one to the other.
            EXPECT_FLOAT_EQ(far.begin, near.end - near.blend) << k.asked;
            EXPECT_GT(far.texelSize, near.texelSize) << k.asked << ": cascade " << c + 1;
        }
        EXPECT_LE(s.cascades[static_cast<size_t>(s.cascadeCount - 1)].end, s.distance);
        // Every ground point in view lies in the cascade its depth picks, and in the next one as well
        // where the two blend.
        const Vector3 forward = Math::Rotate(scene.cameras[0].rotation, Math::Forward());
        // A step of 0.125 is exact in binary, so the loops really reach 1 and the far edges of the
        // viewport are tested, 9 by 9 points.
        for (float vx = 0; vx <= 1; vx += 0.125f) {
            for (float vy = 0; vy <= 1; vy += 0.125f) {
                const Vector3 ground = GroundUnder(vx, vy);
                if (Math::Distance(ground, scene.cameras[0].position) > 0.85f * s.distance) continue;
                // The cascades are split by depth along the view direction, not by straight
                // distance. A point near the side of the view is farther away than its depth says,
                // and using distance here could pick the wrong cascade.
                const float depth = Math::Dot(ground - scene.cameras[0].position, forward);
                int c = 0;
                while (c + 1 < s.cascadeCount && depth > s.cascades[static_cast<size_t>(c)].end) ++c;
                const ShadowCascade& picked = s.cascades[static_cast<size_t>(c)];
                std::vector<int> lookups{c};
                // In the blend both maps are read, so a point missing from the next cascade would
                // lose its shadow partway through the fade.
                if (c + 1 < s.cascadeCount && depth > picked.end - picked.blend) lookups.push_back(c + 1);
                for (const int l : lookups) {
                    const Vector3 p = InShadowMap(s.cascades[static_cast<size_t>(l)], ground);
                    EXPECT_LE(std::abs(p.x), 1.0f) << k.asked << ": " << vx << ", " << vy << " in cascade " << l;
                    EXPECT_LE(std::abs(p.y), 1.0f) << k.asked << ": " << vx << ", " << vy << " in cascade " << l;
                    EXPECT_LE(std::abs(p.z), 1.0f) << k.asked << ": " << vx << ", " << vy << " in cascade " << l;
                }
            }
        }
        // Cut to the height band of what the view shows, even one map spans the ground in view (its
        // longer side about 30 m), not the 60 m frustum that reaches far under the ground.
        const Vector2 last = MapSize(s.cascades[static_cast<size_t>(s.cascadeCount - 1)]);
        EXPECT_LT(std::max(last.x, last.y), 40.0f) << k.asked;
    }
}

TEST_F(ShadowFitTest, CastersAreTheOpaqueThingsThatCanShadowTheView) {
    // The sun's direction is the way its light travels, so the opposite points up to it. A box 30
    // m along that line is out of view, but its shadow falls near the ground point it started
    // from.
    const Vector3 towardsSun = -Math::Normalized(scene.sun.direction);
    struct Case {
        const char* what;
        Vector3 position;
        float alpha;
        uint32_t layer;
        bool casts;
    } cases[] = {
        {"a box in view", {2, kGround + 0.5f, 3}, 1, 0, true},
        {"a box high towards the sun, out of view", Vector3(0, kGround, 5) + towardsSun * 30.0f, 1, 0, true},
        {"a box far to the side", {200, kGround + 0.5f, 0}, 1, 0, false},
        {"a glassy box in view", {-2, kGround + 0.5f, 3}, 0.5f, 0, false},
        {"a box on a layer the view hides", {0, kGround + 0.5f, 6}, 1, 7, false},
        {"the ground itself", {0, kGround - 0.5f, 0}, 1, 0, false},
        {"a path laid on the ground", {3, kGround + 0.02f, 4}, 1, 0, false},
    };
    scene.cameras[0].cullingMask = ~(1u << 7);
    for (const Case& c : cases) {
        const std::string what = c.what;
        // SetUp has already added the ground; a second slab in the same place would test nothing
        // more. Its row stays in the table for the check after the build.
        if (what == "the ground itself") continue;  // already in the scene
        DrawItem box = Item(PrimitiveType::Box, c.position, {0.8f, 0.8f, 0.8f, c.alpha}, c.layer);
        // Makes the path 4 cm thick. Centred 2 cm above the ground, it rests on it and rises only
        // 4 cm, so it is expected to cast nothing, like the ground.
        if (what == "a path laid on the ground") box.model = glm::scale(box.model, Vector3(2.6f, 0.04f, 20));
        scene.items.push_back(box);
    }
    // Near the bottom of the view, and far up it past the first cascade's reach.
    const Vector3 close{1, kGround + 0.5f, -12}, distant{2, kGround + 0.5f, 14};
    scene.items.push_back(Item(PrimitiveType::Box, close));
    scene.items.push_back(Item(PrimitiveType::Box, distant));
    builder.Build(scene, packet);
    ASSERT_TRUE(packet.shadow.enabled);
    for (const Case& c : cases) EXPECT_EQ(!CastingCascades(c.position).empty(), c.casts) << c.what;
    // Each cascade draws only what can shadow its own stretch of the view.
    const int last = packet.shadow.cascadeCount - 1;
    // With a single cascade, near and far would be the same map and the checks below could not
    // tell them apart.
    ASSERT_GT(last, 0);
    const std::vector<int> near = CastingCascades(close), far = CastingCascades(distant);
    ASSERT_FALSE(near.empty());
    ASSERT_FALSE(far.empty());
    EXPECT_EQ(near.front(), 0);
    EXPECT_LT(near.back(), last);
    EXPECT_EQ(far.back(), last);
    EXPECT_GT(far.front(), 0);
    // Each cascade's batches follow the last one's, one mesh each, and together cover the instances once.
    uint32_t covered = 0, batches = 0;
    for (int c = 0; c <= last; ++c) {
        const ShadowCascade& cascade = packet.shadow.cascades[static_cast<size_t>(c)];
        EXPECT_EQ(cascade.firstBatch, batches);
        for (uint32_t b = cascade.firstBatch; b < cascade.firstBatch + cascade.batchCount; ++b) {
            const MeshBatch& batch = packet.shadow.batches[b];
            EXPECT_EQ(batch.first, covered);
            EXPECT_EQ(batch.mesh, PrimitiveType::Box);
            covered += batch.count;
        }
        batches += cascade.batchCount;
    }
    EXPECT_EQ(batches, packet.shadow.batches.size());
    EXPECT_EQ(covered, packet.shadow.instances.size());
}

TEST_F(ShadowFitTest, NoMapWithoutSomethingToShadow) {
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"shadows switched off", [this] { scene.shadows.enabled = false; }},
        {"no shadow map", [this] { builder.SetShadowMapSize(0); }},
        {"a dark sun", [this] { scene.sun.color = {0, 0, 0, 1}; }},
        {"a sun without a direction", [this] { scene.sun.direction = {0, 0, 0}; }},
        {"only a map camera", [this] { scene.cameras[0].targetTexture = 3; }},
        {"nothing in view", [this] { scene.cameras[0].rotation = Math::Euler(-80, 0, 0); }},
    };
    // Every case starts again from a fresh scene and builder, because the changes would otherwise
    // pile up. The first build proves that a map exists, so the one change must be what removes
    // it. The packet is kept on purpose: the second build has to clear the instances the first one
    // left.
    for (const Case& c : cases) {
        scene = {};
        builder = {};
        SetUp();
        builder.Build(scene, packet);
        ASSERT_TRUE(packet.shadow.enabled);
        c.change();
        builder.Build(scene, packet);
        EXPECT_FALSE(packet.shadow.enabled) << c.what;
        EXPECT_TRUE(packet.shadow.instances.empty()) << c.what;
    }
}

TEST_F(ShadowFitTest, MovingTheViewSlidesTheMapByWholeTexels) {
    // A fixed ground point keeps its place within its texel as the camera follows the robot, so
    // shadow edges do not crawl.
    const Vector3 mark{1.3f, kGround, 4.1f};
    // Rebuilds the frame and gives, per cascade, where the mark falls inside its texel. Map
    // coordinates from -1 to 1 become 0 to size: with a size of 1000, 0.25 becomes texel 625.0, a
    // fraction of 0.
    auto texelFractions = [&] {
        builder.Build(scene, packet);
        std::vector<Vector2> fractions;
        const float size = static_cast<float>(builder.ShadowMapSize());
        for (int c = 0; c < packet.shadow.cascadeCount; ++c) {
            const Vector3 p = InShadowMap(packet.shadow.cascades[static_cast<size_t>(c)], mark);
            const Vector2 texel((p.x * 0.5f + 0.5f) * size, (p.y * 0.5f + 0.5f) * size);
            fractions.push_back(texel - glm::floor(texel));
        }
        return fractions;
    };
    const std::vector<Vector2> first = texelFractions();
    // The default number of cascades, as neither SetUp nor this test sets one.
    ASSERT_EQ(first.size(), 3u);
    for (const Vector3 step : {Vector3(0.37f, 0, 0), Vector3(0, 0, 1.61f), Vector3(-2.05f, 0, 0.7f)}) {
        scene.cameras[0].position += step;
        // The steps add up, and each result is compared with the first one rather than the last,
        // so a small drift per step can't hide.
        const std::vector<Vector2> now = texelFractions();
        ASSERT_EQ(now.size(), first.size());
        for (size_t c = 0; c < now.size(); ++c) {
            // Compared on the circle: 0.999 and 0.001 are neighbours.
            EXPECT_NEAR(std::remainder(now[c].x - first[c].x, 1.0f), 0, 2e-3f) << "cascade " << c;
            EXPECT_NEAR(std::remainder(now[c].y - first[c].y, 1.0f), 0, 2e-3f) << "cascade " << c;
        }
    }
}

}  // namespace
}  // namespace engine
