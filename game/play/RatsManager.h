#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/play/RatAi.h"
#include "game/state/PlayerData.h"
#include "game/state/Refs.h"
#include "library/core/MonoSingleton.h"

// The registry of live enemies, with their optional activation by distance from the robot, and the
// creature catalogue of the rats chest: its species per world, their icons and the kill milestones.
class RatsManager : public TolvaneLibrary::Core::MonoSingleton<RatsManager> {
public:
    struct ratDefinition {
        eRat rat = eRat::Base_Normal;
        SpriteRef ratSprite;
        bool isInRatChest = false;
        engine::Handle<RatRewardData> rewardData;  // the kill stages; none until the rats chest has them

        template <class V>
        void Reflect(V& v) {
            v("rat", rat);
            v("ratSprite", ratSprite);
            v("isInRatChest", isInRatChest);
            v("rewardData", rewardData);
        }
    };

    engine::Handle<engine::Transform> player;
    float activationDistance = 10;
    // Every live enemy: each adds itself when it starts and leaves at its removal.
    std::vector<engine::Handle<engine::GameObject>> rats;
    engine::Vector3 offset{0, 0, 0};
    bool isActive = true;  // activation by distance
    std::vector<ratDefinition> Creatures_World1;
    std::vector<ratDefinition> Creatures_World2;
    std::vector<ratDefinition> Creatures_All;
    std::vector<ratDefinition> ratsInRatChest;

    template <class V>
    void Reflect(V& v) {
        v("player", player);
        v("activationDistance", activationDistance);
        v("rats", rats);
        v("offset", offset);
        v("isActive", isActive);
        v("Creatures_World1", Creatures_World1);
        v("Creatures_World2", Creatures_World2);
        v("Creatures_All", Creatures_All);
        v("ratsInRatChest", ratsInRatChest);
    }

    // A counted kill reached a stage of the rats chest: the species, and whether it was its first kill.
    // The hub's notice listens here.
    engine::Event<eRat, bool> OnRatNotif;

    void Start() override;
    void Update() override;

    // Within `activationDistance` of the robot's position plus `offset`.
    bool isNearPlayer(const engine::Transform* t) const;
    SpriteRef GetRatIcon(eRat rat) const;
    std::vector<ratDefinition> GetRatDefinitionsInRatChest() const;
    void UpdateRatChest();
    void CheckRatsChestQuest(eRat rat, int nbr);

    void AddRat(engine::GameObject* rat);
    void RemoveRat(const engine::GameObject* rat);
};
