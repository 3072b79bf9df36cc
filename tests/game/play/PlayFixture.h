#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/InputSystem.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/world/QuestManager.h"

namespace play_test {

// A fresh engine and preference store per test, with the state assets the play code reads.
class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        robot.SetContentId("robot0");
        robot.robotData.robotName = "Bot0";
        game.currentRobot = &robot;
        // A market whose tables cover level 1; past its table a boost reads as the market level itself.
        for (BMUpgradeProperty* boost : bm.bmUpgradeData.All()) boost->valueMultiplier = {1};
        rt = std::make_unique<engine::Runtime>();
        engine::GameObject* go = rt->CreateGameObjectForBuild("managers");
        GameManager* hub = go->AddComponent<GameManager>();
        hub->gameData = &game;
        hub->playerData = &player;
        hub->bmData = &bm;
        go->EndBuild();
    }

    void TearDown() override {
        rt.reset();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }
    engine::Joystick& joystick() { return engine::InputSystem::Of(*rt).server().joystick(); }

    // An object whose component's fields are set before its creation callbacks run.
    template <class T>
    T* Build(const std::string& name, engine::GameObject** out = nullptr, engine::Transform* parent = nullptr) {
        engine::GameObject* go = rt->CreateGameObjectForBuild(name, parent);
        T* c = go->AddComponent<T>();
        if (out) *out = go;
        return c;
    }

    // The quest manager, made on first use.
    QuestManager* Quests() {
        if (QuestManager* quests = QuestManager::Instance()) return quests;
        engine::GameObject* go = rt->CreateGameObjectForBuild("quests");
        QuestManager* quests = go->AddComponent<QuestManager>();
        go->EndBuild();
        Step();  // started: it reads its saved quests before the test adds any
        return quests;
    }

    // An active quest of `type` (and species, for kills) with a target out of reach, to watch its progress.
    Quest& Watch(Quest::QuestType type, eRat species = eRat::Base_Normal) {
        auto quest = std::make_shared<Quest>();
        quest->Type = type;
        quest->AssociatedRatType = species;
        quest->TargetAmount = 1000000;
        quest->IsActive = true;
        Quests()->ActiveQuests.push_back(quest);
        return *quest;
    }

    // A quest manager whose skill levels earned `count` rewards of `reward`, as combat reads them.
    QuestManager* SkillCount(QuestManager::eSkillsReward reward, int count) {
        QuestManager* quests = Quests();
        std::erase(quests->rewardsPerLevels, reward);
        quests->rewardsPerLevels.insert(quests->rewardsPerLevels.end(), static_cast<size_t>(count), reward);
        Prefs().SetInt(QuestManager::skillsLevelKey, static_cast<int>(quests->rewardsPerLevels.size()));
        quests->UpdateSkillRewardsUnlocked();
        return quests;
    }

    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) rt->Step(dt);
    }

    GameData game;
    PlayerData player;
    BMData bm;
    Robot robot;
    std::unique_ptr<engine::Runtime> rt;
};

}  // namespace play_test
