#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/GameData.h"
#include "library/core/MonoSingleton.h"

// The player's experience and level: level-ups open the next main area, report progress and save;
// the head-up level panel follows.
class LevelManager : public TolvaneLibrary::Core::MonoSingleton<LevelManager> {
public:
    engine::Handle<GameData> gameData;
    int currentLevel = 0;  // stored level s; shown as s + 1
    int currentXP = 0;     // towards the next level
    engine::Handle<engine::GameObject> LevelUI;
    engine::Handle<engine::Text> levelNumberText, currentXPText, playerName;
    engine::Handle<engine::Slider> slider;

    template <class V>
    void Reflect(V& v) {
        v("gameData", gameData);
        v("currentLevel", currentLevel);
        v("currentXP", currentXP);
        v("LevelUI", LevelUI);
        v("levelNumberText", levelNumberText);
        v("currentXPText", currentXPText);
        v("playerName", playerName);
        v("slider", slider);
    }

    static constexpr const char* keepXpKey = "KEEP_XP";

    void Start() override;

    void IncreaseXP(int amount);
    void FetchData();
    void UpdateUI();
    void UpdateGameData();
    void IncreaseLevel();

    // The experience the next level needs, or -1 at the last level.
    int NextThreshold() const;
    bool IsLastLevel() const;
    // A level-up closes the shop when it is open.
    static void CloseShop();

private:
    int LevelCount() const;
    // The main area the new level opens, through the director's cut-scene (a boss portal's when it has a boss).
    void OpenNextArea() const;
    // Mission step "level" + the displayed level.
    void ReportLevelMission() const;
};
