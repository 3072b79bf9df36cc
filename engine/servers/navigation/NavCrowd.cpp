/*
 * Steers agents across a Detour navigation mesh. Each agent has a record of its own that outlives
 * the Detour crowd; Place ties the record to a crowd slot and Unplace unties it, saving the
 * position. Attach supplies the mesh and places the existing agents again; without a mesh they
 * remain plain records. Update then turns each record's settings into speed limits and flags,
 * leaves resting agents out and runs the crowd. Queries read the crowd slot if there is one and
 * fall back on the record where they can.
 */
#include "engine/servers/navigation/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/servers/navigation/NavQueryFilter.h"

namespace engine {

namespace {

// An id holds the slot number, counted from 1, in its low 20 bits and the generation in the 12
// above. Generation 3 in slot 5 is 3 * 1048576 + 5 = 3145733.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
// A new destination this close to the current one slides the path end instead of a new search,
// so agents chasing a moving target keep their long paths.
constexpr float kRetargetDistance = 1.5f;
// Targets closer together than this count as one. It is applied to the requested points as well as
// to the points snapped to the mesh.
constexpr float kSameTarget = 1e-3f;
constexpr int kQueryNodes = 2048;
constexpr int kFirstCrowdSize = 16;
// Plain levels are 0 to 3 and crowded ones 4 to 7, so adding this constant switches a level to its
// cheaper twin.
constexpr int kCrowdedLevels = 4;  // avoidance levels for agents in a crowd follow the four plain ones

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vector3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// In these states the answer is still to come from the crowd's own path queue, so replacing the
// crowd loses the search. Grow relies on this to know which requests to repeat.
bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Held still this update: no speed, no motion, no search to wait for.
bool AtRest(const dtCrowdAgent& ag) {
    // The last limit is a squared speed: anything slower than 0.0001 counts as still.
    return ag.params.maxSpeed == 0 && ag.state == DT_CROWDAGENT_STATE_WALKING && !Pending(ag.targetState) &&
           dtVlenSqr(ag.vel) < 1e-8f;
}

}  // namespace

// Holds what must survive a change of mesh or crowd. While index is 0 or more the crowd has the
// current position and the one here may be stale; Unplace brings it up to date. The destination is
// the point as requested, before snapping, so that it can be searched for again on another mesh.
struct NavCrowd::Agent {
    bool used = false;
    uint32_t generation = 0;
    NavAgentParams params;
    int index = -1;  // crowd slot; -1 while not on a surface
    Vector3 position{0, 0, 0};
    bool hasDestination = false;
    Vector3 destination{0, 0, 0};
    bool stopped = false;
};

NavCrowd::NavCrowd(int maxAgentsIn, float maxAgentRadiusIn)
    : maxAgents(std::max(1, maxAgentsIn)),
      maxAgentRadius(std::max(0.1f, maxAgentRadiusIn)),
      crowd(nullptr, dtFreeCrowd),
      query(nullptr, dtFreeNavMeshQuery),
      nearby(nullptr, dtFreeProximityGrid) {}

// Defined here because destroying the agent records needs the complete Agent type.
NavCrowd::~NavCrowd() = default;

// Does not rebuild an existing crowd. Its size follows a new limit when it next grows or is
// attached again.
void NavCrowd::Configure(int maxAgentsIn, float maxAgentRadiusIn) {
    maxAgents = std::max(1, maxAgentsIn);
    maxAgentRadius = std::max(0.1f, maxAgentRadiusIn);
}

// Also detaches when given null: the agents keep their positions and destinations but have no
// surface. The crowd and the query go on pointing at the mesh, so it must stay alive while
// attached.
void NavCrowd::Attach(dtNavMesh* navMesh, const Vector3& queryExtents) {
    for (auto& a : agents) {
        // Must come before the crowd is reset, because Unplace copies the current position out of
        // it.
        if (a->used) Unplace(*a);
    }
    crowd.reset();
    query.reset();
    mesh = navMesh;
    extents = queryExtents;
    if (!mesh) return;
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
        Log::Error("NavCrowd: could not set up the crowd");
        query.reset();
        mesh = nullptr;
        return;
    }
    // Entry 0 allows all areas and serves as the fallback in FilterFor. Masks collected for the
    // previous crowd are dropped with it.
    filterMasks.assign(1, NavMeshAreas::AllAreas);
    if (liveAgents > 0) {
        // Choosing the size up front avoids repeated growth while placing: 40 live agents go 16,
        // 32, 64, then the limit applies. With no live agents, the first Place creates the crowd.
        int size = kFirstCrowdSize;
        while (size < liveAgents) size *= 2;
        MakeCrowd(std::min(maxAgents, size));
    }
    for (auto& a : agents) {
        if (!a->used) continue;
        Place(*a);
        // The new crowd knows nothing of earlier targets, so each agent that found a surface asks
        // for its path again.
        if (a->hasDestination && a->index >= 0) RequestTarget(*a);
    }
}

int NavCrowd::Capacity() const { return crowd ? crowd->getAgentCount() : 0; }

// Builds an empty crowd together with the free list and grid sized for it. On failure crowd is
// null, so a caller that wants to keep the old one has to move it out first, as Grow does.
bool NavCrowd::MakeCrowd(int capacity) {
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, maxAgentRadius, mesh)) {
        Log::Error("NavCrowd: could not set up the crowd");
        crowd.reset();
        return false;
    }
    // Avoidance sampling per quality level, cheapest first.
    static constexpr unsigned char kDivs[4] = {5, 5, 7, 7};
    static constexpr unsigned char kRings[4] = {2, 2, 2, 3};
    static constexpr unsigned char kDepth[4] = {1, 2, 3, 3};
    for (int q = 0; q < 4; ++q) {
        dtObstacleAvoidanceParams p;
        // Slot 0 supplies the defaults for the fields not set below. It is overwritten in the
        // first pass, which does not matter because the four changed fields are assigned again in
        // each pass.
        std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof(p));
        p.velBias = 0.5f;
        p.adaptiveDivs = kDivs[q];
        p.adaptiveRings = kRings[q];
        p.adaptiveDepth = kDepth[q];
        crowd->setObstacleAvoidanceParams(q, &p);
        // The same level inside a crowd: one refinement less.
        p.adaptiveDepth = static_cast<unsigned char>(std::max(1, kDepth[q] - 1));
        // Depths 1, 2, 3, 3 become 1, 1, 2, 2; the cheapest level has nothing left to give up.
        crowd->setObstacleAvoidanceParams(q + kCrowdedLevels, &p);
    }
    // Filters go back to the same indices, so the queryFilterType that Grow copies with an agent's
    // parameters still means the same mask.
    for (size_t i = 0; i < filterMasks.size(); ++i) {
        *crowd->getEditableFilter(static_cast<int>(i)) = MakeQueryFilter(filterMasks[i]);
    }
    nearby.reset(dtAllocProximityGrid());
    // A cell is three maximum radii wide and an agent's box at most two, so one agent touches no
    // more than four cells. That is where the pool size of capacity * 4 comes from.
    if (!nearby || !nearby->init(capacity * 4, maxAgentRadius * 3)) nearby.reset();  // then nobody parks
    parked.reserve(static_cast<size_t>(capacity));
    freeCrowdSlots.resize(static_cast<size_t>(capacity));
    // Filled in descending order because slots are taken from the back: slot 0 goes out first.
    // Grow therefore hands the agents of a full crowd the same indices they had.
    for (int i = 0; i < capacity; ++i) freeCrowdSlots[static_cast<size_t>(i)] = capacity - 1 - i;
    return true;
}

// What dtCrowd::addAgent does, in a slot taken from our free list: its own search for a free slot
// walks the crowd from the first agent on, which made activation cost grow with the crowd.
int NavCrowd::AddToCrowd(dtPolyRef ref, const float* position, const dtCrowdAgentParams& params) {
    // Callers must check for -1, which means that no slot is free.
    if (freeCrowdSlots.empty()) return -1;
    const int index = freeCrowdSlots.back();
    freeCrowdSlots.pop_back();
    crowd->updateAgentParameters(index, &params);
    dtCrowdAgent& ag = *crowd->getEditableAgent(index);
    // The slot may have belonged to another agent, so its corridor, boundary, velocities and
    // target state are all set afresh.
    ag.corridor.reset(ref, position);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVcopy(ag.npos, position);
    ag.desiredSpeed = 0;
    ag.state = DT_CROWDAGENT_STATE_WALKING;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.active = true;
    return index;
}

// The slot goes to the back of the list and is the next one to be reused.
void NavCrowd::RemoveFromCrowd(int index) {
    crowd->removeAgent(index);
    freeCrowdSlots.push_back(index);
}

// A full crowd moves to one twice its size; each agent keeps its place, motion, path and request.
void NavCrowd::Grow() {
    std::vector<Agent*> bySlot(static_cast<size_t>(crowd->getAgentCount()), nullptr);
    for (auto& a : agents) {
        if (a->used && a->index >= 0) bySlot[static_cast<size_t>(a->index)] = a.get();
    }
    auto old = std::move(crowd);
    // MakeCrowd gives up before it touches the free list or the grid, so putting the old crowd
    // back is enough to restore a matching set.
    if (!MakeCrowd(std::min(maxAgents, static_cast<int>(bySlot.size()) * 2))) {
        crowd = std::move(old);  // keep going at the old size
        return;
    }
    for (Agent* a : bySlot) {
        if (!a) continue;
        const dtCrowdAgent& from = *old->getAgent(a->index);
        // Starts from a clean slot; the assignments that follow then carry over the agent's motion
        // and path.
        a->index = AddToCrowd(from.corridor.getFirstPoly(), from.npos, from.params);
        dtCrowdAgent& to = *crowd->getEditableAgent(a->index);
        to.state = from.state;
        to.partial = from.partial;
        to.topologyOptTime = from.topologyOptTime;
        to.desiredSpeed = from.desiredSpeed;
        dtVcopy(to.npos, from.npos);
        dtVcopy(to.dvel, from.dvel);
        dtVcopy(to.nvel, from.nvel);
        dtVcopy(to.vel, from.vel);
        // setCorridor replaces the target and the polygons but not the corridor's position, so
        // that is set first.
        to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
        if (from.corridor.getPathCount() > 0) {
            to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
        }
        // CornerDistance reads these corners before the new crowd has computed its own. Without
        // them braking and the remaining distance would be wrong until the next update.
        to.ncorners = from.ncorners;
        std::memcpy(to.cornerVerts, from.cornerVerts, sizeof(to.cornerVerts));
        std::memcpy(to.cornerFlags, from.cornerFlags, sizeof(to.cornerFlags));
        std::memcpy(to.cornerPolys, from.cornerPolys, sizeof(to.cornerPolys));
        if (Pending(from.targetState)) {
            // The search belonged to the old crowd's queue: ask again.
            crowd->requestMoveTarget(a->index, from.targetRef, from.targetPos);
        } else {
            to.targetState = from.targetState;
            to.targetRef = from.targetRef;
            dtVcopy(to.targetPos, from.targetPos);
            to.targetReplanTime = from.targetReplanTime;
        }
    }
}

// Shared by the const and the plain Find. Slot 0 is not handed out, so an id of 0 finds nothing.
// An id whose slot has been reused fails on the generation, and one whose agent was removed fails
// on used.
template <class Self>
auto* NavCrowd::FindIn(Self& self, NavAgentId id) {
    const uint32_t slot = id.value & kSlotMask;
    using Result = decltype(self.agents[0].get());
    if (slot == 0 || slot > self.agents.size()) return Result{nullptr};
    auto* a = self.agents[slot - 1].get();
    return a->used && a->generation == (id.value >> kSlotBits) ? a : Result{nullptr};
}

NavCrowd::Agent* NavCrowd::Find(NavAgentId id) { return FindIn(*this, id); }

const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const { return FindIn(*this, id); }

const dtCrowdAgent* NavCrowd::CrowdAgent(const Agent& a) const {
    return crowd && a.index >= 0 ? crowd->getAgent(a.index) : nullptr;
}

dtCrowdAgent* NavCrowd::CrowdAgent(Agent& a) {
    return crowd && a.index >= 0 ? crowd->getEditableAgent(a.index) : nullptr;
}

// Hands out an id even if there is no mesh or no surface near the position. The agent then waits
// as a record until Attach, Warp or SyncPosition manages to place it.
NavAgentId NavCrowd::AddAgent(const Vector3& position, const NavAgentParams& params) {
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        agents.push_back(std::make_unique<Agent>());
        slot = static_cast<uint32_t>(agents.size());
    }
    Agent& a = *agents[slot - 1];
    // Read before the record is wiped below. The value runs from 1 to 4095 and skips 0 on
    // wrapping, so an old id could match again only after 4095 reuses of its slot.
    uint32_t generation = (a.generation + 1) & ((1u << (32 - kSlotBits)) - 1);
    if (generation == 0) generation = 1;
    a = Agent{};
    a.used = true;
    a.generation = generation;
    a.params = params;
    a.position = Finite(position) ? position : Vector3(0, 0, 0);
    ++liveAgents;
    Place(a);
    return NavAgentId{(generation << kSlotBits) | slot};
}

// The record and its generation stay in the vector, which lets the next AddAgent in this slot
// issue a different id.
void NavCrowd::RemoveAgent(NavAgentId id) {
    Agent* a = Find(id);
    if (!a) return;
    Unplace(*a);
    a->used = false;
    --liveAgents;
    freeSlots.push_back(id.value & kSlotMask);
}

bool NavCrowd::IsValid(NavAgentId id) const { return Find(id) != nullptr; }

// Translates the agent's settings into Detour's. The speed comes in separately so that a stopped
// agent can be given 0 while its own speed setting is kept for later.
void NavCrowd::ApplyParams(Agent& a, float speedLimit) {
    if (!crowd || a.index < 0) return;
    const NavAgentParams& s = a.params;
    dtCrowdAgentParams p{};
    // The crowd and the grid are dimensioned for maxAgentRadius, so no agent may exceed it.
    p.radius = std::clamp(s.radius, 0.01f, maxAgentRadius);
    p.height = std::max(0.01f, s.height);
    p.maxAcceleration = std::max(0.0f, s.acceleration);
    p.maxSpeed = std::max(0.0f, speedLimit);
    // Both ranges scale with the size of the agent: a radius of 0.5 looks for neighbours within 6
    // and shortens its path within 15.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
    // A stopped agent only yields to others: path shortcuts and velocity sampling are wasted on it.
    if (!a.stopped) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (!a.stopped && s.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(s.obstacleAvoidanceType) - 1);
    }
    p.queryFilterType = FilterFor(s.areaMask);
    crowd->updateAgentParameters(a.index, &p);
}

// Returns the index of the crowd filter for an area mask, adding one the first time the mask
// appears. Entries stay until the next Attach, even if no agent uses the mask any more, so many
// short-lived masks can fill the table. After that new masks get filter 0.
unsigned char NavCrowd::FilterFor(int areaMask) {
    const auto it = std::find(filterMasks.begin(), filterMasks.end(), areaMask);
    if (it != filterMasks.end()) return static_cast<unsigned char>(it - filterMasks.begin());
    if (static_cast<int>(filterMasks.size()) >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        Log::Warning("NavCrowd: too many different area masks; agent walks all areas");
        return 0;
    }
    filterMasks.push_back(areaMask);
    const auto index = static_cast<unsigned char>(filterMasks.size() - 1);
    *crowd->getEditableFilter(index) = MakeQueryFilter(areaMask);
    return index;
}

// Comparing the masks exposes an agent that fell back to filter 0 although its own mask differs;
// it gets a filter built on the spot. The result may point into scratch, which must therefore live
// as long as the reference is used.
const dtQueryFilter& NavCrowd::FilterOf(const Agent& a, const dtCrowdAgent& ca,
                                        std::optional<dtQueryFilter>& scratch) const {
    const unsigned char type = ca.params.queryFilterType;
    if (type < filterMasks.size() && filterMasks[type] == a.params.areaMask) return *crowd->getFilter(type);
    return scratch.emplace(MakeQueryFilter(a.params.areaMask));  // more masks than the crowd has filters
}

// Tries to put an agent on the surface and leaves index at -1 if that fails, so callers check
// index afterwards. It does nothing for an agent already placed. The destination is not requested
// here; that is up to the caller.
void NavCrowd::Place(Agent& a) {
    if (!query || a.index >= 0) return;
    const dtQueryFilter filter = MakeQueryFilter(a.params.areaMask);
    dtPolyRef ref = 0;
    float nearest[3];
    // Searching before the crowd is created means that an agent with no surface in reach does not
    // cause one to be allocated.
    if (dtStatusFailed(query->findNearestPoly(&a.position.x, &extents.x, &filter, &ref, nearest)) || ref == 0) return;
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.params.radius, 0.01f, maxAgentRadius);
    p.height = std::max(0.01f, a.params.height);
    if (!crowd && !MakeCrowd(std::min(maxAgents, kFirstCrowdSize))) return;
    // Grows only when each slot is taken and the limit leaves room: 16 slots become 32, or less if
    // maxAgents is lower.
    if (placedAgents == crowd->getAgentCount() && placedAgents < maxAgents) Grow();
    a.index = AddToCrowd(ref, nearest, p);
    if (a.index < 0) {
        Log::Warning("NavCrowd: the crowd is full; agent left off the surface");
        return;
    }
    ++placedAgents;
    // This gives a stopped agent its full speed too, but PrepareUpdate sets the limit to 0 before
    // the crowd moves anyone.
    ApplyParams(a, a.params.speed);
    // The record takes over the snapped point, which can differ from the one asked for by up to
    // the search extents.
    a.position = ToVec(crowd->getAgent(a.index)->npos);
}

// May be called for an agent that has no slot. The destination stays in the record, so a caller
// that places the agent again can renew the request.
void NavCrowd::Unplace(Agent& a) {
    if (crowd && a.index >= 0) {
        a.position = ToVec(crowd->getAgent(a.index)->npos);
        RemoveFromCrowd(a.index);
        --placedAgents;
    }
    a.index = -1;
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
    Agent* a = Find(id);
    // Chasers set their speed every frame; the update derives the rest from these afresh.
    if (!a || a->params == params) return;
    a->params = params;
    ApplyParams(*a, a->stopped ? 0.0f : params.speed);
}

const NavAgentParams* NavCrowd::Params(NavAgentId id) const {
    const Agent* a = Find(id);
    return a ? &a->params : nullptr;
}

// Asks the shared search cache first and stores a fresh result there, but only a successful one.
// It needs a query, which its callers ensure by requiring a crowd.
bool NavCrowd::NearestPoly(const Vector3& point, int areaMask, dtPolyRef* ref, float* nearest) {
    if (searches && searches->Nearest(&point.x, areaMask, &extents.x, ref, nearest)) return true;
    const dtQueryFilter filter = MakeQueryFilter(areaMask);
    *ref = 0;
    if (dtStatusFailed(query->findNearestPoly(&point.x, &extents.x, &filter, ref, nearest)) || *ref == 0) return false;
    if (searches) searches->RememberNearest(&point.x, areaMask, &extents.x, *ref, nearest);
    return true;
}

bool NavCrowd::RequestTarget(Agent& a) {
    if (!crowd || a.index < 0) return false;
    dtPolyRef ref = 0;
    float pt[3];
    if (!NearestPoly(a.destination, a.params.areaMask, &ref, pt)) return false;
    return crowd->requestMoveTarget(a.index, ref, pt);
}

// Does as little searching as the change allows. A repeated target returns at once, one that snaps
// to the present end keeps the path, a shift below kRetargetDistance tries to slide the end, and
// anything else starts a search. An agent that is not walking on the surface gets false, and its
// destination is not stored.
bool NavCrowd::SetDestination(NavAgentId id, const Vector3& target) {
    Agent* a = Find(id);
    if (!a || !Finite(target)) return false;
    dtCrowdAgent* ca = CrowdAgent(*a);
    if (!ca || ca->state != DT_CROWDAGENT_STATE_WALKING) return false;

    // Only a path that is valid or under way can be kept; after a failure or a reset the same
    // point has to be requested anew.
    const bool tracking =
        a->hasDestination && (ca->targetState == DT_CROWDAGENT_TARGET_VALID || Pending(ca->targetState));
    // Chasers set the same point every frame while their target stands still.
    if (tracking && Math::SqrMagnitude(target - a->destination) < kSameTarget * kSameTarget) return true;

    dtPolyRef ref = 0;
    float pt[3];
    if (!NearestPoly(target, a->params.areaMask, &ref, pt)) return false;

    // Measured between snapped points, so a target moving above the surface without changing its
    // nearest point costs no search.
    const float shift = dtVdist(pt, ca->targetPos);
    a->hasDestination = true;
    a->destination = target;
    if (tracking && shift < kSameTarget) return true;
    if (tracking && shift < kRetargetDistance) {
        // A pending search finishes with the old end; the next call slides it.
        if (Pending(ca->targetState)) return true;
        std::optional<dtQueryFilter> scratch;
        // The slide follows the surface and can be stopped by an edge. It counts only if the end
        // arrives within 0.05 horizontally of the wanted point; otherwise a full search finds the
        // way round.
        if (ca->corridor.moveTargetPosition(pt, query.get(), &FilterOf(*a, *ca, scratch)) &&
            dtVdist2DSqr(ca->corridor.getTarget(), pt) < 0.05f * 0.05f) {
            // Keeping the target in step with the corridor makes the next call measure its shift
            // from the new end.
            ca->targetRef = ca->corridor.getLastPoly();
            dtVcopy(ca->targetPos, ca->corridor.getTarget());
            return true;
        }
    }
    return crowd->requestMoveTarget(a->index, ref, pt);
}

// Clearing hasDestination also stops Attach and SyncPosition from asking for the old path again.
void NavCrowd::ResetPath(NavAgentId id) {
    Agent* a = Find(id);
    if (!a) return;
    a->hasDestination = false;
    if (crowd && a->index >= 0) crowd->resetMoveTarget(a->index);
}

// Leaves the path and the target alone, so the agent carries on along the same route when
// released.
void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
    Agent* a = Find(id);
    if (!a || a->stopped == stopped) return;
    a->stopped = stopped;
    ApplyParams(*a, stopped ? 0.0f : a->params.speed);
}

bool NavCrowd::IsStopped(NavAgentId id) const {
    const Agent* a = Find(id);
    return a && a->stopped;
}

bool NavCrowd::Warp(NavAgentId id, const Vector3& position) {
    Agent* a = Find(id);
    if (!a || !query || !Finite(position)) return false;
    const dtQueryFilter filter = MakeQueryFilter(a->params.areaMask);
    dtPolyRef ref = 0;
    float pt[3];
    // Looked up before Unplace, so a point with no surface near it leaves the agent where it was,
    // with its path.
    if (dtStatusFailed(query->findNearestPoly(&position.x, &extents.x, &filter, &ref, pt)) || ref == 0) return false;
    Unplace(*a);
    a->position = ToVec(pt);
    a->hasDestination = false;
    Place(*a);
    return a->index >= 0;
}

// Brings the crowd into line with a position set from outside. A short move drags the corridor
// along and keeps the path; a long or blocked one places the agent anew and requests its
// destination again.
void NavCrowd::SyncPosition(NavAgentId id, const Vector3& position) {
    Agent* a = Find(id);
    if (!a || !Finite(position)) return;
    dtCrowdAgent* ca = CrowdAgent(*a);
    if (!ca || ca->state != DT_CROWDAGENT_STATE_WALKING) {
        Unplace(*a);
        a->position = position;
        Place(*a);
        if (a->hasDestination) RequestTarget(*a);
        return;
    }
    // A radius of 0.5 allows 2 units, while a radius of 0.1 gets the minimum of 1. The distance is
    // horizontal, so a difference in height alone does not force a new placement.
    const float slide = std::max(1.0f, a->params.radius * 4.0f);
    if (dtVdist2DSqr(&position.x, ca->npos) <= slide * slide) {
        std::optional<dtQueryFilter> scratch;
        if (ca->corridor.movePosition(&position.x, query.get(), &FilterOf(*a, *ca, scratch))) {
            // The corridor may have slid along an edge, so its own position is taken rather than
            // the one passed in.
            dtVcopy(ca->npos, ca->corridor.getPos());
            return;
        }
    }
    Unplace(*a);
    a->position = position;
    Place(*a);
    if (a->hasDestination) RequestTarget(*a);
}

Vector3 NavCrowd::Position(NavAgentId id) const {
    const Agent* a = Find(id);
    if (!a) return {0, 0, 0};
    const dtCrowdAgent* ca = CrowdAgent(*a);
    return ca ? ToVec(ca->npos) : a->position;
}

// On false both outputs are left untouched.
bool NavCrowd::Motion(NavAgentId id, Vector3* position, Vector3* velocity) const {
    const Agent* a = Find(id);
    const dtCrowdAgent* ca = a ? CrowdAgent(*a) : nullptr;
    if (!ca || ca->state != DT_CROWDAGENT_STATE_WALKING) return false;
    *position = ToVec(ca->npos);
    *velocity = ToVec(ca->vel);
    return true;
}

Vector3 NavCrowd::Velocity(NavAgentId id) const {
    const Agent* a = Find(id);
    const dtCrowdAgent* ca = a ? CrowdAgent(*a) : nullptr;
    return ca ? ToVec(ca->vel) : Vector3(0, 0, 0);
}

// Prefers the snapped target the crowd is heading for. If the crowd has none or its request
// failed, the point as requested is returned, and without a destination the agent's own position.
Vector3 NavCrowd::Destination(NavAgentId id) const {
    const Agent* a = Find(id);
    if (!a) return {0, 0, 0};
    const dtCrowdAgent* ca = CrowdAgent(*a);
    if (ca && a->hasDestination && ca->targetState != DT_CROWDAGENT_TARGET_NONE &&
        ca->targetState != DT_CROWDAGENT_TARGET_FAILED) {
        return ToVec(ca->targetPos);
    }
    return a->hasDestination ? a->destination : Position(id);
}

bool NavCrowd::HasPath(NavAgentId id) const {
    const Agent* a = Find(id);
    const dtCrowdAgent* ca = a ? CrowdAgent(*a) : nullptr;
    return ca && a->hasDestination && ca->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::PathPending(NavAgentId id) const {
    const Agent* a = Find(id);
    const dtCrowdAgent* ca = a ? CrowdAgent(*a) : nullptr;
    return ca && a->hasDestination && Pending(ca->targetState);
}

bool NavCrowd::IsPathPartial(NavAgentId id) const {
    const Agent* a = Find(id);
    const dtCrowdAgent* ca = a ? CrowdAgent(*a) : nullptr;
    return ca && HasPath(id) && ca->partial;
}

bool NavCrowd::IsOnNavMesh(NavAgentId id) const {
    const Agent* a = Find(id);
    const dtCrowdAgent* ca = a ? CrowdAgent(*a) : nullptr;
    // False also for an agent that has a slot but is crossing an off-mesh connection.
    return ca && ca->state == DT_CROWDAGENT_STATE_WALKING;
}

// Adds up the legs through the corners known from the last update: corners 3 and then 4 units on
// give 7. If the last one is not the end of the path, a straight line to the target stands for the
// rest, so the result can fall short of the real walk. reachesEnd tells the caller which case it
// has.
float NavCrowd::CornerDistance(const dtCrowdAgent& ca, bool* reachesEnd) const {
    float d = 0;
    const float* prev = ca.npos;
    for (int i = 0; i < ca.ncorners; ++i) {
        d += dtVdist(prev, &ca.cornerVerts[i * 3]);
        prev = &ca.cornerVerts[i * 3];
    }
    const bool end = ca.ncorners == 0 || (ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (!end) d += dtVdist(prev, ca.corridor.getTarget());
    if (ca.ncorners == 0) d = dtVdist(ca.npos, ca.corridor.getTarget());
    *reachesEnd = end;
    return d;
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
    const Agent* a = Find(id);
    const dtCrowdAgent* ca = a ? CrowdAgent(*a) : nullptr;
    if (!ca || !a->hasDestination) return 0;
    // Infinity keeps a comparison with the stopping distance from reporting arrival while the
    // search is still running or after it has failed.
    if (ca->targetState != DT_CROWDAGENT_TARGET_VALID) return INFINITY;
    bool end = false;
    return CornerDistance(*ca, &end);
}

// Adjusts the crowd's copy of the parameters for the coming update and leaves the agent's own
// settings unchanged, so the limits are derived afresh each time.
void NavCrowd::PrepareUpdate(Agent& a) {
    dtCrowdAgent* ca = CrowdAgent(a);
    if (!ca) return;
    float limit = a.stopped ? 0.0f : std::max(0.0f, a.params.speed);
    if (limit > 0 && a.hasDestination && ca->targetState == DT_CROWDAGENT_TARGET_VALID) {
        bool end = false;
        // The distance left before the agent should stand. With an acceleration of 8 and a slack
        // of 1, braking limits the speed to sqrt(2 * 8 * 1) = 4. Neither the stop nor the braking
        // applies until the corners reach the end of the path, because before that the distance is
        // only an estimate.
        const float slack = CornerDistance(*ca, &end) - std::max(0.0f, a.params.stoppingDistance);
        if (end && slack <= 0) {
            limit = 0;
        } else if (end && a.params.autoBraking) {
            // Highest speed from which the agent can still stop at the stopping distance.
            limit = std::min(limit, std::sqrt(2.0f * std::max(0.0f, a.params.acceleration) * slack));
        }
    }
    ca->params.maxSpeed = limit;
    const auto setFlag = [ca](unsigned char flag, bool on) {
        ca->params.updateFlags = static_cast<unsigned char>(on ? ca->params.updateFlags | flag
                                                               : ca->params.updateFlags & ~flag);
    };
    if (!a.stopped && a.params.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
        // One held at its goal steers at speed 0, and every velocity sampled for it would be 0 too.
        setFlag(DT_CROWD_OBSTACLE_AVOIDANCE, limit > 0 || ca->targetState == DT_CROWDAGENT_TARGET_NONE ||
                                                 ca->targetState == DT_CROWDAGENT_TARGET_VELOCITY);
    }
    // In a crowd (its fill of neighbours at the last update) one refinement less of the sampled
    // velocities: a jostling crowd hides the difference.
    if (a.params.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
        // Level 2 turns into 6 while the neighbour list is full and goes back to 2 once it is not.
        const int level = static_cast<int>(a.params.obstacleAvoidanceType) - 1;
        ca->params.obstacleAvoidanceType =
            static_cast<unsigned char>(level + (ca->nneis == DT_CROWDAGENT_MAX_NEIGHBOURS ? kCrowdedLevels : 0));
    }
    // A corridor of one polygon has no corner to cut.
    if (!a.stopped) setFlag(DT_CROWD_OPTIMIZE_VIS, ca->corridor.getPathCount() > 1 || Pending(ca->targetState));
}

void NavCrowd::Update(float dt) {
    // Written as a negation so that a NaN time step is turned away along with zero and negative
    // ones.
    if (placedAgents == 0 || !(dt > 0)) return;
    parked.clear();
    for (auto& a : agents) {
        if (!a->used) continue;
        PrepareUpdate(*a);
        // Has to follow PrepareUpdate, since AtRest reads the speed limit set there.
        if (a->stopped && a->index >= 0 && AtRest(*crowd->getAgent(a->index))) parked.push_back(a->index);
    }
    Park();
    crowd->update(dt, nullptr);
    // Inactive marks an empty slot to Detour, so the flag must be restored straight after the
    // update, before anything else looks at the crowd.
    for (const int i : parked) crowd->getEditableAgent(i)->active = true;
}

// A stopped agent at rest comes out of an update as it went in unless another agent might move and
// has it in its neighbour range (it would steer around it) or one overlaps it (both are pushed apart).
// The others (of the candidates in parked) are left out of the update: the crowd then costs what its
// moving agents cost.
void NavCrowd::Park() {
    // Without a grid there is no cheap way to find neighbours, so every agent takes part in the
    // update.
    if (!nearby) parked.clear();
    if (parked.empty()) return;
    const int n = crowd->getAgentCount();
    nearby->clear();
    float reach = 0;  // the widest neighbour range of an agent
    for (int i = 0; i < n; ++i) {
        const dtCrowdAgent& ag = *crowd->getAgent(i);
        if (!ag.active) continue;
        const float* p = ag.npos;
        const float r = ag.params.radius;
        // The grid is flat: x and z span the ground and height is ignored, here and in the
        // distance test below.
        nearby->addItem(static_cast<unsigned short>(i), p[0] - r, p[2] - r, p[0] + r, p[2] + r);
        reach = std::max(reach, ag.params.collisionQueryRange);
    }
    // Few agents stand near one left out; where the buffer fills it is in a crowd and is kept in,
    // and the grid's answer costs the square of its length.
    constexpr int kLook = 16;
    unsigned short ids[kLook];
    size_t kept = 0;
    for (const int i : parked) {
        const dtCrowdAgent& ag = *crowd->getAgent(i);
        const float* p = ag.npos;
        // Searches with the widest range because the other agent's range decides whether it would
        // notice this one. The exact test follows for each hit.
        const int found = nearby->queryItems(p[0] - reach, p[2] - reach, p[0] + reach, p[2] + reach, ids, kLook);
        bool seen = found == kLook;  // a full buffer may have left one out
        for (int k = 0; k < found && !seen; ++k) {
            if (ids[k] == i) continue;
            const dtCrowdAgent& other = *crowd->getAgent(ids[k]);
            // Two resting agents matter to each other only if they overlap: radii of 0.5 each give
            // a range of 1. A neighbour that may move counts from its full neighbour range, which
            // is 6 at that radius.
            const float range =
                AtRest(other) ? ag.params.radius + other.params.radius : other.params.collisionQueryRange;
            seen = dtVdist2DSqr(p, other.npos) < range * range;
        }
        // Compacts the list in place; kept does not pass the entry being read, so no candidate is
        // overwritten before its turn.
        if (!seen) parked[kept++] = i;
    }
    parked.resize(kept);
    for (const int i : parked) crowd->getEditableAgent(i)->active = false;
}

}  // namespace engine
