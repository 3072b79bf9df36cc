#pragma once
#include <DetourNavMesh.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/servers/navigation/NavMeshTypes.h"
#include "engine/servers/navigation/NavSearchCache.h"

class dtCrowd;
class dtProximityGrid;
class dtNavMeshQuery;
class dtQueryFilter;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

// Agents steered together over the surface. Agents outlive the surface: when it is rebuilt they are
// placed again where they stood and keep their destination. The crowd is made at the first agent and
// doubles as agents come (up to maxAgents), so a scene pays only for the agents it has.
class NavCrowd {
public:
    explicit NavCrowd(int maxAgents = 1024, float maxAgentRadius = 2.0f);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Switches to a new surface (nullptr: none). extents: half box used to map points onto it.
    void Attach(dtNavMesh* navMesh, const Vector3& extents);
    // Searches shared with the surface's path queries (dropped with them when tiles change): chasers of
    // one target all map it onto the surface, so the first one's answer serves the rest.
    void ShareSearches(NavSearchCache* cache) { searches = cache; }
    void Configure(int maxAgents, float maxAgentRadius);

    NavAgentId AddAgent(const Vector3& position, const NavAgentParams& params);
    void RemoveAgent(NavAgentId id);
    bool IsValid(NavAgentId id) const;
    int AgentCount() const { return liveAgents; }
    // Agent slots of the crowd as made now; 0 until an agent stands on a surface.
    int Capacity() const;

    void SetParams(NavAgentId id, const NavAgentParams& params);
    const NavAgentParams* Params(NavAgentId id) const;

    // False when the agent is not on the surface or the point cannot be mapped onto it.
    bool SetDestination(NavAgentId id, const Vector3& target);
    void ResetPath(NavAgentId id);
    void SetStopped(NavAgentId id, bool stopped);
    bool IsStopped(NavAgentId id) const;
    // Teleports onto the surface and drops the path; false when the point is not near the surface.
    bool Warp(NavAgentId id, const Vector3& position);
    // Follows a position set by something else (a pushed body): small moves slide along the
    // surface and keep the path, large ones re-place the agent and ask for its path again.
    void SyncPosition(NavAgentId id, const Vector3& position);

    Vector3 Position(NavAgentId id) const;
    Vector3 Velocity(NavAgentId id) const;
    // Position and velocity in one look-up; false (both left as they are) off the surface.
    bool Motion(NavAgentId id, Vector3* position, Vector3* velocity) const;
    Vector3 Destination(NavAgentId id) const;
    bool HasPath(NavAgentId id) const;
    bool PathPending(NavAgentId id) const;
    bool IsPathPartial(NavAgentId id) const;
    bool IsOnNavMesh(NavAgentId id) const;
    // Along the path corners when the end is in sight of the corridor, else the best lower bound.
    float RemainingDistance(NavAgentId id) const;

    void Update(float dt);

private:
    struct Agent;
    template <class Self>
    static auto* FindIn(Self& self, NavAgentId id);
    Agent* Find(NavAgentId id);
    const Agent* Find(NavAgentId id) const;
    const dtCrowdAgent* CrowdAgent(const Agent& agent) const;
    dtCrowdAgent* CrowdAgent(Agent& agent);
    void Place(Agent& agent);
    void Unplace(Agent& agent);
    bool RequestTarget(Agent& agent);
    bool NearestPoly(const Vector3& point, int areaMask, dtPolyRef* ref, float* nearest);
    void ApplyParams(Agent& agent, float speedLimit);
    // Speed limit (braking to the stopping distance) and the steps of the coming update worth running.
    void PrepareUpdate(Agent& agent);
    void ReadBack(Agent& agent);
    float CornerDistance(const dtCrowdAgent& ca, bool* reachesEnd) const;
    unsigned char FilterFor(int areaMask);
    // The crowd's filter of the agent's area mask (making one costs more than most moves it serves).
    const dtQueryFilter& FilterOf(const Agent& agent, const dtCrowdAgent& ca, std::optional<dtQueryFilter>& scratch) const;
    bool MakeCrowd(int capacity);
    int AddToCrowd(dtPolyRef ref, const float* position, const dtCrowdAgentParams& params);
    void RemoveFromCrowd(int index);
    void Grow();
    // Leaves the stopped agents at rest that nothing would move out of the coming update.
    void Park();

    int maxAgents;
    float maxAgentRadius;
    dtNavMesh* mesh = nullptr;
    Vector3 extents{2, 4, 2};
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query;
    std::unique_ptr<dtProximityGrid, void (*)(dtProximityGrid*)> nearby;  // placed agents, for Park
    std::vector<int> parked;                     // crowd slots switched off for one update
    NavSearchCache* searches = nullptr;
    std::vector<std::unique_ptr<Agent>> agents;  // slot = id low bits
    std::vector<uint32_t> freeSlots;             // of agents, reused last-freed first
    std::vector<int> freeCrowdSlots;             // of the crowd as made now
    std::vector<int> filterMasks;                // the crowd's query filters, by area mask
    int liveAgents = 0;
    int placedAgents = 0;
};

}  // namespace engine
