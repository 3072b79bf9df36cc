#pragma once
#include <map>
#include <string>

#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/state/StateAsset.h"

// One resource kind: its icon and design starting amount; the balance itself is a preference float.
struct RessourcesType {
    ResourceType type = ResourceType::money;
    float amount = 0;
    SpriteRef icon;

    template <class V> void Reflect(V& v) {
        v("type", type);
        v("amount", amount);
        v("icon", icon);
    }

    // Built from `type`, not from the slot holding the record.
    std::string BalanceKey() const;
    // The same key, kept: no string is built per read or write.
    const std::string& StoredKey() const;
    float currentAmount() const;
    void SetCurrentAmount(float value) const;
};

// The low-level wallet: one record per kind. Game code adds and removes through the wallet front.
class RessourcesData : public StateAsset {
public:
    // Rejects design data the rules would read past (content loading calls it).
    void Validate(engine::ValidationContext& ctx) const;
    RessourcesType money, gems, meat, crystal, claws, skipit, screws, wheels, bones, skeletons, amos, keys,
        shell1, shell2, shell3, shell4, pearl1, pearl2, key2, gears, xp, whiteFragment, blueFragment,
        greenFragment, purpleFragment, redFragment, brokenClaws;

    template <class V> void Reflect(V& v) {
        v("money", money);
        v("gems", gems);
        v("meat", meat);
        v("crystal", crystal);
        v("claws", claws);
        v("skipit", skipit);
        v("screws", screws);
        v("wheels", wheels);
        v("bones", bones);
        v("skeletons", skeletons);
        v("amos", amos);
        v("keys", keys);
        v("shell1", shell1);
        v("shell2", shell2);
        v("shell3", shell3);
        v("shell4", shell4);
        v("pearl1", pearl1);
        v("pearl2", pearl2);
        v("key2", key2);
        v("gears", gears);
        v("xp", xp);
        v("whiteFragment", whiteFragment);
        v("blueFragment", blueFragment);
        v("greenFragment", greenFragment);
        v("purpleFragment", purpleFragment);
        v("redFragment", redFragment);
        v("brokenClaws", brokenClaws);
    }

    // The record of the slot named like the kind; null for values outside the enumeration.
    RessourcesType* Slot(ResourceType type);
    const RessourcesType* Slot(ResourceType type) const;

    void AddRessources(ResourceType type, float amount);
    void RemoveRessources(ResourceType type, float amount);
    bool AreRessourcesAvailable(ResourceType type, float amount) const;
    bool CheckMultipleRessourcesAvailable(const std::map<ResourceType, float>& needed) const;
    float AvailableAmount(ResourceType type) const;
    float MissingRessources(ResourceType type, float amount) const;
    SpriteRef GetIcon(ResourceType type) const;

private:
    // The balance-holding record: none for xp (experience is not a balance) and unknown values.
    const RessourcesType* Balance(ResourceType type) const;
    static void AddMeat(const RessourcesType& record, float amount);
};
