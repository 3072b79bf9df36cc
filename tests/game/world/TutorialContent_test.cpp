#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/play/PlayerStates.h"
#include "game/play/WeaponManager.h"
#include "game/state/ResourcesManager.h"
#include "game/play/CamChangeTrigger.h"
#include "game/world/Area.h"
#include "game/world/AreaManager.h"
#include "game/world/ArrowManager.h"
#include "game/world/TutorialManager.h"
#include "tests/game/MainScene.h"

namespace {

using engine::Vector3;

const std::string damageUpgrade = "UIHub/ItemShopsCanvas/ItemShops/Panel/WeaponShop/EditWindow/DamageUpgrade/Button";

// The main scene of the content with the intro done and the tutorial saved at `SavedStep`, holding the gem
// goal's 15 gems.
template <int SavedStep>
class TutorialAt : public testscene::MainSceneTest {
protected:
    void BeforeBuild() override {
        engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
        prefs.SetInt("Intro", 1);
        prefs.SetInt(TutorialManager::stepKey, SavedStep);
        prefs.SetFloat("resourceAmountgems", 15);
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
    bool ShopLocked() const {
        return Shown("tutoHandUpgrade") && !Shown("itemShopsClose") &&
               !Find("shopW_carousel")->GetComponent<engine::ScrollRect>()->enabled() &&
               !Find("shopW_slot1")->GetComponent<engine::Button>()->interactable;
    }
    // The robot onto the upgrade pad, which shows the item shops.
    void StandOnThePad() {
        PlayerStates::Instance()->transform()->SetPosition(Find("upgradePad")->transform()->position() +
                                                           Vector3(0, 1, 0));
        rt->RunSeconds(0.6f, 0.02f);
        ASSERT_TRUE(Shown("itemShops"));
    }
    // The gun's damage upgrade, pressed in the weapon shop.
    void BuyTheDamageLevel() {
        ASSERT_TRUE(driver->Click(damageUpgrade));
        Step(2);
    }
    int Saved() const { return engine::PreferenceStore::Instance().GetInt(TutorialManager::stepKey, 0); }

    TutorialManager* tuto = nullptr;
};

using TutorialAtTheWorkshop = TutorialAt<7>;
using TutorialInsideTheShop = TutorialAt<8>;
using TutorialAtTheGate = TutorialAt<16>;

// Step 6 points at the upgrade pad; there the weapon shop holds the player on its damage upgrade, bought
// with the gem goal's gems, then lets the close button go, which points the way on.
TEST_F(TutorialAtTheWorkshop, TheUpgradePadsWeaponShopLeadsThroughTheUpgradeAndTheClose) {
    const ArrowManager* arrow = tuto->arrow.Get();
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->target.Get(), Find("upgradePad")->transform()) << "step 6 left the arrow on the pad";
    ASSERT_NO_FATAL_FAILURE(StandOnThePad());
    EXPECT_EQ(Saved(), 8) << "the shop's opening ran step 7";
    EXPECT_TRUE(ShopLocked()) << "no way out, and no other weapon, before the upgrade";

    ASSERT_NO_FATAL_FAILURE(BuyTheDamageLevel());
    const Weapon* gun = WeaponManager::Instance()->Gun.Get();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->weaponData.damage.CurrentLevel(), 2) << "the goal's gems pay the first damage level";
    EXPECT_FLOAT_EQ(ResourcesManager::Instance()->data->AvailableAmount(ResourceType::gems), 0);
    EXPECT_EQ(Saved(), 9);
    EXPECT_FALSE(Shown("tutoHandUpgrade"));
    EXPECT_TRUE(Shown("tutoHandClose"));
    EXPECT_TRUE(Shown("itemShopsClose"));
    EXPECT_TRUE(Find("shopW_carousel")->GetComponent<engine::ScrollRect>()->enabled());
    EXPECT_TRUE(Find("shopW_slot1")->GetComponent<engine::Button>()->interactable);

    ASSERT_TRUE(driver->Click("UIHub/ItemShopsCanvas/ItemShops/Panel/CloseButton"));
    rt->RunSeconds(1.0f, 0.02f);
    EXPECT_FALSE(Shown("itemShops"));
    EXPECT_EQ(Saved(), 10);
    EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("CanShowUIElements", 0), 1);
    EXPECT_EQ(arrow->target.Get(), Find("tutoArea0")->transform()) << "on to the next goal's spot";
}

// A restart inside the weapon shop: the shop opens locked again, and the upgrade still moves it on.
TEST_F(TutorialInsideTheShop, ARestartBeforeTheUpgradeOpensTheShopLockedAgain) {
    ASSERT_NO_FATAL_FAILURE(StandOnThePad());
    EXPECT_EQ(Saved(), 8);
    EXPECT_TRUE(ShopLocked());
    ASSERT_NO_FATAL_FAILURE(BuyTheDamageLevel());
    EXPECT_EQ(Saved(), 9);
    EXPECT_TRUE(Shown("itemShopsClose"));
}

// The last step: the camera zone of the area behind the gate the tutorial points at last is zone 2, which no
// area opened before it uses; entering it runs the step and hands the story its last run.
TEST_F(TutorialAtTheGate, TheCameraZoneBehindTheLastGateRunsTheLastStep) {
    ASSERT_TRUE(tuto->Gate1);
    const AreaManager* areas = AreaManager::Instance();
    int behind = -1;
    for (size_t k = 0; k < areas->mainAreas.size(); ++k)
        for (const auto& gate : areas->mainAreas[k]->GetComponent<Area>()->Gates)
            if (gate.Get() == tuto->Gate1->gameObject()) behind = static_cast<int>(k);
    ASSERT_GE(behind, 0);
    const auto zone = [&](int k) { return Find("camZone" + std::to_string(k)); };
    for (int k = 0; k <= behind; ++k)
        EXPECT_EQ(zone(k)->GetComponent<CamChangeTrigger>()->indexZone == 2, k == behind) << "area " << k;
    PlayerStates::Instance()->transform()->SetPosition(zone(behind)->transform()->position());
    rt->RunSeconds(0.2f, 0.02f);
    EXPECT_EQ(Saved(), 17);
    EXPECT_GE(engine::PreferenceStore::Instance().GetInt("NarrativeStep", 0), 16);
}

}  // namespace
