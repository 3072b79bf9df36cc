/*
 * Fills a world with enemies group by group and keeps each group at its set size. A spawn places a
 * template at the next point, writes the group's overrides on it and listens for its death; the
 * death drops the record and, with respawn on, starts a timed wait that ends in another spawn. An
 * enemy's entry in ratsAlive and its group in aliveGroups share one index, so both lists must
 * change together. Running waits count as members when the spawner is switched on again.
 */
#include "game/play/RatSpawner.h"
#include "game/play/NightModeManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "game/play/RatAi.h"
#include "game/play/TimeWaiter.h"
#include "game/world/Area.h"
#include "game/world/BossPortalTrigger.h"
#include "game/world/PortalActivator.h"

void RatSpawner::Start() {
    // With the flag off nothing appears until CalculateAndSpawn is called from elsewhere.
    if (spawnOnStart) CalculateAndSpawn(true);
}

void RatSpawner::OnEnable() {
    // Switching the spawner off (its world left behind) stopped its replacements' waits: those still
    // missing wait afresh, or the population would shrink with every trip away.
    if (!hasSpawned || !respawn) return;
    // Ended waits go first, since a leftover entry would count below as an enemy still to come.
    std::erase_if(respawnWaits, [](const auto& wait) { return !wait.second.IsRunning(); });
    for (size_t place = 0; place < rats.size(); ++place) {
        const auto ofGroup = [place](int group) { return group == static_cast<int>(place); };
        // Living and awaited enemies both count towards the amount: with 5 wanted, 3 alive and 1
        // wait running, present is 4 and one new wait starts.
        long present = std::count_if(aliveGroups.begin(), aliveGroups.end(), ofGroup);
        for (const auto& wait : respawnWaits) present += ofGroup(wait.first);
        for (; present < rats[place].amount; ++present) SpawnAfterRespawnTime(static_cast<int>(place));
    }
}

void RatSpawner::SpawnAfterRespawnTime(int place) {
    // Pruning on each call keeps ended waits from piling up, one per death, over a long stay.
    std::erase_if(respawnWaits, [](const auto& wait) { return !wait.second.IsRunning(); });
    respawnWaits.emplace_back(place, StartCoroutine(DelayedSpawn(place)));
}

void RatSpawner::CalculateAndSpawn(bool firstSpawn) {
    // Either kind of call uses up the single spawn, so a later call does nothing, whatever its
    // argument.
    if (hasSpawned) return;
    hasSpawned = true;
    for (size_t place = 0; place < rats.size(); ++place)
        for (int i = 0; i < rats[place].amount; ++i) {
            if (firstSpawn)
                SpawnOne(static_cast<int>(place));
            else
                SpawnAfterRespawnTime(static_cast<int>(place));
        }
}

// The sign is tested before the cast, because a negative int would turn into a huge size_t.
bool RatSpawner::ValidGroup(int place) const { return place >= 0 && static_cast<size_t>(place) < rats.size(); }

RatAi* RatSpawner::SpawnOne(int place) {
    if (!ValidGroup(place)) {
        engine::Log::Error("RatSpawner '" + name() + "': no group " + std::to_string(place) + "; nothing spawned");
        return nullptr;
    }
    // Without the guard the round robin below would divide by zero.
    if (spawnPositions.empty()) {
        engine::Log::Error("RatSpawner '" + name() + "': no spawn points; nothing spawned");
        return nullptr;
    }
    // The index is a public, reflected field, so it may not fit the present number of points; the
    // round then restarts at the first.
    if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= spawnPositions.size()) currentIndex = 0;
    const engine::Transform* point = spawnPositions[static_cast<size_t>(currentIndex)].Get();
    // Moves on before the point is checked, so a vanished point costs one spawn and does not block
    // the next. Three points are used as 0, 1, 2, 0.
    currentIndex = (currentIndex + 1) % static_cast<int>(spawnPositions.size());
    if (!point) {
        engine::Log::Error("RatSpawner '" + name() + "': a spawn point is gone; nothing spawned");
        return nullptr;
    }

    const RatType& group = rats[static_cast<size_t>(place)];
    engine::GameObject* go = engine::Instantiate(group.ratPrefab, point->position(), engine::Math::Identity());
    if (!go) return nullptr;
    RatAi* rat = go->GetComponent<RatAi>();
    if (!rat) {
        engine::Log::Error("RatSpawner '" + name() + "': template \"" + group.ratPrefab + "\" has no RatAi");
        // Without a RatAi there is no death to listen for, so the object is removed instead of
        // staying in the world uncounted.
        engine::Destroy(go);
        return nullptr;
    }
    rat->OnRatDeath.Subscribe(this, &RatSpawner::OnRatDied);
    // Both lists grow only after every check has passed, which keeps their indices matched.
    ratsAlive.emplace_back(go);
    aliveGroups.push_back(place);
    if (PortalActivator* terminal = GetComponent<PortalActivator>()) terminal->ObjectToFocus = go;
    const Area* area = GetComponent<Area>();
    // The overrides go on this instance, so the template keeps its own values for later spawns.
    ApplyData(*rat, group, area ? std::optional<int>(area->AreaNumber) : std::nullopt);
    if (NightModeManager* night = NightModeManager::Instance()) night->AddRatToList(rat->ratMesh.Get());
    return rat;
}

engine::Routine RatSpawner::DelayedSpawn(int place) {
    // The group travels as an index, and SpawnOne checks it again after the wait.
    co_await engine::WaitForSeconds(RespawnTime(place));
    SpawnOne(place);
}

float RatSpawner::RespawnTime(int place) const {
    if (!ValidGroup(place)) return defaultRespawnTime;
    const engine::PrefabLibrary* library = engine::PrefabLibrary::Main();
    const std::string& id = rats[static_cast<size_t>(place)].ratPrefab;
    // The time comes from the template, not from a living enemy, so it can be read when none of
    // the group is left.
    const engine::GameObject* model = library ? library->TemplateOf(id, engine::AssetDatabase::Main()) : nullptr;
    const RatAi* rat = model ? model->GetComponent<RatAi>() : nullptr;
    return rat ? rat->respawnTime : defaultRespawnTime;
}

void RatSpawner::OnRatDied(RatAi* rat) {
    engine::Log::Info("RatDie");
    if (!rat) return;
    // The group the enemy came from, and only that one, reacts: a species listed in two groups
    // would otherwise be replaced twice per death and the population would grow without bound.
    const engine::GameObject* dead = rat->gameObject();
    // Matching is by object. An enemy no longer listed, such as one dropped by ClearRatsAlive,
    // falls through and triggers no replacement, portal or gate.
    for (size_t i = 0; i < ratsAlive.size(); ++i) {
        if (ratsAlive[i].Get() != dead) continue;
        // Read before the erasures, which shift later groups into this index.
        const int place = aliveGroups[i];
        ratsAlive.erase(ratsAlive.begin() + static_cast<std::ptrdiff_t>(i));
        aliveGroups.erase(aliveGroups.begin() + static_cast<std::ptrdiff_t>(i));
        engine::Log::Info("RatDie1");
        if (respawn) SpawnAfterRespawnTime(place);
        if (BossPortalTrigger* portal = bossPortal.Get()) portal->KillTheBoss();
        if (TimeWaiter* gate = GetComponent<TimeWaiter>()) gate->AddCondition();
        return;
    }
}

void RatSpawner::ClearRatsAlive() {
    // Copied first: a removal may reach back into this spawner.
    const std::vector<engine::Handle<engine::GameObject>> alive = std::move(ratsAlive);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Both lists are
    // empty before the first removal, and waits already running are left to finish.
    ratsAlive.clear();
    aliveGroups.clear();
    for (const auto& go : alive)
        if (go)
            if (RatAi* rat = go->GetComponent<RatAi>()) rat->RemoveRatWithoutReward();
}

float RatSpawner::OceanHealth(int meatGiven, std::optional<int> areaNumber) {
    // The exponent falls by 0.1 per area. With meatGiven 10, area 8 gives exponent 1 and health
    // 25, while area 18 gives exponent 0 and health 10.
    const float a = areaNumber ? 1.0f + (static_cast<float>(*areaNumber) - 8.0f) / -10.0f : 1.0f;
    return static_cast<float>(meatGiven) * std::pow(2.5f, a);
}

void RatSpawner::ApplyData(RatAi& rat, const RatType& group, std::optional<int> areaNumber) {
    if (group.meatGiven != 0)
        for (Currency& line : rat.givenResources) {
            if (line.category == ResourceType::meat) line.amount = group.meatGiven;
            if (line.category == ResourceType::claws) line.amount = group.clawsGiven;
        }
    if (group.xpGiven != 0) rat.xpGiven = group.xpGiven;
    // Ocean creatures take their health from the formula even when the group sets its own.
    if (rat.creatureType == eCreature::Ocean)
        rat.maxHealth = OceanHealth(group.meatGiven, areaNumber);
    else if (group.health != 0)
        rat.maxHealth = group.health;
    // Speed belongs to the navigation agent, so the override has no effect on an enemy without
    // one.
    if (group.speed != 0)
        if (auto* agent = rat.GetComponent<engine::NavMeshAgent>()) agent->SetSpeed(group.speed);
    if (group.range != 0) rat.walkPointRange = group.range;
}
