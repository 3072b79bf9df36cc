/*
 * Exercises the rendering components against a live Runtime: materials, cameras, lines, particles,
 * scene settings and JSON content. A test usually creates objects through the fixture, changes
 * public fields, advances time in fixed steps of 0.02 seconds where time matters, and then reads
 * back what would be drawn. RenderSystem belongs to the runtime under test, while RenderSettings
 * is static and shared by the whole process, so tests that change it reset it when they end.
 * Fields read on activation must be set while the object is inactive, so several tests deactivate
 * the object before adding the component.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/Gradient.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/LineRenderer.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/scene/render/PostProcessVolume.h"
#include "engine/scene/render/RegisterRender.h"
#include "engine/scene/render/RenderSettings.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {
namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Gives each test its own Runtime, so objects and registrations from one test cannot reach the
// next. Locals of a test body, including the materials from Mat, are destroyed before this
// fixture, so renderers may briefly outlive the materials they were given.
class RenderComponentsTest : public ::testing::Test {
protected:
    // Puts one component on a fresh, already active object. The tests keep the raw pointer but
    // never delete it.
    template <class T>
    T* Make(const char* name = "obj") {
        return rt.CreateGameObject(name)->AddComponent<T>();
    }
    // The caller owns the result and hands renderers only a raw pointer, so it must stay alive for
    // as long as its colour is expected to be drawn.
    std::unique_ptr<Material> Mat(Color c, Color e = {0, 0, 0, 1}) {
        auto m = std::make_unique<Material>();
        m->color = c;
        m->emissionColor = e;
        return m;
    }
    RenderSystem& Sys() { return RenderSystem::Ensure(rt); }
    Runtime rt;
};

TEST_F(RenderComponentsTest, InstanceMaterialsAreOwnSharedMaterialsAreShared) {
    auto shared = Mat(kRed);
    MeshRenderer* a = Make<MeshRenderer>("a");
    MeshRenderer* b = Make<MeshRenderer>("b");
    a->SetSharedMaterial(shared.get());
    b->SetSharedMaterial(shared.get());

    // The first call to material() copies the shared asset and puts the copy in this renderer's
    // slot. Later calls must return that same copy, or edits made through an earlier pointer would
    // be lost.
    Material* own = a->material();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own);  // made once
    own->color = kGreen;
    EXPECT_EQ(a->DrawColor(), kGreen);
    EXPECT_EQ(b->DrawColor(), kRed);
    EXPECT_EQ(shared->color, kRed);
    // Once the instance exists it replaces the asset in the slot, so sharedMaterial() also returns
    // the instance and no longer the asset.
    EXPECT_EQ(a->sharedMaterial(), own);

    b->sharedMaterial()->color = kBlue;  // edits the shared asset: everyone using it changes
    EXPECT_EQ(shared->color, kBlue);
    EXPECT_EQ(b->DrawColor(), kBlue);
    EXPECT_EQ(a->DrawColor(), kGreen);
}

TEST_F(RenderComponentsTest, MaterialSwapAndRestoreKeepsTheRememberedInstance) {
    auto original = Mat(kRed);
    auto highlight = Mat(kGreen, {0, 0.5f, 0, 1});
    MeshRenderer* r = Make<SkinnedMeshRenderer>();
    EXPECT_TRUE(r->isSkinned());
    r->SetSharedMaterial(original.get());
    Material* remembered = r->material();
    r->SetMaterial(highlight.get());
    EXPECT_EQ(r->DrawColor(), kGreen);
    EXPECT_EQ(r->DrawEmission(), (Color{0, 0.5f, 0, 1}));
    // The remembered pointer was held while another material filled the slot, so the renderer has
    // to keep its instance alive across the swap. Releasing it in SetMaterial would leave this
    // pointer dangling.
    r->SetMaterial(remembered);
    EXPECT_EQ(r->material(), remembered);  // its own instance comes back, not a copy of it
    EXPECT_EQ(r->DrawColor(), kRed);
}

TEST_F(RenderComponentsTest, InlineColoursMissingMaterialsAndEmissionOfLaterSlots) {
    MeshRenderer* r = Make<MeshRenderer>();
    r->color = kBlue;
    // With no material in the slot, the renderer's own colour field is drawn and sharedMaterial()
    // stays null. Asking for material() is what creates one.
    EXPECT_EQ(r->DrawColor(), kBlue);
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    Material* m = r->material();  // made from the inline colours
    EXPECT_EQ(m->color, kBlue);
    EXPECT_EQ(r->DrawColor(), kBlue);

    // A gate with three materials glows with its third material's emission.
    auto frame = Mat(kRed), trim = Mat(kRed), glow = Mat(kRed);
    MeshRenderer* gate = Make<MeshRenderer>("gate");
    gate->SetMaterials({frame.get(), trim.get(), glow.get()});
    ASSERT_EQ(gate->materials().size(), 3u);
    ASSERT_TRUE(gate->materials()[2]->HasProperty("_EmissionColor"));
    // The first two slots have black emission, so DrawEmission has to look past them to find the
    // green one. Reading slot 0 alone would report black.
    gate->materials()[2]->SetColor("_EmissionColor", kGreen);
    EXPECT_EQ(gate->DrawEmission(), kGreen);
    EXPECT_EQ(glow->emissionColor, (Color{0, 0, 0, 1}));  // the instance changed, not the asset
    EXPECT_EQ(gate->materials()[2]->GetColor("_EmissionColor"), kGreen);

    // A material that is gone draws magenta rather than crashing.
    MeshRenderer* lost = Make<MeshRenderer>("lost");
    {
        // The inner scope destroys the material before DrawColor runs, so the renderer must be
        // able to tell that its target is gone instead of following a stale address.
        auto temp = Mat(kGreen);
        lost->SetSharedMaterial(temp.get());
    }
    EXPECT_EQ(lost->DrawColor(), (Color{1, 0, 1, 1}));
}

TEST_F(RenderComponentsTest, UnknownMeshIsAPlaceholderLoggedOnce) {
    LogCapture log;
    MeshRenderer* r = Make<MeshRenderer>("statue");
    r->mesh = "dragon";
    EXPECT_EQ(r->primitive(), PrimitiveType::Placeholder);
    // The repeated query is deliberate: primitive() may be called every frame, and the count below
    // proves that the second call adds no second message.
    EXPECT_EQ(r->primitive(), PrimitiveType::Placeholder);
    EXPECT_EQ(log.Count("Mesh 'dragon' of 'statue' does not exist"), 1);
    r->SetPrimitive(PrimitiveType::Capsule);
    EXPECT_EQ(r->primitive(), PrimitiveType::Capsule);
}

// Membership in the RenderSystem lists follows the effective state: a component is listed only
// while it is enabled and its object is active, and either switch alone removes it. Duplicates
// would show up as a size of 2 after re-enabling.
TEST_F(RenderComponentsTest, RenderSystemFollowsEnableDisableDeactivateAndDestroy) {
    MeshRenderer* r = Make<MeshRenderer>();
    Light* l = Make<Light>();
    EXPECT_EQ(Sys().meshRenderers.size(), 1u);
    EXPECT_EQ(Sys().lights.size(), 1u);
    r->SetEnabled(false);
    EXPECT_TRUE(Sys().meshRenderers.empty());
    r->SetEnabled(true);
    EXPECT_EQ(Sys().meshRenderers.size(), 1u);
    r->gameObject()->SetActive(false);
    EXPECT_TRUE(Sys().meshRenderers.empty());
    r->gameObject()->SetActive(true);
    EXPECT_EQ(Sys().meshRenderers.size(), 1u);
    Destroy(l->gameObject());
    // Destruction is checked only after a step, so callers should not expect the lists to shrink
    // directly after Destroy.
    rt.Step(0.02f);
    EXPECT_TRUE(Sys().lights.empty());
}

TEST_F(RenderComponentsTest, MainCameraPrefersTheTaggedOneAndNeverARenderTextureCamera) {
    RenderTexture texture;
    Camera* minimap = Make<Camera>("minimap");
    minimap->targetTexture = Handle<RenderTexture>(&texture);
    // The only camera so far renders to a texture, so there is no main camera and callers must
    // handle null.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = Make<Camera>("plain");
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = Make<Camera>("tagged");
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // A disabled camera loses its claim even with the tag, and the choice falls back to the
    // untagged one.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
}

TEST_F(RenderComponentsTest, CameraProjectsPointsBothWays) {
    Sys().SetScreenSize(800, 400);
    Camera* cam = Make<Camera>();
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});  // looking down
    // The third component is the distance along the view direction: the camera is 10 above the
    // origin and looks straight down, giving 10. The point is on the view axis, hence 0.5 for both
    // others, which on an 800 by 400 screen becomes pixel 400, 200.
    const Vector3 v = cam->WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, 10, 1e-4f);
    const Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 400, 1e-3f);
    EXPECT_NEAR(s.y, 200, 1e-3f);
    // A point towards +z in the world is towards the top of the screen when looking down.
    EXPECT_GT(cam->WorldToViewportPoint({0, 0, 2}).y, 0.5f);
    // The round trip works only because the viewport point keeps its depth; without it, the two
    // screen coordinates would describe a ray, not a point.
    const Vector3 back = cam->ViewportToWorldPoint(cam->WorldToViewportPoint({3, 1, -2}));
    EXPECT_NEAR(back.x, 3, 1e-3f);
    EXPECT_NEAR(back.y, 1, 1e-3f);
    EXPECT_NEAR(back.z, -2, 1e-3f);
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // The orthographic size is half the view height, so a point 5 from the axis lands at 0.5 + 5 /
    // 10 = 1, the top edge. Half the width is 5 times the aspect of 2, so 10 reaches the right
    // edge.
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 5}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToViewportPoint({10, 0, 0}).x, 1.0f, 1e-5f);  // aspect 2
}

TEST(Gradient, EvaluatesBetweenKeysInAnyOrder) {
    Gradient g;
    // Keys are given as value, then time, and out of time order on purpose. Colour and alpha have
    // separate key lists: at 0.25 the colour is halfway from red at 0 to green at 0.5, while alpha
    // has fallen from 1 to 0.75. Times outside 0 to 1 take the nearest end key.
    g.colorKeys = {{kBlue, 1}, {kRed, 0}, {kGreen, 0.5f}};
    g.alphaKeys = {{1, 0}, {0, 1}};
    struct Case {
        float t;
        Color expected;
    } cases[] = {
        {-1, {1, 0, 0, 1}}, {0, {1, 0, 0, 1}},       {0.25f, {0.5f, 0.5f, 0, 0.75f}},
        {0.5f, {0, 1, 0, 0.5f}}, {1, {0, 0, 1, 0}}, {2, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
    }
    // A gradient without keys is opaque white, so an unset gradient leaves a colour multiplied by
    // it unchanged.
    EXPECT_EQ(Gradient{}.Evaluate(0.3f), (Color{1, 1, 1, 1}));
    EXPECT_EQ(Gradient::TwoColors(kRed, kBlue).Evaluate(1), kBlue);
}

TEST_F(RenderComponentsTest, LineRendererPositionsAndColours) {
    LogCapture log;
    LineRenderer* line = Make<LineRenderer>("line");
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 2, 3});
    // With a count of 2 the valid indices are 0 and 1. Writing to 2 is logged and does not grow
    // the line; reading out of range gives the zero vector.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(5), Vector3(0));
    EXPECT_TRUE(log.Contains("position 2 is out of range (count 2)"));
    line->SetColors(kRed, kBlue);
    EXPECT_EQ(line->startColor(), kRed);
    EXPECT_EQ(line->endColor(), kBlue);
    line->SetEndColor(kGreen);
    EXPECT_EQ(line->startColor(), kRed);
    EXPECT_EQ(line->endColor(), kGreen);
}

class ParticleTest : public RenderComponentsTest {
protected:
    // The object is inactive while the component is added, because playOnAwake is acted on at
    // activation and setting it later would be too late. Zero rate and a lifetime of 1 second
    // replace the defaults, so a test sees only the emission it asks for. Bursts, rate and
    // duration can still be changed before the first frame.
    ParticleSystem* System(bool playOnAwake = true) {
        GameObject* go = rt.CreateGameObject("fx");
        go->SetActive(false);
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->rateOverTime = 0;
        ps->startLifetime = 1;
        go->SetActive(true);
        return ps;
    }
    void Frames(int n) { rt.Run(n, 0.02f); }
};

TEST_F(ParticleTest, BurstsRateAndLifetime) {
    ParticleSystem* ps = System();
    ps->bursts = {{0, 12}};
    ps->duration = 2;
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    Frames(54);  // 1.1 s in: the burst has lived its second
    EXPECT_EQ(ps->particleCount(), 0);
    // 110 frames make 2.2 s. The 2 s cycle restarted at 2.0 s, so the second burst is only about
    // 0.2 s old and all 12 are alive.
    Frames(55);  // 2.2 s: the second cycle burst again
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());

    ParticleSystem* steady = System();
    steady->rateOverTime = 10;
    // 26 frames are 0.52 s, which is 5.2 particles at 10 per second. The extra frame keeps the
    // count away from the exact boundary at 0.5 s, where rounding could give 4 or 5.
    Frames(26);  // just over half a second at 10 per second
    EXPECT_EQ(steady->particleCount(), 5);
    Frames(100);  // lifetime 1 s: about 10 alive at any time
    EXPECT_NEAR(steady->particleCount(), 10, 1);
}

TEST_F(ParticleTest, StopLetsParticlesFinishClearEmptiesAndPlayRestarts) {
    ParticleSystem* ps = System();
    ps->rateOverTime = 50;
    Frames(10);
    const int alive = ps->particleCount();
    EXPECT_GT(alive, 0);
    // A plain Stop ends emission only: isPlaying() turns false at once, but live particles keep
    // ageing and are gone after their 1 s lifetime. Stop(true) further down removes them
    // immediately, without a frame in between.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    Frames(1);
    EXPECT_LE(ps->particleCount(), alive);  // no new ones
    EXPECT_GT(ps->particleCount(), 0);
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Frames(10);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, NoPlayOnAwakeNonLoopingEndAndTheCap) {
    ParticleSystem* idle = System(false);
    idle->rateOverTime = 100;
    Frames(10);
    EXPECT_EQ(idle->particleCount(), 0);
    EXPECT_FALSE(idle->isPlaying());
    // Emit works on a system that is not playing and ignores its rate, so the count is exactly the
    // number asked for.
    idle->Emit(3);
    EXPECT_EQ(idle->particleCount(), 3);

    ParticleSystem* once = System();
    once->looping = false;
    once->duration = 0.1f;
    once->rateOverTime = 100;
    // Five frames cover the whole 0.1 s duration, and 100 per second over 0.1 s gives 10
    // particles.
    Frames(5);
    EXPECT_EQ(once->particleCount(), 10);
    Frames(10);
    EXPECT_EQ(once->particleCount(), 10);  // emission ended with the duration
    Frames(60);
    EXPECT_EQ(once->particleCount(), 0);
    EXPECT_FALSE(once->isPlaying());

    ParticleSystem* capped = System();
    capped->maxParticles = 5;
    // The cap cuts a burst short instead of rejecting it: 5 of the 50 particles appear.
    capped->bursts = {{0, 50}};
    Frames(1);
    EXPECT_EQ(capped->particleCount(), 5);
}

// A one-shot explosion cleans up after its last particle, not when its emission ends.
TEST_F(ParticleTest, StopActionRunsWhenTheLastParticleDies) {
    using A = ParticleSystemStopAction;
    for (const A action : {A::None, A::Disable, A::Destroy}) {
        ParticleSystem* ps = System();
        ps->looping = false;
        ps->duration = 0.1f;
        ps->bursts = {{0, 4}};
        ps->stopAction = action;
        // The handle turns false once the object is destroyed, so it can be tested after the
        // Destroy action, when the raw pointer ps must no longer be used.
        const Handle<GameObject> fx(ps->gameObject());
        Frames(30);  // emission over at 0.1 s, particles live to 1 s
        ASSERT_TRUE(fx);
        EXPECT_TRUE(fx->activeSelf());
        EXPECT_EQ(ps->particleCount(), 4);
        // That makes 55 frames or 1.1 s, just past the burst's 1 s lifetime. Disable switches off
        // the whole game object, not only the component.
        Frames(25);
        EXPECT_EQ(static_cast<bool>(fx), action != A::Destroy) << static_cast<int>(action);
        if (fx) {
            EXPECT_EQ(fx->activeSelf(), action == A::None) << static_cast<int>(action);
        }
    }
    // A looping effect stopped by code finishes the same way.
    ParticleSystem* smoke = System();
    smoke->rateOverTime = 20;
    smoke->stopAction = A::Destroy;
    const Handle<GameObject> fx(smoke->gameObject());
    Frames(100);
    EXPECT_TRUE(fx);
    smoke->Stop();
    // 45 frames are 0.9 s. At 20 per second particles are 0.05 s apart, so the newest was at most
    // about that old at Stop and lives until at least 0.95 s after it. Ten more frames reach 1.1
    // s, when none can be left.
    Frames(45);
    EXPECT_TRUE(fx) << "particles still alive";
    Frames(10);
    EXPECT_FALSE(fx);
}

TEST_F(ParticleTest, ParticlesLeaveAlongTheObjectsForwardAndFall) {
    ParticleSystem* ps = System(false);
    ps->shapeAngle = 0;
    ps->startSpeed = 10;
    ps->gravityModifier = 1;
    ps->transform()->SetEulerAngles({0, 90, 0});  // forward = +x
    // Playback is off, so this is the only particle and index 0 is certain to be it. A shape angle
    // of 0 removes the spread: at speed 10 for 0.2 s it travels 2 along x and none along z.
    ps->Emit(1);
    Frames(10);
    const ParticleSystem::Particle& p = ps->Particles().at(0);
    EXPECT_NEAR(p.position.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.position.z, 0.0f, 1e-3f);
    EXPECT_LT(p.position.y, -0.1f);
}

TEST_F(RenderComponentsTest, SceneRenderSettingsApplyAtCreation) {
    // The settings are static and may still hold values from an earlier test, so the defaults are
    // restored before they are checked.
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::fog);
    GameObject* go = rt.CreateGameObject("settings");
    go->SetActive(false);
    SceneRenderSettings* s = go->AddComponent<SceneRenderSettings>();
    s->fog = true;
    s->fogEndDistance = 67;
    s->ambientLight = kRed;
    // Activation copies the component's fields into the static settings, which is why they are
    // filled in while the object is inactive.
    go->SetActive(true);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 67);
    EXPECT_EQ(RenderSettings::ambientLight, kRed);
    RenderSettings::Reset();
}

TEST_F(RenderComponentsTest, SceneRenderSettingsKeepCascadesAndCloudsInRange) {
    // Cascades are clamped to 1 through 4 and clouds to 0 through 1: 0 and -1 become 1 and 0,
    // while 9 and 4 become 4 and 1. Only a cascade count that had to be changed is expected to be
    // logged.
    struct Case {
        int cascades;
        float clouds;
        int cascadesUsed;
        float cloudsUsed;
        bool logged;
    } cases[] = {{2, 0.3f, 2, 0.3f, false}, {0, -1, 1, 0, true}, {9, 4, 4, 1, true}};
    for (const Case& c : cases) {
        // A new capture for each case keeps a message from the previous case out of this check.
        // Earlier settings objects stay active, so the most recently activated one decides the
        // values.
        LogCapture log;
        GameObject* go = rt.CreateGameObject("settings");
        go->SetActive(false);
        SceneRenderSettings* s = go->AddComponent<SceneRenderSettings>();
        s->shadowCascades = c.cascades;
        s->skyClouds = c.clouds;
        go->SetActive(true);
        EXPECT_EQ(RenderSettings::shadowCascades, c.cascadesUsed) << c.cascades;
        EXPECT_FLOAT_EQ(RenderSettings::skyClouds, c.cloudsUsed) << c.clouds;
        EXPECT_EQ(log.Contains("shadow cascades"), c.logged) << c.cascades;
    }
    RenderSettings::Reset();
}

TEST_F(RenderComponentsTest, ContentBuildsRenderersWithMaterialAssetsAndTextures) {
    // Component types must be registered before the builder meets their names in the scene JSON.
    RegisterRenderComponents();
    AssetDatabase db;
    // Assets are loaded before the scene because its fields refer to them by id. The streamed
    // message is evaluated only on failure, so front() is not called on an empty error list.
    ASSERT_TRUE(db.LoadDocument(Json::parse(R"({"assets": [
        {"type": "Material", "id": "gateGlow", "fields": {"color": {"r": 0.2, "g": 0.2, "b": 0.2, "a": 1},
                                                          "emissionColor": {"r": 1, "g": 0, "b": 0, "a": 1}}},
        {"type": "RenderTexture", "id": "minimap", "fields": {"width": 128, "height": 64}}]})"),
                                "render.json"))
        << db.Errors().front();
    SceneBuilder builder(rt, &db, nullptr);
    auto roots = builder.Build(Json::parse(R"([
        {"name": "Gate", "components": [{"type": "MeshRenderer", "fields": {"mesh": "cylinder",
            "sharedMaterials": ["gateGlow", "gateGlow"]}}]},
        {"name": "Map", "components": [{"type": "Camera", "fields": {"orthographic": true, "targetTexture": "minimap"}}]},
        {"name": "Wire", "components": [{"type": "LineRenderer", "fields": {"positions": [{"x": 0, "y": 0, "z": 0},
            {"x": 1, "y": 0, "z": 0}], "colorGradient": {"colorKeys": [{"color": {"r": 1, "g": 0, "b": 0, "a": 1}, "time": 0}],
            "alphaKeys": []}}}]},
        {"name": "Fx", "components": [{"type": "ParticleSystem", "fields": {"bursts": [{"time": 0, "count": 4}],
            "rateOverTime": 0}}]},
        {"name": "Sun", "components": [{"type": "Light", "fields": {"type": 0, "intensity": 1.5}}]},
        {"name": "Volume", "components": [{"type": "PostProcessVolume", "fields": {"weight": 0, "nightVision": true}}]}
    ])"),
                               nullptr, "scene.json");
    ASSERT_TRUE(builder.Ok()) << builder.Errors().front();
    for (GameObject* r : roots) r->EndBuild();
    auto* gate = roots[0]->GetComponent<MeshRenderer>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->primitive(), PrimitiveType::Cylinder);
    // Comparing pointers proves that the id resolved to the database's own asset. This must come
    // before any call to material(), which would put an instance in the slot.
    EXPECT_EQ(gate->sharedMaterial(), db.Get<Material>("gateGlow"));
    EXPECT_EQ(gate->DrawEmission(), kRed);
    auto* map = roots[1]->GetComponent<Camera>();
    ASSERT_NE(map, nullptr);
    // The size comes from the target texture, not the screen: 128 by 64 gives an aspect of 2.
    EXPECT_EQ(map->pixelWidth(), 128);
    EXPECT_EQ(map->aspect(), 2.0f);
    // An empty alpha key list means fully opaque, so the start colour equals kRed including its
    // alpha.
    EXPECT_EQ(roots[2]->GetComponent<LineRenderer>()->startColor(), kRed);
    // The burst at time 0 is emitted during an update, so one step has to pass before the
    // particles can be counted.
    rt.Step(0.02f);
    EXPECT_EQ(roots[3]->GetComponent<ParticleSystem>()->particleCount(), 4);
    EXPECT_FLOAT_EQ(roots[4]->GetComponent<Light>()->intensity, 1.5f);
    // A volume with weight 0 is still registered; weight does not decide membership in the list.
    EXPECT_EQ(Sys().volumes.size(), 1u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(RenderComponentsTest, RendererBoundsAndCameraVisibility) {
    // The aspect ratio sets how wide the view is, so the sideways cases below depend on this size.
    RenderSystem::Ensure(rt).SetScreenSize(800, 600);
    Camera* cam = Make<Camera>("cam");  // at the origin looking along +z
    MeshRenderer* r = Make<MeshRenderer>("pillar");
    r->mesh = "cylinder";
    r->transform()->SetPosition({2, 0, 10});
    r->transform()->SetLocalScale({2, 1, 2});
    r->transform()->SetEulerAngles({0, 0, 90});  // lying along x
    // The box is aligned to the world axes after scale and rotation. The radius of 0.5 is scaled
    // by 2 and the half height of 1 by 1, so every extent is 1 and the box spans x from 1 to 3 and
    // z from 9 to 11.
    const Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 2, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1, 1e-5f);  // the 2-high cylinder now runs along x
    EXPECT_NEAR(b.extents.y, 1, 1e-5f);
    EXPECT_NEAR(b.extents.z, 1, 1e-5f);
    EXPECT_TRUE(b.Contains({2.9f, 0.9f, 10.9f}));
    EXPECT_FALSE(b.Contains({3.1f, 0, 10}));
    // Visibility is decided by the box, not its centre. At x = 8.3 the box starts at 7.3 and still
    // reaches into the view; at 9.6 it starts at 8.6 and lies wholly outside. The others are
    // behind the camera, beyond its far limit, and far to the side. Only the position changes, so
    // the extents stay 1.
    struct Case {
        Vector3 position;
        bool visible;
    } cases[] = {{{2, 0, 10}, true}, {{0, 0, -5}, false}, {{0, 0, 2000}, false}, {{30, 0, 10}, false},
                 {{8.3f, 0, 10}, true},  // centre outside the view, the box still in it
                 {{9.6f, 0, 10}, false}};
    for (const Case& c : cases) {
        r->transform()->SetPosition(c.position);
        EXPECT_EQ(cam->IsVisible(r->bounds()), c.visible) << c.position.x << " " << c.position.z;
    }
}

}  // namespace
}  // namespace engine
