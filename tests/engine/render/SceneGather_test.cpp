/*
 * Builds small scenes in a Runtime and checks the plain data that GatherScene copies out of their
 * components. Tests create objects through Make, set the component fields, then call Gather, which
 * fills one SceneInput held by the fixture. Colours, poses, widths and fades arrive there already
 * computed, so the expected values are results and not copies of the fields. The last test passes
 * the gathered scene on to FrameBuilder to show that both stages fit together.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/SceneGather.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/LineRenderer.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/scene/render/PostProcessVolume.h"
#include "engine/scene/render/RenderSettings.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {
namespace {

// RenderSettings is static state that outlives a Runtime, so it is reset before and after a test;
// otherwise fog or shadow values would leak into the next one.
class SceneGatherTest : public ::testing::Test {
protected:
    void SetUp() override { RenderSettings::Reset(); }
    void TearDown() override { RenderSettings::Reset(); }

    template <class T>
    T* Make(const char* name, Vector3 position = Vector3(0)) {
        // The component is returned, not the object; tests get back to the object through
        // gameObject() or transform().
        GameObject* go = rt.CreateGameObject(name);
        go->transform()->SetPosition(position);
        return go->AddComponent<T>();
    }
    // The returned reference is the fixture's own input, so a later Gather changes what an earlier
    // reference shows. Repeated calls also show whether old values are cleared.
    const SceneInput& Gather() {
        GatherScene(RenderSystem::Ensure(rt), input);
        return input;
    }
    Runtime rt;
    SceneInput input;
};

TEST_F(SceneGatherTest, OnlyActiveEnabledRenderersWithTheirPoseColourAndLayer) {
    MeshRenderer* a = Make<MeshRenderer>("a", {1, 2, 3});
    a->mesh = "sphere";
    a->color = {1, 0, 0, 1};
    a->emissionColor = {0, 0.5f, 0, 1};
    a->gameObject()->SetLayer(4);
    a->transform()->SetLocalScale({2, 2, 2});
    Make<MeshRenderer>("off")->SetEnabled(false);
    Make<MeshRenderer>("hidden")->gameObject()->SetActive(false);
    // Capturing starts before the first Gather, where the unknown mesh name is met.
    LogCapture log;
    MeshRenderer* odd = Make<MeshRenderer>("odd");
    odd->mesh = "teapot";
    odd->color = {0, 1, 0, 1};

    const SceneInput& s = Gather();
    ASSERT_EQ(s.items.size(), 2u);
    EXPECT_EQ(s.items[0].mesh, PrimitiveType::Sphere);
    EXPECT_EQ(s.items[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(s.items[0].emission, (Color{0, 0.5f, 0, 1}));
    EXPECT_EQ(s.items[0].layer, 4u);
    // GLM matrices are stored by column: model[3] is the translation, so its y is 2 from the
    // position {1, 2, 3}, and model[0].x is the x scale of 2.
    EXPECT_FLOAT_EQ(s.items[0].model[3].y, 2);
    EXPECT_FLOAT_EQ(s.items[0].model[0].x, 2);
    EXPECT_EQ(s.items[1].mesh, PrimitiveType::Placeholder);
    EXPECT_EQ(s.items[1].color, (Color{1, 0, 1, 1}));  // visible magenta
    // A second gather meets the same bad name again, and the count of 1 below proves that the
    // warning is not repeated every frame.
    Gather();
    EXPECT_EQ(log.Count("'teapot'"), 1);
}

TEST_F(SceneGatherTest, CamerasAndRenderTexturesFromTheScene) {
    RenderSystem::Ensure(rt).SetScreenSize(640, 360);
    Camera* main = Make<Camera>("main", {0, 5, -10});
    main->fieldOfView = 50;
    // Layer 3 as a bit gives 1 << 3 = 8, the mask expected below.
    main->cullingMask = 1 << 3;
    RenderTexture texture;
    texture.SetContentId("minimap");
    texture.width = 200;
    texture.height = 100;
    Camera* map = Make<Camera>("map", {0, 50, 0});
    map->targetTexture = Handle<RenderTexture>(&texture);
    Make<Camera>("off")->SetEnabled(false);
    map->clearFlags = CameraClearFlags::Depth;

    const SceneInput& s = Gather();
    ASSERT_EQ(s.cameras.size(), 2u);
    EXPECT_EQ(s.cameras[0].position, Vector3(0, 5, -10));
    EXPECT_FLOAT_EQ(s.cameras[0].fieldOfView, 50);
    EXPECT_EQ(s.cameras[0].cullingMask, 8u);
    // Without a target texture the camera takes the screen size of 640; the map camera takes its
    // texture's width of 200 instead.
    EXPECT_EQ(s.cameras[0].targetWidth, 640);
    // Id 0 stands for drawing to the screen, which is why the map camera's id must differ from 0
    // below.
    EXPECT_EQ(s.cameras[0].targetTexture, 0);
    EXPECT_EQ(s.cameras[1].targetWidth, 200);
    EXPECT_EQ(s.cameras[0].clear, ClearMode::Color);
    EXPECT_EQ(s.cameras[1].clear, ClearMode::Depth);
    ASSERT_EQ(s.renderTextures.size(), 1u);
    EXPECT_EQ(s.renderTextures[0].name, "minimap");
    EXPECT_EQ(s.renderTextures[0].id, s.cameras[1].targetTexture);
    EXPECT_NE(s.cameras[1].targetTexture, 0);
}

TEST_F(SceneGatherTest, LightsFogAmbientSkyShadowsAndPostVolumes) {
    // Neither dim nor sun sets a type, and both count as directional. The stronger one becomes the
    // sun, 1.5 against 0.2, although it was created second.
    Light* dim = Make<Light>("dim");
    dim->intensity = 0.2f;
    Light* sun = Make<Light>("sun");
    sun->color = {1, 1, 1, 1};
    sun->intensity = 1.5f;
    // A turn of 90 degrees about x swings the forward axis from +z to -y.
    sun->transform()->SetEulerAngles({90, 0, 0});  // shining down
    Light* lamp = Make<Light>("lamp", {1, 2, 3});
    lamp->type = LightType::Point;
    lamp->range = 7;
    lamp->color = {1, 0, 0, 1};
    lamp->intensity = 2;

    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.1f, 0.2f, 0.3f, 1};
    RenderSettings::fogStartDistance = 5;
    RenderSettings::fogEndDistance = 67;
    RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
    RenderSettings::sky = true;
    RenderSettings::skyHorizonColor = {0.7f, 0.8f, 0.9f, 1};
    RenderSettings::skyZenithColor = {0.1f, 0.3f, 0.9f, 1};
    RenderSettings::skyClouds = 0.6f;
    RenderSettings::shadows = false;
    RenderSettings::shadowDistance = 25;
    RenderSettings::shadowCascades = 2;

    PostProcessVolume* global = Make<PostProcessVolume>("global");
    // The effect needs both flags: present but inactive must still gather as off.
    global->hasDepthOfField = true;
    global->depthOfField.active = false;
    PostProcessVolume* night = Make<PostProcessVolume>("night");
    night->nightVision = true;
    // Night vision is a switch on the volume, so its gathered strength is the volume's weight,
    // 0.4.
    night->weight = 0.4f;

    const SceneInput& s = Gather();
    EXPECT_NEAR(s.sun.direction.y, -1, 1e-5f);
    // Intensity is multiplied into red, green and blue but not into alpha: 1 * 1.5 = 1.5 with
    // alpha still 1. The lamp's red becomes 1 * 2 = 2 in the same way.
    EXPECT_EQ(s.sun.color, (Color{1.5f, 1.5f, 1.5f, 1}));
    ASSERT_EQ(s.pointLights.size(), 1u);
    EXPECT_EQ(s.pointLights[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(s.pointLights[0].color, (Color{2, 0, 0, 1}));
    EXPECT_FLOAT_EQ(s.pointLights[0].range, 7);
    EXPECT_TRUE(s.fog.enabled);
    EXPECT_FLOAT_EQ(s.fog.start, 5);
    EXPECT_FLOAT_EQ(s.fog.end, 67);
    EXPECT_EQ(s.fog.color, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(s.ambient, (Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_TRUE(s.sky.enabled);
    EXPECT_EQ(s.sky.horizon, (Color{0.7f, 0.8f, 0.9f, 1}));
    EXPECT_EQ(s.sky.zenith, (Color{0.1f, 0.3f, 0.9f, 1}));
    EXPECT_FLOAT_EQ(s.sky.clouds, 0.6f);
    EXPECT_FALSE(s.shadows.enabled);
    EXPECT_FLOAT_EQ(s.shadows.distance, 25);
    EXPECT_EQ(s.shadows.cascades, 2);
    EXPECT_FLOAT_EQ(s.post.nightVision, 0.4f);
    EXPECT_FALSE(s.post.depthOfField);

    // The pointer leads to the volume's own settings, so the change is seen by the next gather.
    global->TryGetDepthOfField()->active = true;
    global->depthOfField.focusDistance = 12;
    night->SetEnabled(false);
    EXPECT_TRUE(Gather().post.depthOfField);
    EXPECT_FLOAT_EQ(input.post.focusDistance, 12);
    // The input is reused, so a value of 0 shows that the disabled volume's 0.4 did not stay
    // behind from the first gather.
    EXPECT_EQ(input.post.nightVision, 0);
}

TEST_F(SceneGatherTest, LinesFollowTheirSpaceWidthsAndGradientAlongTheLength) {
    LineRenderer* line = Make<LineRenderer>("line", {10, 0, 0});
    line->useWorldSpace = false;
    // The points lie at 0, 1 and 4, so the middle one is at 1/4 of the length, not at half the
    // point count. Its width is 1 + (0 - 1) * 0.25 = 0.75, and red fades by the same share. In
    // local space the object's x of 10 is added: 10 + 1 = 11.
    line->positions = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
    line->startWidth = 1;
    line->endWidth = 0;
    line->SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
    LineRenderer* single = Make<LineRenderer>("single");
    // One point makes no segment, so this line must add neither a strip nor a point.
    single->positions = {{0, 0, 0}};

    const SceneInput& s = Gather();
    ASSERT_EQ(s.lineStrips.size(), 1u);
    ASSERT_EQ(s.linePoints.size(), 3u);
    EXPECT_EQ(s.linePoints[1].position, Vector3(11, 0, 0));
    EXPECT_NEAR(s.linePoints[1].width, 0.75f, 1e-6f);  // a quarter of the length
    EXPECT_NEAR(s.linePoints[1].color.r, 0.75f, 1e-6f);
    EXPECT_NEAR(s.linePoints[2].color.b, 1, 1e-6f);
}

TEST_F(SceneGatherTest, ParticlesFadeOverTheirLife) {
    ParticleSystem* ps = Make<ParticleSystem>("fx", {0, 1, 0});
    // Stopping first leaves the two particles emitted by hand as the whole content.
    ps->Stop(true);
    ps->playOnAwake = false;
    ps->startLifetime = 1;
    // With no speed the particles stay at the emitter, which lets the position be compared
    // exactly.
    ps->startSpeed = 0;
    ps->startColor = {1, 1, 0, 1};
    ps->Emit(2);
    // 25 steps of 0.02 s are 0.5 s of a 1 s life, so the start alpha of 1 has fallen to 0.5.
    rt.Run(25, 0.02f);  // half their life
    const SceneInput& s = Gather();
    ASSERT_EQ(s.particles.size(), 2u);
    EXPECT_EQ(s.particles[0].position, Vector3(0, 1, 0));
    EXPECT_NEAR(s.particles[0].color.a, 0.5f, 1e-3f);
}

TEST_F(SceneGatherTest, GatheredSceneBuildsIntoViews) {
    Camera* cam = Make<Camera>("cam", {0, 0, -10});
    (void)cam;
    for (int i = 0; i < 5; ++i) Make<MeshRenderer>("m", {static_cast<float>(i), 0, 0});
    // The camera sits at z = -10 and looks along +z, so an object at z = -30 is behind it and is
    // counted as culled.
    Make<MeshRenderer>("behind", {0, 0, -30});
    FrameBuilder builder;
    FramePacket packet;
    builder.Build(Gather(), packet);
    ASSERT_EQ(packet.viewCount, 1);
    EXPECT_EQ(packet.views[0].instances.size(), 5u);
    EXPECT_EQ(packet.views[0].culled, 1u);
}

}  // namespace
}  // namespace engine
