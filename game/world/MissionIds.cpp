/*
 * Answers whether an id is one the missions can wait for, from a constant table of fixed ids plus
 * a parsed rule for the level ids. The table and the rule are separate, so Fixed() doesn't cover
 * levels while IsSent() checks both.
 */
#include "game/world/MissionIds.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace MissionIds {

namespace {
// Kept by hand beside the constants in the header: an id declared there but left out here makes
// IsSent() return false.
constexpr std::array fixed{
    ratbase15,     ratbaserare2,       ratbasesuperrare2, ratattack20,    ratattackimprove15, ratattckrare,
    ratZ1base15,   rat10melee1,        ratZ1improve15,    rat5melee2,     rat15melee2,        rat20melee2,
    ratZ1rare5,    ratZ2base15,        ratZ2improve15,    ratZ2rare15,    ratshooter15,       ratbomber15,
    collect50gems, meat500,            meat10k,           claws5,         claws50,            upgrade10,
    upgrade15,     upgradespeed10,     upgradegroupattack, upgradehealth5, shield10,          buyrobot2,
    buyrobot3,     buyrobot4,          shotgun,           riffle,         flamethrower,       laser,
    machinegun,
    minirobotattack1,   nextzone1,         nextzone2,      mines15,            barrils20,
    booster,           box15,             fences50,          farm500,           farm5k,
    terminal1,     terminal2,          terminal3,         terminal4,
};
}  // namespace

std::string Level(int displayedLevel) { return std::string(levelPrefix) + std::to_string(displayedLevel); }

std::span<const std::string_view> Fixed() { return fixed; }

bool IsSent(std::string_view id) {
    if (std::find(fixed.begin(), fixed.end(), id) != fixed.end()) return true;
    if (!id.starts_with(levelPrefix)) return false;
    const std::string_view digits = id.substr(levelPrefix.size());
    // "level07" is never sent: the number is written without leading zeros.
    if (digits.empty() || digits.front() == '0') return false;
    // The end check rejects trailing text such as "level3x", and ec catches a number too big for
    // int. With maxLevel 13, "level13" passes while "level14" and "level-3" fail the range.
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return ec == std::errc() && end == digits.data() + digits.size() && n >= 1 && n <= maxLevel;
}

}  // namespace MissionIds
