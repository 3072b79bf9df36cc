#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Transform.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"

// One goal of a chain: reports of `id` count towards `amountMissionRequired`.
struct Mission {
    std::string id;
    std::string missionText;  // unlocalized, shown as stored in the completed menu
    std::string key;          // text key of the goal
    ResourceType rewardType = ResourceType::gems;
    int amountReward = 0;
    int amountMissionRequired = 1;
    SpriteRef goalSprite;

    template <class V>
    void Reflect(V& v) {
        v("id", id);
        v("missionText", missionText);
        v("key", key);
        v("rewardType", rewardType);
        v("amountReward", amountReward);
        v("amountMissionRequired", amountMissionRequired);
        v("goalSprite", goalSprite);
    }
};

// One chain of missions.
struct MissionIndex {
    std::vector<Mission> missions;

    template <class V>
    void Reflect(V& v) {
        v("missions", missions);
    }
};

// The givers of a world, one per chain (index = chain).
struct MissionTriggerObjects {
    int worldType = 0;
    std::vector<engine::Handle<engine::Transform>> MissionTrigger;

    template <class V>
    void Reflect(V& v) {
        v("worldType", worldType);
        v("MissionTrigger", MissionTrigger);
    }
};

// The chains as design data (index = chain index).
class MissionsData : public engine::Asset {
public:
    std::vector<MissionIndex> Missions;

    template <class V>
    void Reflect(V& v) {
        v("Missions", Missions);
    }

    // An empty chain, a goal below 1, a reward that is not a resource, an empty text key, or an id the
    // game never sends (the chain would wait for ever) is a start error.
    void Validate(engine::ValidationContext& ctx) const;
};
