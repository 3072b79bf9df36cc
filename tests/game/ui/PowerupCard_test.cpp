/*
 * Drives an upgrade card through its button and checks what it takes from the wallet, what it
 * stores in the preferences and what its labels say. The fixture puts a wallet beside the weapon
 * rig; a test builds its card with Card() and buys with Press(), which raises the click and lets
 * the button's bounce run out. Wallet, preferences and engine are shared within a test, so cards
 * built one after another meet the same crystals and keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/ui/PowerupCard.h"
#include "game/ui/UIManager.h"
#include "tests/game/play/WeaponRig.h"

namespace powerup_card_test {
namespace {

using RT = ResourceType;
using Type = PowerupCard::PowerUpType;

// A card as the shop holds it (its button inside a frame that bounces), over a wallet, beside the
// robot's weapon.
class PowerupCardTest : public play_test::WeaponRig {
protected:
    void SetUp() override {
        WeaponRig::SetUp();
        // Slot i carries type i, so the enum value serves both as index and as tag.
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<RT>(i))->type = static_cast<RT>(i);
        engine::GameObject* go = nullptr;
        Build<ResourcesManager>("Wallet", &go)->data = &resources;
        go->EndBuild();
    }

    // Fields, button and labels are in place before EndBuild(), and one frame runs after it, so
    // the labels can be read as soon as the card is returned.
    PowerupCard* Card(Type type, int maxLevel = 3, float price = 40.5f, int step = 5) {
        engine::GameObject* go = nullptr;
        PowerupCard* card = Build<PowerupCard>("Card", &go);
        card->type = type;
        card->ressourcesRequiere = {RT::crystal, price};
        card->maxLevel = maxLevel;
        card->valueMultiplier = step;
        engine::GameObject* frame = rt->CreateGameObject("Frame", go->transform());
        engine::GameObject* b = rt->CreateGameObjectForBuild("Button", frame->transform());
        card->upgradeButton = b->AddComponent<engine::Button>();
        b->EndBuild();
        card->Title = Label("Title", go);
        card->LevelText = Label("Level", go);
        go->EndBuild();
        Step();
        return card;
    }
    engine::Text* Label(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* t = rt->CreateGameObjectForBuild(name, parent->transform());
        auto* text = t->AddComponent<engine::Text>();
        t->EndBuild();
        return text;
    }
    // Raises the click event directly, without pointer input, then waits out the bounce, at whose
    // end the level is granted and the button is free again.
    void Press(PowerupCard* card) {
        card->upgradeButton->onClick.Invoke();
        RunFor(0.3f);
    }
    // Steps whole frames until the engine clock has moved on by the given time. The 1e-4 tolerance
    // keeps rounding in the summed frame times from costing one more frame.
    void RunFor(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-4f) Step();
    }
    float Crystals() const { return resources.AvailableAmount(RT::crystal); }
    void SetCrystals(float v) { resources.Slot(RT::crystal)->SetCurrentAmount(v); }

    RessourcesData resources;
};

TEST_F(PowerupCardTest, EachPaidLevelAddsItsStepToTheStoredTotalUntilTheMaximum) {
    struct Case {
        Type type;
        const char* name;
        const char* title;
    };
    // The name ends the card's preference keys, as in PowerUpLevelxp; the title is the text shown
    // before the percentage.
    const Case cases[] = {{Type::xp, "xp", "IAP_SHOP_21"},
                          {Type::damage, "damage", "IAP_SHOP_22"},
                          {Type::ressources, "ressources", "IAP_SHOP_23"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCrystals(1000);
        // Two levels at most, so the third press below meets a full card.
        PowerupCard* card = Card(c.type, 2);
        const std::string t = c.title;
        EXPECT_EQ(card->Title->text(), t + " 0%<color=#FFB600> (5%)</color>");
        EXPECT_EQ(card->LevelText->text(), "LEVEL 0/2");

        Press(card);
        // The price is made whole half to even: 40.5 takes 40.
        EXPECT_FLOAT_EQ(Crystals(), 960);
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(prefs().GetInt(std::string("PowerUpLevel") + c.name, -1), 1);
        EXPECT_EQ(prefs().GetInt(std::string("PowerUpValue") + c.name, -1), 5);
        EXPECT_EQ(card->LevelText->text(), "LEVEL 1/2");

        Press(card);
        EXPECT_EQ(card->Title->text(), t + " 10%") << "at the maximum no next step is shown";
        Press(card);
        EXPECT_FLOAT_EQ(Crystals(), 920) << "a card at its maximum ignores presses";
        EXPECT_EQ(prefs().GetInt(std::string("PowerUpValue") + c.name), 10);
        EXPECT_TRUE(card->upgradeButton->interactable);
    }
}

// The price can be missing at two moments: when the button is pressed and when the bounce ends. 39
// crystals are one short of the 40 that a price of 40.5 comes to.
TEST_F(PowerupCardTest, TheLevelRisesOnlyWhenThePriceIsTaken) {
    engine::GameObject* go = nullptr;
    UIManager* hub = Build<UIManager>("Hub", &go);
    // Both the canvas and the pop-up start switched off, so activeInHierarchy() turns true below
    // only if both are switched on.
    engine::GameObject* canvas = rt->CreateGameObject("PopUpIAPCanvas");
    hub->PopUpIAP = rt->CreateGameObject("PopUpIAP", canvas->transform());
    hub->PopUpIAP->SetActive(false);
    canvas->SetActive(false);
    go->EndBuild();
    SetCrystals(39);
    PowerupCard* card = Card(Type::xp);
    Press(card);
    EXPECT_FLOAT_EQ(Crystals(), 39);
    EXPECT_FALSE(prefs().HasKey("PowerUpValuexp")) << "without the price nothing changes";
    EXPECT_TRUE(hub->PopUpIAP->activeInHierarchy()) << "the crystal purchase pop-up opens instead";
    hub->PopUpIAP->SetActive(false);

    // The stock is spent elsewhere while the button bounces: no level without the price.
    SetCrystals(50);
    card->upgradeButton->onClick.Invoke();
    EXPECT_FALSE(card->upgradeButton->interactable) << "no second press during the bounce";
    SetCrystals(10);
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(Crystals(), 10);
    EXPECT_FALSE(prefs().HasKey("PowerUpLevelxp"));
    EXPECT_EQ(card->LevelText->text(), "LEVEL 0/3");
    EXPECT_TRUE(card->upgradeButton->interactable);
}

TEST_F(PowerupCardTest, ADamageLevelCountsForTheWeaponAlreadyInHand) {
    Arm();
    weapons->ChangeAndSetUpWeapon(&weapon);
    // The same pointer is read again after the purchase, so the bonus has to reach the template
    // already in the pool.
    const Projectile* shot = Pool::Current().TemplateComponent<Projectile>("shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->damage, 15);  // 10 from the robot, 5 from the weapon

    SetCrystals(100);
    // A step of 20 instead of the default 5: 15 * 1.20 = 18.
    PowerupCard* card = Card(Type::damage, 5, 40, 20);
    Press(card);
    EXPECT_FLOAT_EQ(shot->damage, 18) << "15 + 20 %";
    // The weapon in hand is still the same one; the new damage came without a change of weapon.
    EXPECT_EQ(game.currentWeapon.Get(), &weapon);
}

}  // namespace
}  // namespace powerup_card_test
