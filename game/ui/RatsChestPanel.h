#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/RatAi.h"
#include "game/play/RatsManager.h"
#include "game/state/PlayerData.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"

class RatsChestPanel;
class RatsChestPropertyPanel;

// One stage of a species' track: its kill goal and its two reward lanes, free and with the rats pass.
class RatsChestSubPropertyPanel : public engine::MonoBehaviour {
public:
    enum class RewardType { Ressource = 0, Item = 1 };

    struct RewardChest {
        engine::Handle<engine::Button> collectButton;
        RewardType rewardType = RewardType::Ressource;
        ResourceType ressourceType = ResourceType::money;
        float amount = 0;
        engine::Handle<engine::Image> ressourceIcon;
        engine::Handle<engine::Text> amountText;
        engine::Handle<engine::Image> Lock;
        template <class V>
        void Reflect(V& v) {
            v("collectButton", collectButton);
            v("rewardType", rewardType);
            v("ressourceType", ressourceType);
            v("amount", amount);
            v("ressourceIcon", ressourceIcon);
            v("amountText", amountText);
            v("Lock", Lock);
        }
    };

    int index = 0;
    int amountKilled = 0;
    int amountToKill = 0;
    engine::Handle<engine::Image> RoundCircle;
    engine::Handle<engine::Text> amountToKillText;
    engine::Handle<engine::GameObject> Lock, Done;
    RewardChest normalReward, passReward;
    engine::Handle<RatsChestPropertyPanel> ratsChestProperty;
    bool isFinished = false;
    bool hasRatPass = false;
    bool isNormalRewardCollected = false;
    bool isPassRewardCollected = false;

    template <class V>
    void Reflect(V& v) {
        v("index", index);
        v("amountKilled", amountKilled);
        v("amountToKill", amountToKill);
        v("RoundCircle", RoundCircle);
        v("amountToKillText", amountToKillText);
        v("Lock", Lock);
        v("Done", Done);
        v("normalReward", normalReward);
        v("passReward", passReward);
        v("ratsChestProperty", ratsChestProperty);
        v("isFinished", isFinished);
        v("hasRatPass", hasRatPass);
        v("isNormalRewardCollected", isNormalRewardCollected);
        v("isPassRewardCollected", isPassRewardCollected);
    }

    void SetUp();
    // Credits and records the claim together, then shows its pop-up: a game closed before the pop-up
    // is collected keeps the reward.
    void CollectReward(RewardChest& reward, bool claimAll);
    std::string Key(bool normal) const;

private:
    void SetUpLane(RewardChest& lane, bool collected, bool usable);
    std::string SpeciesName() const;
};

// One species' row: its picture or the undiscovered look, its number and its stages.
class RatsChestPropertyPanel : public engine::MonoBehaviour {
public:
    eRat ratType = eRat::Base_Normal;
    SpriteRef ratSprite;
    std::vector<engine::Handle<RatsChestSubPropertyPanel>> ratsChestSubPropertyPanel;
    SpriteRef finishedBubble, notFinishedBubble;
    engine::Handle<engine::Image> ratImage;
    engine::Handle<engine::GameObject> notDiscover;
    engine::Handle<engine::Text> ratNumber;
    engine::Handle<RatRewardData> ratRewardData;
    engine::Handle<RatsChestPanel> ratChestPanel;
    int amountKilled = 0;

    template <class V>
    void Reflect(V& v) {
        v("ratType", ratType);
        v("ratSprite", ratSprite);
        v("ratsChestSubPropertyPanel", ratsChestSubPropertyPanel);
        v("finishedBubble", finishedBubble);
        v("notFinishedBubble", notFinishedBubble);
        v("ratImage", ratImage);
        v("notDiscover", notDiscover);
        v("ratNumber", ratNumber);
        v("ratRewardData", ratRewardData);
        v("ratChestPanel", ratChestPanel);
        v("amountKilled", amountKilled);
    }

    void SetUp();
};

// The rats chest: kill milestones of every species of the current world, claimed one by one or all at
// once.
class RatsChestPanel : public engine::MonoBehaviour {
public:
    std::vector<RatsManager::ratDefinition> ratsInChestList;
    std::vector<engine::Handle<RatsChestPropertyPanel>> ratsChestPropertyPanel;
    engine::Handle<engine::GameObject> ratsPass;
    engine::Handle<engine::Transform> holder;
    engine::Handle<engine::GameObject> rowTemplate;
    engine::Handle<engine::Button> ClaimAllBtn;
    bool isSetUp = false;

    template <class V>
    void Reflect(V& v) {
        v("ratsInChestList", ratsInChestList);
        v("ratsChestPropertyPanel", ratsChestPropertyPanel);
        v("ratsPass", ratsPass);
        v("holder", holder);
        v("rowTemplate", rowTemplate);
        v("ClaimAllBtn", ClaimAllBtn);
        v("isSetUp", isSetUp);
    }

    // Reached, unclaimed rewards by stage, in the order the screen met them.
    using Claimable = std::pair<engine::Handle<RatsChestSubPropertyPanel>, std::vector<RatsChestSubPropertyPanel::RewardChest*>>;
    std::vector<Claimable> rewardsNotClaimed;

    void SetUp();
    void ResetPanel();
    // Builds the rows a few a frame from a second on (the hub's start, a reset), so that the first
    // opening only refreshes them as every later one does.
    void BuildRowsAhead();
    void CollectAllRewards();
    void CheckCollectButton();
    void AddClaimable(RatsChestSubPropertyPanel* stage, RatsChestSubPropertyPanel::RewardChest* reward);
    void RemoveClaimable(const RatsChestSubPropertyPanel* stage, const RatsChestSubPropertyPanel::RewardChest* reward);
    int ClaimableCount() const;

private:
    bool BuildRows(size_t upTo);
};
