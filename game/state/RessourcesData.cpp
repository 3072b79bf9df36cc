/*
 * Keeps each kind's balance in the preferences: a record supplies the kind and the icon, and its
 * amount is read and written under a key built from the kind. Calls reach a record through a table
 * of member pointers indexed by enumeration value. Balance then hides xp, so credits, debits and
 * queries treat it like an unknown kind, while GetIcon goes past that filter and still answers its
 * icon.
 */
#include "game/state/RessourcesData.h"

#include <array>
#include <limits>

#include "game/state/Prefs.h"

namespace {

using Member = RessourcesType RessourcesData::*;

// Slot of each kind, by enumeration value.
constexpr std::array<Member, ResourceTypeCount> slots = {
    &RessourcesData::money, &RessourcesData::screws, &RessourcesData::wheels, &RessourcesData::bones,
    &RessourcesData::skeletons, &RessourcesData::amos, &RessourcesData::keys, &RessourcesData::gems,
    &RessourcesData::meat, &RessourcesData::crystal, &RessourcesData::claws, &RessourcesData::gears,
    &RessourcesData::xp, &RessourcesData::skipit, &RessourcesData::whiteFragment, &RessourcesData::blueFragment,
    &RessourcesData::greenFragment, &RessourcesData::purpleFragment, &RessourcesData::redFragment,
    &RessourcesData::brokenClaws, &RessourcesData::shell1, &RessourcesData::shell2, &RessourcesData::shell3,
    &RessourcesData::shell4, &RessourcesData::pearl1, &RessourcesData::pearl2, &RessourcesData::key2,
};

constexpr float largestFloat = std::numeric_limits<float>::max();

}  // namespace

std::string RessourcesType::BalanceKey() const {
    const std::string_view name = ToString(type);
    // A kind outside the enumeration uses its number, so 40 and 41 get separate keys instead of
    // sharing an empty name.
    return PrefKey("resourceAmount", name.empty() ? std::to_string(static_cast<int32_t>(type)) : std::string(name));
}

const std::string& RessourcesType::StoredKey() const {
    // Balances are read and written at every credit: the keys of the known kinds are built once, and
    // never destroyed, since static destructors may still read balances.
    static const auto* keys = [] {
        auto* k = new std::array<std::string, ResourceTypeCount>();
        for (int i = 0; i < ResourceTypeCount; ++i) {
            // A temporary record that only lends its kind to BalanceKey.
            RessourcesType slot;
            slot.type = static_cast<ResourceType>(i);
            (*k)[static_cast<size_t>(i)] = slot.BalanceKey();
        }
        return k;
    }();
    if (IsValid(type)) return (*keys)[static_cast<size_t>(type)];
    // One string serves all unknown kinds and is rewritten at each such call, so the returned
    // reference must be used before the next one.
    static auto* other = new std::string();
    *other = BalanceKey();
    return *other;
}

float RessourcesType::currentAmount() const { return Prefs().GetFloat(StoredKey(), 0.0f); }

void RessourcesType::SetCurrentAmount(float value) const { Prefs().SetFloat(StoredKey(), value); }

RessourcesType* RessourcesData::Slot(ResourceType type) {
    return IsValid(type) ? &(this->*slots[static_cast<size_t>(type)]) : nullptr;
}

const RessourcesType* RessourcesData::Slot(ResourceType type) const {
    return IsValid(type) ? &(this->*slots[static_cast<size_t>(type)]) : nullptr;
}

const RessourcesType* RessourcesData::Balance(ResourceType type) const {
    return type == ResourceType::xp ? nullptr : Slot(type);
}

void RessourcesData::AddMeat(const RessourcesType& record, float amount) {
    const float stored = record.currentAmount();
    // Compared by subtraction, so the sum is never formed when it would pass the largest float;
    // such a credit is dropped whole.
    if (stored > largestFloat - amount) return;
    record.SetCurrentAmount(stored + amount);
    // A negative amount can take the balance below zero: 3 and -5 store -2, which is then raised
    // to 0.
    const float after = record.currentAmount();
    if (after < -1000000.0f) {
        record.SetCurrentAmount(largestFloat);
    } else if (after < 0.0f) {
        record.SetCurrentAmount(0.0f);
    }
}

void RessourcesData::AddRessources(ResourceType type, float amount) {
    const RessourcesType* record = Balance(type);
    if (!record) return;
    if (type == ResourceType::meat) {
        AddMeat(*record, amount);
    } else {
        // Kinds other than meat are stored as summed, with no floor or ceiling.
        record->SetCurrentAmount(record->currentAmount() + amount);
    }
}

void RessourcesData::RemoveRessources(ResourceType type, float amount) {
    // This also turns away kinds without a balance, which is why the record below needs no null
    // test.
    if (!AreRessourcesAvailable(type, amount)) return;
    const RessourcesType* record = Balance(type);
    record->SetCurrentAmount(record->currentAmount() - amount);
}

bool RessourcesData::AreRessourcesAvailable(ResourceType type, float amount) const {
    const RessourcesType* record = Balance(type);
    // An exact match is enough. A kind without a balance is unavailable even for an amount of 0.
    return record && amount <= record->currentAmount();
}

bool RessourcesData::CheckMultipleRessourcesAvailable(const std::map<ResourceType, float>& needed) const {
    // The map holds each kind once, so testing entries one by one suffices; an empty map passes.
    for (const auto& [type, amount] : needed) {
        if (!AreRessourcesAvailable(type, amount)) return false;
    }
    return true;
}

float RessourcesData::AvailableAmount(ResourceType type) const {
    const RessourcesType* record = Balance(type);
    return record ? record->currentAmount() : 0.0f;
}

float RessourcesData::MissingRessources(ResourceType type, float amount) const {
    const RessourcesType* record = Balance(type);
    // Without a balance the whole amount is missing. Otherwise, needing 10 with 4 stored answers
    // 6, and with 12 stored answers 0.
    if (!record) return amount;
    const float missing = amount - record->currentAmount();
    return missing > 0.0f ? missing : 0.0f;
}

SpriteRef RessourcesData::GetIcon(ResourceType type) const {
    const RessourcesType* record = Slot(type);
    return record ? record->icon : SpriteRef{};
}
