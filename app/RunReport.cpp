/*
 * Gathers the state of a run into one ordered JSON object and puts that object on disk.
 * BuildReport lays down its keys first, mostly as null, then replaces each value whose source
 * exists, reading manager singletons, run counters and stored preferences. The helpers above it
 * each build one nested array or object from the data they are handed or look up. WriteReport
 * takes the finished object and swaps it in for the target file, so the two can be called
 * separately.
 */
#include "app/RunReport.h"

#include <fstream>
#include <vector>

#include "engine/platform/PreferenceStore.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/PreferenceStore.h"
#include "game/play/CombatStats.h"
#include "game/play/MiniRobotsManager.h"
#include "game/play/PlayerStates.h"
#include "game/play/RatAi.h"
#include "game/state/DataManager.h"
#include "game/state/FarmData.h"
#include "game/state/GameData.h"
#include "game/state/MarketData.h"
#include "game/state/Prefs.h"
#include "game/state/RessourcesData.h"
#include "game/ui/AdsManager.h"
#include "game/ui/IAPManager.h"
#include "game/ui/SkillsQuestsPanel.h"
#include "game/ui/UIManager.h"
#include "game/world/MissionManager.h"
#include "game/world/BossManager.h"
#include "game/world/ArenaManager.h"
#include "game/world/ArenaStats.h"
#include "game/world/ProgressStats.h"
#include "game/world/WorldsManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/ProgressStats.h"
#include "game/world/TutorialManager.h"

namespace scrapbot {
namespace {

using Json = nlohmann::ordered_json;

// Gives zero-based positions in the list, not names: locked flags of false, true, false yield [0,
// 2]. Reordering the list therefore changes what a number in the report refers to.
template <class List>
Json UnlockedIndices(const List& list) {
    // A default Json is null, so starting from an array makes a fully locked list come out as [].
    Json out = Json::array();
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].locked) out.push_back(i);
    return out;
}

// Each farm by its name: farm level, the two upgrade levels and the stored stock.
Json FarmLevels(const DataManager& data) {
    Json out = Json::object();
    std::vector<const FarmData*> farms{data.farmDataCurrent.Get()};
    // Null entries may enter the vector here; the loop below drops them before reading a field.
    for (const auto& other : data.otherFarmDataCurrent) farms.push_back(other.Get());
    for (const FarmData* farm : farms) {
        if (!farm) continue;
        // FarmName serves twice, as the report key and as the preference key of the stock. Two
        // farms sharing a name would leave only the later one in the report.
        out[farm->FarmName] = {{"level", farm->farmLevelData.currentlvl},
                               {"income", farm->farmUpgradeData.income.currentlvl},
                               {"capacity", farm->farmUpgradeData.capacity.currentlvl},
                               {"stock", engine::PreferenceStore::Instance().GetFloat(farm->FarmName, 0)}};
    }
    return out;
}

// Data appears in no parameter, so callers must name it; it supplies the static level readers.
// Boosts can be any range of pointers, and each pointer must be non-null because it is
// dereferenced unchecked.
template <class Data, class Boosts>
Json Market(const Boosts& boosts) {
    Json levels = Json::object();
    for (const auto* boost : boosts) levels[boost->Title] = boost->CurrentLevel();
    return {{"level", Data::Levels::MarketLevel()}, {"subLevel", Data::Levels::SubLevel()}, {"boosts", std::move(levels)}};
}

// Both markets: market level, sub-levels bought so far and each boost's level by its title.
Json MarketLevels(const DataManager& data) {
    // A market whose data is unset is left out altogether, so a reader has to test for the key,
    // not for null.
    Json out = Json::object();
    if (const BMData* bm = data.bmDataCurrent.Get()) out["blackMarket"] = Market<BMData>(bm->bmUpgradeData.All());
    if (const MRData* mr = data.mrDataCurrent.Get()) out["miniRobotMarket"] = Market<MRData>(mr->mrUpgradeData.All());
    return out;
}

// Expects each type once: a repeated type is overwritten, not summed, so counts 2 and then 3 for
// one type report 3. An empty list gives {}.
Json Grants(const std::vector<std::pair<IAPManager::IAP_Type, int>>& grants) {
    Json out = Json::object();
    for (const auto& [type, n] : grants) out[std::string(IAPManager::ToString(type))] = n;
    return out;
}

// Each running ad power-up by its placement name, with the seconds its countdown has left.
Json ActivePowerUps() {
    Json out = Json::object();
    const AdsManager* ads = AdsManager::Instance();
    // One countdown serves all kinds, so power-ups running together show the same seconds. Without
    // a manager or an active power-up it is 0.
    const float left = ads && ads->powerUpActive ? ads->timer : 0.0f;
    const std::pair<AdsManager::AdsType, float> kinds[] = {{AdsManager::AdsType::powerUpDamage, AdsManager::powerUpDamage},
                                                           {AdsManager::AdsType::powerUpRessources, AdsManager::powerUpRessources},
                                                           {AdsManager::AdsType::powerUpXP, AdsManager::powerUpXp}};
    // A multiplier of 1 changes nothing and counts as not running. With damage at 2, the others at
    // 1 and 12.5 on an active timer, the result holds the damage entry alone, with 12.5.
    for (const auto& [type, multiplier] : kinds)
        if (multiplier != 1) out[std::string(AdsManager::ToString(type))] = left;
    return out;
}

}  // namespace

Json BuildReport(engine::Runtime* rt, int exitCode) {
    Json r;
    r["exitCode"] = exitCode;
    // Without a runtime, frames and gameTime are 0, unlike the game's fields, which are null.
    r["frames"] = rt ? rt->time().frameCount : 0;
    r["gameTime"] = rt ? static_cast<float>(rt->time().time) : 0.0f;  // as the game reads it
    // ordered_json keeps insertion order and a later assignment replaces the value in place, so
    // this block fixes the order of the keys. miniRobots, for example, stays before farmLevels
    // although it is filled after it. A new field needs its line here to be present without a
    // runtime.
    r["scene"] = nullptr;
    r["menuOpen"] = nullptr;
    r["balances"] = nullptr;
    r["level"] = nullptr;
    r["xp"] = nullptr;
    r["areasUnlocked"] = nullptr;
    r["subAreasUnlocked"] = nullptr;
    r["robot"] = {{"position", nullptr}, {"health", nullptr}, {"shield", nullptr}, {"deaths", nullptr}};
    r["kills"] = nullptr;
    r["shotsFired"] = nullptr;
    r["damageDealt"] = nullptr;
    r["pickupsCollected"] = nullptr;
    r["moneyBanked"] = nullptr;
    r["payPointsCompleted"] = nullptr;
    r["upgradeLevels"] = nullptr;
    r["miniRobots"] = nullptr;
    r["equipped"] = {{"weapon", nullptr}, {"robot", nullptr}};
    r["farmLevels"] = nullptr;
    r["marketLevels"] = nullptr;
    r["questsClaimed"] = nullptr;
    r["skillPoints"] = nullptr;
    r["missionsClaimed"] = nullptr;
    r["world"] = nullptr;
    r["bossFightsWon"] = nullptr;
    r["arenaRuns"] = nullptr;
    r["wavesWon"] = nullptr;
    r["arenaTickets"] = nullptr;
    r["ratsChestClaims"] = nullptr;
    r["tutoStep"] = nullptr;
    r["narrativeStep"] = nullptr;
    r["adsShown"] = nullptr;
    r["purchasesGranted"] = nullptr;
    r["totalPurchasesGranted"] = nullptr;
    r["activePowerUps"] = nullptr;
    // A world exists only once the save is open, so the stored values below are the save's.
    if (!rt) return r;
    r["scene"] = rt->scenes().activeSceneName();
    // menuOpen stays null both without a hub and when the hub gives an empty menu name.
    if (const UIManager* hub = UIManager::Instance())
        if (std::string menu = hub->OpenMenuName(); !menu.empty()) r["menuOpen"] = std::move(menu);
    Json balances = Json::object();
    // The cast relies on the resource types being numbered from 0 to ResourceTypeCount - 1 without
    // gaps.
    for (int i = 0; i < ResourceTypeCount; ++i) {
        RessourcesType kind;
        kind.type = static_cast<ResourceType>(i);
        if (kind.type == ResourceType::xp) continue;  // experience is reported as `xp`, not a balance
        balances[std::string(ToString(kind.type))] = kind.currentAmount();
    }
    r["balances"] = std::move(balances);
    // Level and experience are read through a fresh GameData, so they are filled even when there
    // is no DataManager.
    const GameData stored;
    r["level"] = stored.CurrentLevel();
    r["xp"] = stored.CurrentXPAmount();
    // Null here means that the game data was absent, while [] means that it was read and nothing
    // was unlocked.
    if (const DataManager* data = DataManager::Instance(); data && data->gameDataCurrent) {
        r["areasUnlocked"] = UnlockedIndices(data->gameDataCurrent->areas);
        r["subAreasUnlocked"] = UnlockedIndices(data->gameDataCurrent->subareas);
    }
    if (const engine::GameObject* player = rt->FindWithTag("Player")) {
        const engine::Vector3 p = player->transform()->position();
        r["robot"]["position"] = {p.x, p.y, p.z};
    }
    const CombatStats& combat = CombatStats::Current();
    Json kills = Json::object();
    // Species without a kill are left out, so a run without kills reports {}.
    for (int i = 0; i < CombatStats::speciesCount; ++i)
        if (const int n = combat.kills(static_cast<eRat>(i)); n > 0) kills[std::string(ToString(static_cast<eRat>(i)))] = n;
    r["kills"] = std::move(kills);
    r["shotsFired"] = combat.shotsFired();
    r["damageDealt"] = combat.damageDealt();
    const ProgressStats& progress = ProgressStats::Current();
    r["pickupsCollected"] = progress.pickupsCollected();
    r["moneyBanked"] = progress.moneyBanked();
    r["payPointsCompleted"] = progress.payPointsCompleted();
    if (const DataManager* data = DataManager::Instance(); data && data->playerDataCurrent) {
        Json levels = Json::object();
        // Keyed by title, so upgrades must have distinct titles to all appear.
        data->playerDataCurrent->playerData.ForEach([&](const UpgradeProperty& p) { levels[p.Title] = p.CurrentLevel(); });
        r["upgradeLevels"] = std::move(levels);
    }
    if (const DataManager* data = DataManager::Instance(); data && data->gameDataCurrent) {
        // Weapon and robot are checked apart, so either can be null while the other has a name.
        if (const Weapon* w = data->gameDataCurrent->currentWeapon.Get()) r["equipped"]["weapon"] = w->weaponData.weaponName;
        if (const Robot* b = data->gameDataCurrent->currentRobot.Get()) r["equipped"]["robot"] = b->robotData.robotName;
    }
    if (const DataManager* data = DataManager::Instance()) {
        r["farmLevels"] = FarmLevels(*data);
        r["marketLevels"] = MarketLevels(*data);
    }
    const MiniRobotsManager* minis = MiniRobotsManager::Instance();
    // A missing manager counts as 0 here, as it does for missionsClaimed and bossFightsWon below,
    // so 0 does not prove that the manager existed.
    r["miniRobots"] = minis ? minis->FollowingCount() : 0;
    r["questsClaimed"] = SkillsQuestsPanel::ClaimedThisRun();
    r["skillPoints"] = {{"level", Prefs().GetInt(QuestManager::skillsLevelKey, 0)},
                        {"points", Prefs().GetInt(SkillsQuestsPanel::pointsKey, 0)}};
    const MissionManager* missions = MissionManager::Instance();
    r["missionsClaimed"] = missions ? missions->missionsClaimed() : 0;
    if (const WorldsManager* worlds = WorldsManager::Instance()) r["world"] = WorldTypeName(worlds->currentWorld);
    const BossManager* bosses = BossManager::Instance();
    r["bossFightsWon"] = bosses ? bosses->fightsWon() : 0;
    const ArenaStats& arena = ArenaStats::Current();
    r["arenaRuns"] = arena.arenaRuns();
    r["wavesWon"] = arena.wavesWon();
    // The fallback is the default ticket count, so a store without this key reports that count and
    // not 0.
    r["arenaTickets"] = engine::PreferenceStore::Instance().GetInt("arenaTickets", ArenaManager::defaultTickets);
    r["ratsChestClaims"] = arena.ratsChestClaims();
    r["tutoStep"] = Prefs().GetInt(TutorialManager::stepKey, 0);
    r["narrativeStep"] = Prefs().GetInt(NarrativeManager::stepKey, 0);
    r["adsShown"] = AdsManager::adsShown;
    // The empty vector is spelled out because both branches of the conditional need a common type;
    // it turns a missing manager into {}.
    r["purchasesGranted"] = Grants(IAPManager::Instance() ? IAPManager::Instance()->RunGrants()
                                                          : std::vector<std::pair<IAPManager::IAP_Type, int>>{});
    // The saved totals come from a static call, so they are reported even without a manager
    // instance.
    r["totalPurchasesGranted"] = Grants(IAPManager::SavedGrants());
    r["activePowerUps"] = ActivePowerUps();
    // Vitals come from PlayerStates and the position from the tagged object, so one can be filled
    // while the other stays null.
    if (const PlayerStates* vitals = PlayerStates::Instance()) {
        r["robot"]["health"] = vitals->currentHealth;
        r["robot"]["shield"] = vitals->currentShield;
        r["robot"]["deaths"] = vitals->deaths();
    }
    return r;
}

// Creates no folders: if the parent is missing, the open fails and the result is false. The error
// text is left untouched on success.
bool WriteReport(const std::filesystem::path& file, const Json& report, std::string& error) {
    // Written beside and renamed, so a reader never sees half a report.
    std::filesystem::path part = file;
    // Appends to the name itself, so run.json becomes run.json.part in the same folder, which
    // keeps the rename within one directory.
    part += ".part";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(part, std::ios::trunc);
        // nlohmann writes NaN and infinities as null.
        if (out) out << report.dump(2) << "\n";
        // Pushes buffered bytes out now, so a failure such as a full disk shows in the check
        // below, which also catches a failed open.
        out.flush();
        if (!out) {
            error = "cannot write the report " + file.string();
            return false;
        }
    }
    std::error_code ec;
    // Replaces an existing report; the error_code overload reports failure without throwing.
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        error = "cannot write the report " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace scrapbot
