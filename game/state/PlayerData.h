/*
 * Holds the player's upgradable properties and the staged rewards of the rats chest as reflected
 * design data. PlayerData raises a level through the property itself and totals upgradeCost() over
 * ForEach. Its method UpgradeProperty hides the type of that name inside the class, hence the
 * leading :: there.
 */
#pragma once
#include "game/state/StateAsset.h"
#include "game/state/UpgradeProperty.h"

struct PlayerUpgradeData {
    UpgradeProperty damage, speed, multipleTarget, attackRadius, capacity, maxHealth, healthRegeneration, shield,
        shieldRegeneration;

    template <class V> void Reflect(V& v) {
        v("damage", damage);
        v("speed", speed);
        v("multipleTarget", multipleTarget);
        v("attackRadius", attackRadius);
        v("capacity", capacity);
        v("maxHealth", maxHealth);
        v("healthRegeneration", healthRegeneration);
        v("shield", shield);
        v("shieldRegeneration", shieldRegeneration);
    }

    // The nine properties in declared order.
    template <class F> void ForEach(F&& f) {
        for (::UpgradeProperty* p : {&damage, &speed, &multipleTarget, &attackRadius, &capacity, &maxHealth,
                                     &healthRegeneration, &shield, &shieldRegeneration}) {
            f(*p);
        }
    }
    // The const twin keeps a list of its own. GetTotalPropertyPrice() runs over this one, so a
    // property missing here drops out of the total.
    template <class F> void ForEach(F&& f) const {
        for (const ::UpgradeProperty* p : {&damage, &speed, &multipleTarget, &attackRadius, &capacity, &maxHealth,
                                           &healthRegeneration, &shield, &shieldRegeneration}) {
            f(*p);
        }
    }
};

// The nine upgradable properties of the player; their levels are preference values.
class PlayerData : public StateAsset {
public:
    // Rejects design data the rules would read past (content loading calls it).
    void Validate(engine::ValidationContext& ctx) const;
    PlayerUpgradeData playerData;
    template <class V> void Reflect(V& v) { v("playerData", playerData); }

    // Raises the level; the caller has paid and checked the maximum.
    void UpgradeProperty(::UpgradeProperty& property) { property.SetCurrentLevel(property.CurrentLevel() + 1); }
    float GetTotalPropertyPrice() const;
    // Assigns in place, so pointers to the nine properties stay valid and see the new data.
    void SetData(const PlayerUpgradeData& data) { playerData = data; }
};

struct RewardChest {
    ResourceType ressourceType = ResourceType::money;
    float amount = 0;
    template <class V> void Reflect(V& v) {
        v("ressourceType", ressourceType);
        v("amount", amount);
    }
};

// Pairs one threshold with two rewards, each with its own resource type and amount, so the two may
// differ in kind.
struct StageRatsPass {
    int killRequired = 0;
    RewardChest normalReward;
    RewardChest passReward;
    template <class V> void Reflect(V& v) {
        v("killRequired", killRequired);
        v("normalReward", normalReward);
        v("passReward", passReward);
    }
};

// The stages of the rats chest.
class RatRewardData : public StateAsset {
public:
    void Validate(engine::ValidationContext& ctx) const;
    std::vector<StageRatsPass> stages;
    template <class V> void Reflect(V& v) { v("stages", stages); }
};
