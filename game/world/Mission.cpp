/*
 * Checks the mission chains and reports each fault under its path, such as
 * "Missions[1].missions[0].id", going on after an error so that one run lists them all.
 */
#include "game/world/Mission.h"

#include "game/world/MissionIds.h"

void MissionsData::Validate(engine::ValidationContext& ctx) const {
    for (size_t c = 0; c < Missions.size(); ++c) {
        const std::string chain = "Missions[" + std::to_string(c) + "]";
        const auto& missions = Missions[c].missions;
        if (missions.empty()) ctx.Error(chain, "a chain without missions");
        for (size_t m = 0; m < missions.size(); ++m) {
            const Mission& mission = missions[m];
            const std::string at = chain + ".missions[" + std::to_string(m) + "]";
            // Progress depends on reports of this id, so an unknown one blocks the missions behind
            // it too.
            if (!MissionIds::IsSent(mission.id))
                ctx.Error(at + ".id", "\"" + mission.id + "\" is never sent by the game, so the chain would stop here");
            if (mission.amountMissionRequired < 1) ctx.Error(at + ".amountMissionRequired", "must be at least 1");
            // A reward of 0 is allowed.
            if (mission.amountReward < 0) ctx.Error(at + ".amountReward", "negative reward");
            if (!IsValid(mission.rewardType)) ctx.Error(at + ".rewardType", "not a resource kind");
            if (mission.key.empty()) ctx.Error(at + ".key", "empty text key");
        }
    }
}
