/*
 * Checks the wave panels: which multiplier a wheel angle gives, which waves the reward rows show,
 * and how power-ups are bought with tickets or ads. The fixture gives the arena ten waves, builds
 * the power-up panel object by object and hands it to the hub before the hub starts. A test sets
 * the wave, tickets or health first and then opens the panel through the hub, because the rows and
 * offers are read as that opening left them. Results are read from the panel, the arena and the
 * wallet's data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/PlayerStates.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/ui/AdsManager.h"
#include "game/ui/ArenaPanels.h"
#include "game/ui/WavePanels.h"
#include "game/world/ArenaManager.h"
#include "tests/game/ui/HubFixture.h"

namespace hub_test {
namespace {

using Ad = AdsManager::AdsType;

// The hub with an arena of ten waves, a wallet, the robot's vitals and the ad manager (no ad network:
// every ad it shows fails), and the power-up panel built from code in the hub's slot.
class WavePanels : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The wallet gets a pointer to this data, which the fixture owns, so tests can set and
        // read tickets directly.
        for (int i = 0; i < ResourceTypeCount; ++i) resources.Slot(static_cast<ResourceType>(i))->type = static_cast<ResourceType>(i);
        engine::GameObject* w = rt->CreateGameObjectForBuild("Wallet");
        wallet = w->AddComponent<ResourcesManager>();
        wallet->data = &resources;
        w->EndBuild();
        engine::GameObject* v = rt->CreateGameObjectForBuild("Robot");
        vitals = v->AddComponent<PlayerStates>();
        v->EndBuild();
        engine::GameObject* ad = rt->CreateGameObjectForBuild("Ads");
        ads = ad->AddComponent<AdsManager>();
        ad->EndBuild();
        engine::GameObject* a = rt->CreateGameObjectForBuild("Arena");
        arena = a->AddComponent<ArenaManager>();
        for (int i = 0; i < 10; ++i) {
            ArenaManager::WavesDefinition wave;
            RatType group;
            group.ratPrefab = "none";
            group.amount = 1;
            wave.ratType = {group};
            // The amount encodes the place: wave index 3, slot 2 pays 32, so no two rewards in the
            // arena are equal. Four rewards match the four cells of a row.
            for (int k = 0; k < 4; ++k) wave.waveRewards.push_back({ResourceType::money, static_cast<float>(10 * i + k)});
            arena->Waves.push_back(wave);
        }
        a->EndBuild();

        engine::GameObject* menu = Menu("WavePowerUp");
        panel = menu->AddComponent<WavePowerUpPanel>();
        // The table holds pointers to the panel's own entries, so the loop fills those and not
        // copies. The ad type's number keeps the object names apart.
        for (auto [entry, type] : std::vector<std::pair<WavePowerUpPanel::WavePowerUp*, Ad>>{
                 {&panel->PowerUpDamage, Ad::waveDamage}, {&panel->PowerUpFireRate, Ad::waveFireRate},
                 {&panel->PowerUpLife, Ad::waveLife}}) {
            entry->adsType = type;
            const std::string n = std::to_string(static_cast<int>(type));
            entry->PowerUp = Object("Entry" + n);
            entry->PictoIcon = Object("Icon" + n, false);
            entry->Get = Object("Get" + n);
            entry->Done = Object("Done" + n, false);
            entry->SkipItButton = Object("Skip" + n)->AddComponent<engine::Button>();
            entry->ADButton = Object("Ad" + n)->AddComponent<engine::Button>();
        }
        panel->Continue = Object("Continue")->AddComponent<engine::Button>();
        // The order matters: row 0 is the wave before, row 1 the current one and row 2 the next.
        for (int r = 0; r < 3; ++r) {
            engine::GameObject* row = Object("Row" + std::to_string(r));
            auto* rewardRow = row->AddComponent<WaveRewardPropertyPanel>();
            rewardRow->WaveNumber = Object("Number" + std::to_string(r))->AddComponent<engine::Text>();
            for (int j = 0; j < 4; ++j) {
                engine::GameObject* cell = Object("Cell" + std::to_string(j));
                // This image on the cell itself carries the locked or won sprite; the amount and
                // the icon are children.
                cell->AddComponent<engine::Image>();
                engine::GameObject* amount = rt->CreateGameObject("Amount", cell->transform());
                amount->AddComponent<engine::Text>();
                rt->CreateGameObject("IconCell", cell->transform())->AddComponent<engine::Image>();
                rewardRow->rewards.emplace_back(cell);
            }
            panel->wavesRewardPanels.emplace_back(rewardRow);
        }
        panel->lockedSprite = "locked";
        panel->unlockedSprite = "won";
        // The hub must have its menu before it starts, so this assignment comes ahead of StartHub.
        hub->WavePowerUp = menu;
        StartHub();
    }

    float SkipIts() const { return resources.AvailableAmount(ResourceType::skipit); }

    RessourcesData resources;
    ResourcesManager* wallet = nullptr;
    PlayerStates* vitals = nullptr;
    AdsManager* ads = nullptr;
    ArenaManager* arena = nullptr;
    WavePowerUpPanel* panel = nullptr;
};

TEST_F(WavePanels, TheWheelsAnglePicksTheMultiplier) {
    // Angles on both sides of an edge show that the edge belongs to the sector it starts: 31.9
    // still gives 1.2, 32 gives 1.5. The multiplier peaks at 2 from 77 up to 115 and is back at 1
    // from 190.
    for (const auto& [angle, mult] : std::vector<std::pair<float, float>>{
             {0, 1}, {10, 1.2f}, {31.9f, 1.2f}, {32, 1.5f}, {76.9f, 1.5f}, {77, 2}, {114.9f, 2}, {115, 1.5f},
             {158, 1.2f}, {189.9f, 1.2f}, {190, 1}, {300, 1}})
        EXPECT_FLOAT_EQ(::WavePanel::PickAt(angle).multiplier, mult) << angle;
}

TEST_F(WavePanels, TheRowsShowTheWaveBeforeNowAndNextWithTheRolledSlot) {
    struct Case {
        int wave;
        bool before;
        std::vector<int> indices;  // of the shown rows, 0-based
    };
    // Pairs of a 0-based wave index and the slot it rolled: wave 1 got slot 2, wave 2 got slot 0.
    arena->currentRewardIndex = {{0, 2}, {1, 0}};
    // Wave w shows the indices w - 2, w - 1 and w, held at 9, the last of ten. Wave 3 gives 1, 2,
    // 3; wave 10 gives 8, 9 and 9 in place of 10. Wave 1 has nothing before it, so its first row
    // is hidden.
    for (const Case& k : {Case{1, false, {0, 1}}, Case{2, true, {0, 1, 2}}, Case{3, true, {1, 2, 3}},
                          Case{10, true, {8, 9, 9}}, Case{11, true, {9, 9, 9}}}) {
        SCOPED_TRACE(k.wave);
        prefs().SetInt("CurrentWave", k.wave);
        hub->ActiveWavePowerUpPanel(true);
        WaveRewardPropertyPanel* before = panel->wavesRewardPanels[0].Get();
        EXPECT_EQ(before->gameObject()->activeSelf(), k.before);
        // With the first row hidden the expected list starts at row 1, which is why the lookup
        // subtracts this offset.
        const size_t first = k.before ? 0 : 1;
        for (size_t r = first; r < 3; ++r)
            EXPECT_EQ(panel->wavesRewardPanels[r]->waveRewardIndex, k.indices[r - first]) << "row " << r;
        if (k.wave == 2) {
            // Wave 1 rolled slot 2: that cell lit, the others locked.
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(before->rewards[static_cast<size_t>(j)]->GetComponent<engine::Image>()->sprite, j == 2 ? "won" : "locked");
        }
        hub->ActiveWavePowerUpPanel(false);
    }
}

TEST_F(WavePanels, ASkipItTicketBuysOnePowerUpAndTheLastTicketTurnsEverySkipItOff) {
    // Ticket and health are set before the opening, which decides what is on offer: a single
    // ticket, and no life at full health.
    resources.Slot(ResourceType::skipit)->SetCurrentAmount(1);
    vitals->currentHealth = vitals->maxHealth;
    hub->ActiveWavePowerUpPanel(true);
    EXPECT_FALSE(panel->PowerUpLife.PowerUp->activeSelf()) << "no life at full health";
    EXPECT_TRUE(panel->PowerUpDamage.PowerUp->activeSelf());
    ASSERT_TRUE(panel->PowerUpDamage.SkipItButton->interactable);
    ASSERT_TRUE(panel->PowerUpDamage.SkipItButton->Press());
    EXPECT_EQ(ads->ID, "waveDamage") << "the ticket pays the ad manager's placement";
    // The bonus is a factor: 2 once bought, while the fire rate, which was not, is still 1 below.
    EXPECT_FLOAT_EQ(arena->powerUpDamage, 2);
    EXPECT_TRUE(panel->PowerUpDamage.Done->activeSelf());
    EXPECT_TRUE(panel->PowerUpDamage.PictoIcon->activeSelf());
    EXPECT_FLOAT_EQ(SkipIts(), 0);
    // The loop includes the hidden life entry: spending the last ticket turns its button off as
    // well.
    for (const auto* p : {&panel->PowerUpDamage, &panel->PowerUpFireRate, &panel->PowerUpLife})
        EXPECT_FALSE(p->SkipItButton->interactable);
    // A press the button's state let through takes nothing and grants nothing.
    panel->ShowRv(Ad::waveFireRate, true);
    EXPECT_FLOAT_EQ(arena->powerUpFireRate, 1);
    EXPECT_FLOAT_EQ(SkipIts(), 0);
    // An ad that fails (no ad network here) grants nothing and leaves the entry on offer.
    ASSERT_TRUE(panel->PowerUpFireRate.ADButton->Press());
    EXPECT_EQ(ads->ID, "waveFireRate");
    // A few frames for the failed ad's result to arrive before the entry is checked.
    Step(3);
    EXPECT_FLOAT_EQ(arena->powerUpFireRate, 1);
    EXPECT_TRUE(panel->PowerUpFireRate.Get->activeSelf());
    vitals->currentHealth = vitals->maxHealth / 2;
    // Health was lowered while the panel was open; the life entry is checked after a new opening.
    hub->ActiveWavePowerUpPanel(false);
    hub->ActiveWavePowerUpPanel(true);
    EXPECT_TRUE(panel->PowerUpLife.PowerUp->activeSelf()) << "offered once hurt";
}

}  // namespace
}  // namespace hub_test
