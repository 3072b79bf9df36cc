#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/ui/AdsManager.h"
#include "game/ui/ArenaPanels.h"

// Shows one skip-it button as pressable while the wallet holds a skip-it ticket.
void RefreshSkipIt(engine::Button* button);
// Takes one skip-it ticket, all or nothing.
bool TakeSkipIt();

// Between waves: the damage, fire-rate and life power-ups for the coming wave, and the rewards of the
// wave before, this one and the next.
class WavePowerUpPanel : public engine::MonoBehaviour {
public:
    struct WavePowerUp {
        engine::Handle<engine::GameObject> PowerUp;
        engine::Handle<engine::GameObject> PictoIcon;  // its icon on the arena HUD
        engine::Handle<engine::Button> SkipItButton, ADButton;
        engine::Handle<engine::GameObject> Get, Done;
        AdsManager::AdsType adsType = AdsManager::AdsType::waveDamage;
        template <class V>
        void Reflect(V& v) {
            v("PowerUp", PowerUp);
            v("PictoIcon", PictoIcon);
            v("SkipItButton", SkipItButton);
            v("ADButton", ADButton);
            v("Get", Get);
            v("Done", Done);
            v("adsType", adsType);
        }
    };

    WavePowerUp PowerUpDamage, PowerUpFireRate, PowerUpLife;
    engine::Handle<engine::Button> Continue;
    std::vector<engine::Handle<WaveRewardPropertyPanel>> wavesRewardPanels;  // previous, current, next
    SpriteRef unlockedSprite, lockedSprite;
    engine::Color LockColor{0.5f, 0.5f, 0.5f, 1};

    template <class V>
    void Reflect(V& v) {
        v("PowerUpDamage", PowerUpDamage);
        v("PowerUpFireRate", PowerUpFireRate);
        v("PowerUpLife", PowerUpLife);
        v("Continue", Continue);
        v("wavesRewardPanels", wavesRewardPanels);
        v("unlockedSprite", unlockedSprite);
        v("lockedSprite", lockedSprite);
        v("LockColor", LockColor);
    }

    void SetUp();
    void Reset();
    void CheckPowerUpToActivate();
    void ShowRv(AdsManager::AdsType type, bool isSkipIt);
    void ClosePowerUpMenu();
    void SetUpRewards();
    int checkWave(int offset) const;

private:
    std::vector<WavePowerUp*> powerUps;
    WavePowerUp* Entry(AdsManager::AdsType type);
    void Granted(AdsManager::AdsType type);
};

// The wave's number and rewards, with Fight and Leave.
class WaveInfoPanel : public engine::MonoBehaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> rewards;  // cells: child 0 amount, child 1 icon
    engine::Handle<engine::Button> FightButton, LeaveButton;
    engine::Handle<engine::Text> waveText;

    template <class V>
    void Reflect(V& v) {
        v("rewards", rewards);
        v("FightButton", FightButton);
        v("LeaveButton", LeaveButton);
        v("waveText", waveText);
    }

    void SetUp();
    void StartFight();
    void ReturnHome();
};

// A won wave's reward with a spinning multiplier wheel.
class WavePanel : public engine::MonoBehaviour {
public:
    int ID = 0;  // not used
    engine::Handle<engine::Button> m_RVButton, m_NoThanksButton, ButtonSkipIt;
    engine::Handle<engine::Text> amountSkipIt, multSkipIt;
    engine::Handle<engine::GameObject> RessourcesHolder;
    engine::Handle<engine::Text> amountText, multText;
    engine::Handle<engine::Image> ressourceIcon;
    engine::Handle<engine::Transform> SpinRotator;
    std::vector<engine::Handle<engine::GameObject>> SpinFocus;  // five highlights
    engine::Color yellowColor{1, 0.85f, 0.2f, 1}, redColor{0.9f, 0.3f, 0.25f, 1}, purpleColor{0.65f, 0.35f, 0.9f, 1};
    bool isMultDone = false;

    template <class V>
    void Reflect(V& v) {
        v("ID", ID);
        v("m_RVButton", m_RVButton);
        v("m_NoThanksButton", m_NoThanksButton);
        v("ButtonSkipIt", ButtonSkipIt);
        v("amountSkipIt", amountSkipIt);
        v("multSkipIt", multSkipIt);
        v("RessourcesHolder", RessourcesHolder);
        v("amountText", amountText);
        v("multText", multText);
        v("ressourceIcon", ressourceIcon);
        v("SpinRotator", SpinRotator);
        v("SpinFocus", SpinFocus);
        v("yellowColor", yellowColor);
        v("redColor", redColor);
        v("purpleColor", purpleColor);
        v("isMultDone", isMultDone);
    }

    struct Pick {
        float multiplier;
        int colour;  // 0 white, 1 yellow, 2 red, 3 purple
        int focus;   // the highlight shown, -1 none changed
    };
    // The wheel's angle in degrees picks the multiplier.
    static Pick PickAt(float angle);

    void Update() override;
    void SetUp(ResourceType type, float amount, std::function<void(bool)> onCompleted);
    void SkipIt(std::function<void(bool)> onCompleted);
    void ShowRv(std::function<void(bool)> onCompleted);
    void RecieveReward(bool success);

private:
    void Ask(bool granted, std::function<void(bool)> onCompleted);
};

// The revive offer: an 8 s ring, then the run ends unless the player revived.
class WaveExtraLifePanel : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Image> roundFill;
    engine::Handle<engine::Button> SkipItButton, ADButton;
    engine::Handle<engine::GameObject> Round;
    AdsManager::AdsType adsType = AdsManager::AdsType::waveRevive;
    bool isTrigger = false;

    template <class V>
    void Reflect(V& v) {
        v("roundFill", roundFill);
        v("SkipItButton", SkipItButton);
        v("ADButton", ADButton);
        v("Round", Round);
        v("adsType", adsType);
        v("isTrigger", isTrigger);
    }

    static constexpr float offerTime = 8;

    void SetUp();
    void Revive(bool success);

private:
    engine::RoutineHandle ring;
};
