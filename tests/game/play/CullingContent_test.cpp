/*
 * Checks the game's own enemy templates against off-screen culling, one species after another in a
 * single runtime. Each enemy is spawned by an id built from its enum name, moved out of the
 * camera's view and back, with one step after each move for the optimizer to react. The asset
 * database and prefab library are locals published through global pointers, so they are set before
 * the first spawn and cleared at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/MeshRenderer.h"
#include "game/RegisterGame.h"
#include "game/play/OffScreenOptimizer.h"
#include "game/play/RatAi.h"

namespace {

// Every species' template, spawned in a bare world under a camera: out of view and far from everything it
// sleeps with its model hidden, and back in view it wakes with its body as the template made it.
TEST(CullingContent, EveryTemplateSleepsOffScreenAndWakesAsItWas) {
    engine::Log::SetQuiet(true);
    // Templates name their components by type, so the game's types are registered before any
    // template is loaded or spawned.
    RegisterGameTypes();
    engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    ASSERT_TRUE(assets.Load(SCRAPBOT_CONTENT) && prefabs.Load(SCRAPBOT_CONTENT));
    engine::AssetDatabase::SetMain(&assets);
    engine::PrefabLibrary::SetMain(&prefabs);
    engine::Runtime rt;
    engine::PhysicsSystem::Of(rt);
    engine::GameObject* cam = rt.CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    const engine::Camera* camera = cam->AddComponent<engine::Camera>();
    // Viewport 0.5, 0.5 is the middle of the screen; x = 2.5 lies two screen widths to its right
    // at the same depth.
    const engine::Vector3 seen = camera->ViewportToWorldPoint({0.5f, 0.5f, 12});
    const engine::Vector3 unseen = camera->ViewportToWorldPoint({2.5f, 0.5f, 12});

    // The loop runs up to the enum's count, so a species added before it is tested too and fails
    // below if it has no template.
    for (int i = 0; i < eRatCount; ++i) {
        const std::string id = "enemy_" + std::string(ToString(static_cast<eRat>(i)));
        SCOPED_TRACE(id);
        engine::GameObject* enemy = engine::Instantiate(id, seen, engine::Math::Identity());
        ASSERT_NE(enemy, nullptr);
        rt.Step(0.02f);
        const auto* optimizer = enemy->GetComponent<OffScreenOptimizer>();
        ASSERT_NE(optimizer, nullptr);
        EXPECT_TRUE(optimizer->forRats);
        const engine::GameObject* model = enemy->transform()->GetChild(0)->gameObject();
        EXPECT_NE(model->GetComponentInChildren<engine::MeshRenderer>(), nullptr) << "the first child is the model";
        const auto* body = enemy->GetComponent<engine::Rigidbody>();
        // Read from the spawned body because templates may differ; waking must bring back these
        // values and not fixed defaults.
        const bool gravity = body->useGravity, kinematic = body->isKinematic;

        enemy->transform()->SetPosition(unseen);
        rt.Step(0.02f);
        EXPECT_TRUE(enemy->GetComponent<RatAi>()->isAsleep());
        EXPECT_FALSE(model->activeSelf());
        EXPECT_FALSE(enemy->GetComponent<engine::Collider>()->enabled());

        enemy->transform()->SetPosition(seen);
        rt.Step(0.02f);
        EXPECT_FALSE(enemy->GetComponent<RatAi>()->isAsleep());
        EXPECT_TRUE(model->activeSelf());
        EXPECT_EQ(body->useGravity, gravity);
        EXPECT_EQ(body->isKinematic, kinematic);
        // The extra step lets the destroyed enemy go before the next species takes its place.
        engine::Destroy(enemy);
        rt.Step(0.02f);
    }
    engine::AssetDatabase::SetMain(nullptr);
    engine::PrefabLibrary::SetMain(nullptr);
}

}  // namespace
