/*
 * Plays the night-vision booster and its pad through boost, reload, pause and restart on a
 * simulated clock of 0.02 s frames. A boost starts on the manager directly or through the pad,
 * lasts 20 s and is followed by a 210 s reload, which the pad shows as a flag and a label. While
 * the boost runs, enemies handed to the manager wear the highlight material; its end gives them
 * back their own. The remaining reload is kept in the preference store, which outlives the runtime
 * that Restart replaces.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PlayFixture.h"
#include "engine/scene/render/Material.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/play/NightModeManager.h"
#include "game/play/NightTrigger.h"
#include "game/state/Prefs.h"

namespace {

// The booster with its interface and highlight material, and its pad; a restart keeps the saved state.
class NightVision : public play_test::PlayTest {
protected:
    // The base SetUp has to come first, as Open creates its objects in the runtime made there.
    void SetUp() override {
        PlayTest::SetUp();
        glow.SetContentId("ratNight");
        fur.SetContentId("fur");
        Open();
    }

    // Fields are assigned between Build and EndBuild because the creation callbacks run at
    // EndBuild and may read them. The final Step gives both components their first frame.
    void Open() {
        engine::GameObject* go = nullptr;
        night = Build<NightModeManager>("Night", &go);
        night->ratNightMat = &glow;
        night->nighVisonUI = rt->CreateGameObject("NightUI");
        night->timerText = rt->CreateGameObject("NightTimer")->AddComponent<engine::Text>();
        go->EndBuild();
        engine::GameObject* padObject = nullptr;
        pad = Build<NightTrigger>("Pad", &padObject);
        pad->Active = rt->CreateGameObject("Ready");
        pad->Unactive = rt->CreateGameObject("Reloading");
        pad->timeLeft = rt->CreateGameObject("PadTime")->AddComponent<engine::Text>();
        padObject->EndBuild();
        Step();
    }

    // Quit is delivered while the objects still exist, and the old runtime is gone before the new
    // one is made. Open then replaces the night and pad pointers, which would otherwise dangle.
    // The preference store is left alone, and the managers object of the base SetUp is not made
    // again.
    void Restart() {
        rt->DeliverQuit();
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        Open();
    }

    // Adding 0.5 rounds to the nearest frame; without it, a quotient that lands just under a whole
    // number would lose a frame to truncation.
    void RunFor(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

    // An enemy built of parts, as the game's are: a body with a furred and a plain part.
    engine::GameObject* Enemy() {
        engine::GameObject* mesh = rt->CreateGameObject("Shape");
        auto* body = rt->CreateGameObject("Body", mesh->transform())->AddComponent<engine::MeshRenderer>();
        body->sharedMaterials.emplace_back(&fur);
        rt->CreateGameObject("Ear", mesh->transform())->AddComponent<engine::MeshRenderer>();
        return mesh;
    }
    static std::vector<engine::Material*> Looks(engine::GameObject* mesh) {
        std::vector<engine::Material*> out;
        for (auto* r : mesh->GetComponentsInChildren<engine::MeshRenderer>()) out.push_back(r->sharedMaterial());
        return out;
    }

    // Renderers hold pointers to these; TearDown drops the runtime before the fixture's members
    // are destroyed.
    engine::Material glow, fur;
    NightModeManager* night = nullptr;
    NightTrigger* pad = nullptr;
};

TEST_F(NightVision, ABoostHighlightsEnemiesForItsTwentySecondsThenGivesThemTheirLooksBack) {
    ASSERT_TRUE(night->canActivate) << "first launch: ready after the first frame";
    EXPECT_TRUE(pad->isReloaded);
    EXPECT_FLOAT_EQ(night->nightModeTimeReloaded, 0);

    night->StartNightVision();
    EXPECT_TRUE(night->nightVisionActive);
    EXPECT_TRUE(night->nighVisonUI->activeSelf());
    engine::GameObject* kept = Enemy();
    engine::GameObject* killed = Enemy();
    night->AddRatToList(kept);
    night->AddRatToList(killed);
    // The ear has no material of its own and is highlighted all the same.
    EXPECT_EQ(Looks(kept), (std::vector<engine::Material*>{&glow, &glow}));
    night->StartNightVision();  // a second start while it runs does nothing
    // Two enemies of two parts each; a repeated start that registered them again would give more.
    EXPECT_EQ(night->HighlightedCount(), 4);

    RunFor(10);
    // One enemy goes halfway through, so the end of the boost has to restore looks with a
    // registered enemy missing.
    rt->Destroy(killed);
    RunFor(10.1f);
    EXPECT_FALSE(night->nightVisionActive);
    EXPECT_FALSE(night->nighVisonUI->activeSelf());
    EXPECT_EQ(Looks(kept), (std::vector<engine::Material*>{&fur, nullptr})) << "each part as it was";
    EXPECT_EQ(night->HighlightedCount(), 0);
    EXPECT_FALSE(night->canActivate);

    engine::GameObject* late = Enemy();
    night->AddRatToList(late);
    EXPECT_EQ(Looks(late), (std::vector<engine::Material*>{&fur, nullptr})) << "no boost: no highlight";
}

TEST_F(NightVision, TheReloadCountsPlayAndTimeAwayAndAReadyBoosterStaysReadyAcrossARestart) {
    pad->ReceiveBooster(false);
    EXPECT_FALSE(night->nightVisionActive) << "no ad watched: no boost";
    pad->ReceiveBooster(true);
    EXPECT_TRUE(night->nightVisionActive);
    EXPECT_FALSE(pad->isReloaded);
    RunFor(20.02f);
    // Slightly under 210 s remain, and the label drops fractions: 209.98 reads as 209 s, or 3 min
    // 29 s.
    EXPECT_EQ(pad->timeLeft->text(), "03:29") << "210 s, already counting";
    RunFor(110);
    night->OnApplicationPause(true);
    EXPECT_NEAR(prefs().GetFloat(NightModeManager::reloadKey), 100, 0.1f);

    // The time away is written by hand, as no real time passes here. 100 s less 150 s would be
    // negative; the reload is expected to stop at 0.
    prefs().SetFloat("TimeSincePaused", 150);
    night->RemoveTime();  // 150 s away with 100 s left
    Step();
    EXPECT_TRUE(night->canActivate);
    EXPECT_TRUE(pad->isReloaded) << "the pad's ready look follows the reload";
    EXPECT_FLOAT_EQ(night->nightModeTimeReloaded, 0);

    Restart();
    Step();
    EXPECT_TRUE(night->canActivate) << "still ready, not reloading again";
    EXPECT_FLOAT_EQ(prefs().GetFloat(NightModeManager::reloadKey), 0);
}

// Seconds are cut, not rounded (59.9 gives 00:59), negative times read as zero, and minutes run on
// past an hour, so 3600 gives 60:00.
TEST(NightTriggerLabel, ReloadTimeReadsAsMinutesAndSeconds) {
    const std::pair<float, const char*> cases[] = {{210, "03:30"}, {59.9f, "00:59"}, {0, "00:00"}, {-3, "00:00"},
                                                   {3600, "60:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(NightTrigger::FormatReload(seconds), text) << seconds;
}

}  // namespace
