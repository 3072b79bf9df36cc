#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/state/ResourcesManager.h"
#include "game/world/ArrowManager.h"
#include "game/world/TutorialManager.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector3;

// The main scene of the content with the tutorial at a saved step, the intro done.
class TutorialContent : public testscene::MainSceneTest {
protected:
    void BeforeBuild() override {
        engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
        prefs.SetInt("Intro", 1);
        prefs.SetInt(TutorialManager::stepKey, step);
        prefs.SetFloat("resourceAmountgems", gems);
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainSceneTest::SetUp());
        tuto = TutorialManager::Instance();
        ASSERT_NE(tuto, nullptr);
    }
    bool Shown(const std::string& id) const {
        const engine::GameObject* o = Find(id);
        return o && o->activeInHierarchy();
    }
    void WalkTo(const engine::GameObject* spot, float seconds) {
        PlayerStates::Instance()->transform()->SetPosition(spot->transform()->position() + Vector3(0, 1, 0));
        rt->RunSeconds(seconds, 0.02f);
    }

    int step = 0;
    float gems = 0;
    TutorialManager* tuto = nullptr;
};

class TutorialAtTheWorkshop : public TutorialContent {
protected:
    TutorialAtTheWorkshop() {
        step = 7;
        gems = 15;
    }
};

// Step 6 points at the upgrade pad; there the weapon shop holds the player on its damage upgrade, bought
// with the gem goal's gems, then lets the close button go, which points the way on.
TEST_F(TutorialAtTheWorkshop, TheUpgradePadsWeaponShopLeadsThroughTheUpgradeAndTheClose) {
    const ArrowManager* arrow = tuto->arrow.Get();
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->target.Get(), Find("upgradePad")->transform()) << "step 6 left the arrow on the pad";
    WalkTo(Find("upgradePad"), 0.6f);
    ASSERT_TRUE(Shown("itemShops"));
    EXPECT_EQ(tuto->currTutoStep, 8) << "the arrow's arrival ran step 7";
    EXPECT_TRUE(Shown("tutoHandUpgrade"));
    EXPECT_FALSE(Shown("itemShopsClose")) << "no way out before the upgrade";
    EXPECT_FALSE(Find("shopW_carousel")->GetComponent<engine::ScrollRect>()->enabled());
    EXPECT_FALSE(Find("shopW_slot1")->GetComponent<engine::Button>()->interactable);

    const Weapon* gun = WeaponManager::Instance()->Gun.Get();
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(driver->Click("UIHub/ItemShopsCanvas/ItemShops/Panel/WeaponShop/EditWindow/DamageUpgrade/Button"));
    Step(2);
    EXPECT_EQ(gun->weaponData.damage.CurrentLevel(), 2) << "the goal's gems pay the first damage level";
    EXPECT_FLOAT_EQ(ResourcesManager::Instance()->data->AvailableAmount(ResourceType::gems), 0);
    EXPECT_EQ(tuto->currTutoStep, 9);
    EXPECT_FALSE(Shown("tutoHandUpgrade"));
    EXPECT_TRUE(Shown("tutoHandClose"));
    EXPECT_TRUE(Shown("itemShopsClose"));
    EXPECT_TRUE(Find("shopW_carousel")->GetComponent<engine::ScrollRect>()->enabled());
    EXPECT_TRUE(Find("shopW_slot1")->GetComponent<engine::Button>()->interactable);

    ASSERT_TRUE(driver->Click("UIHub/ItemShopsCanvas/ItemShops/Panel/CloseButton"));
    rt->RunSeconds(1.0f, 0.02f);
    EXPECT_FALSE(Shown("itemShops"));
    EXPECT_EQ(tuto->currTutoStep, 10);
    EXPECT_EQ(engine::PreferenceStore::Instance().GetInt(TutorialManager::stepKey, 0), 10);
    EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("CanShowUIElements", 0), 1);
    EXPECT_EQ(arrow->target.Get(), Find("tutoArea0")->transform()) << "on to the next goal's spot";
}

class TutorialInsideTheShop : public TutorialContent {
protected:
    TutorialInsideTheShop() {
        step = 8;
        gems = 15;
    }
};

// A restart inside the weapon shop: the shop opens locked again, and the upgrade still moves it on.
TEST_F(TutorialInsideTheShop, ARestartBeforeTheUpgradeOpensTheShopLockedAgain) {
    WalkTo(Find("upgradePad"), 0.6f);
    ASSERT_TRUE(Shown("itemShops"));
    EXPECT_EQ(tuto->currTutoStep, 8);
    EXPECT_FALSE(Shown("itemShopsClose"));
    EXPECT_TRUE(Shown("tutoHandUpgrade"));
    ASSERT_TRUE(driver->Click("UIHub/ItemShopsCanvas/ItemShops/Panel/WeaponShop/EditWindow/DamageUpgrade/Button"));
    Step(2);
    EXPECT_EQ(tuto->currTutoStep, 9);
    EXPECT_TRUE(Shown("itemShopsClose"));
}

}  // namespace
