#pragma once
#include <span>
#include <string>
#include <string_view>

// Every progress id the game reports to the missions, in one place: senders use these constants and
// the content check refuses a chain waiting for any other id, since it would never advance. Code that
// starts reporting a new id adds it here (and to Fixed()).
namespace MissionIds {

// Enemy kills, by species (see RatAi::MissionIds).
inline constexpr std::string_view ratbase15 = "ratbase15";
inline constexpr std::string_view ratbaserare2 = "ratbaserare2";
inline constexpr std::string_view ratbasesuperrare2 = "ratbasesuperrare2";
inline constexpr std::string_view ratattack20 = "ratattack20";
inline constexpr std::string_view ratattackimprove15 = "ratattackimprove15";
inline constexpr std::string_view ratattckrare = "ratattckrare";
inline constexpr std::string_view ratZ1base15 = "ratZ1base15";
inline constexpr std::string_view rat10melee1 = "rat10melee1";
inline constexpr std::string_view ratZ1improve15 = "ratZ1improve15";
inline constexpr std::string_view rat5melee2 = "rat5melee2";
inline constexpr std::string_view rat15melee2 = "rat15melee2";
inline constexpr std::string_view rat20melee2 = "rat20melee2";
inline constexpr std::string_view ratZ1rare5 = "ratZ1rare5";
inline constexpr std::string_view ratZ2base15 = "ratZ2base15";
inline constexpr std::string_view ratZ2improve15 = "ratZ2improve15";
inline constexpr std::string_view ratZ2rare15 = "ratZ2rare15";
inline constexpr std::string_view ratshooter15 = "ratshooter15";
inline constexpr std::string_view ratbomber15 = "ratbomber15";

// The wallet (amount = the whole amount added).
inline constexpr std::string_view collect50gems = "collect50gems";
inline constexpr std::string_view meat500 = "meat500";
inline constexpr std::string_view meat10k = "meat10k";
inline constexpr std::string_view claws5 = "claws5";
inline constexpr std::string_view claws50 = "claws50";
// A farm claim: the claimed stock.
inline constexpr std::string_view farm500 = "farm500";
inline constexpr std::string_view farm5k = "farm5k";

// Player upgrades.
inline constexpr std::string_view upgrade10 = "upgrade10";
inline constexpr std::string_view upgrade15 = "upgrade15";
inline constexpr std::string_view upgradespeed10 = "upgradespeed10";
inline constexpr std::string_view upgradegroupattack = "upgradegroupattack";
inline constexpr std::string_view upgradehealth5 = "upgradehealth5";
inline constexpr std::string_view shield10 = "shield10";

// Items equipped or taken from the shops (the first chain also catches up on owned ones).
inline constexpr std::string_view buyrobot2 = "buyrobot2";
inline constexpr std::string_view buyrobot3 = "buyrobot3";
inline constexpr std::string_view buyrobot4 = "buyrobot4";
inline constexpr std::string_view shotgun = "shotgun";
inline constexpr std::string_view riffle = "riffle";
inline constexpr std::string_view flamethrower = "flamethrower";
inline constexpr std::string_view laser = "laser";
inline constexpr std::string_view machinegun = "machinegun";
inline constexpr std::string_view minirobotattack1 = "minirobotattack1";

// The world: area openings and explosions.
inline constexpr std::string_view nextzone1 = "nextzone1";
inline constexpr std::string_view nextzone2 = "nextzone2";
inline constexpr std::string_view mines15 = "15mines";
inline constexpr std::string_view barrils20 = "20barrils";
// A night-vision boost ran to its end.
inline constexpr std::string_view booster = "booster";
// Boxes and fences the robot broke.
inline constexpr std::string_view box15 = "box15";
inline constexpr std::string_view fences50 = "50fences";

// The world portal: each repaired terminal reports all four.
inline constexpr std::string_view terminal1 = "terminal1";
inline constexpr std::string_view terminal2 = "terminal2";
inline constexpr std::string_view terminal3 = "terminal3";
inline constexpr std::string_view terminal4 = "terminal4";

// "level" + the displayed level, sent at each level-up and at every start; levels run 1..maxLevel.
inline constexpr std::string_view levelPrefix = "level";
inline constexpr int maxLevel = 13;
std::string Level(int displayedLevel);

// The fixed ids above, without the level ids.
std::span<const std::string_view> Fixed();
// Whether the game ever sends `id`.
bool IsSent(std::string_view id);

}  // namespace MissionIds
