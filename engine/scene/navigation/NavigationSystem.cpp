/*
 * Ties the navigation components to one NavMeshWorld. Components register and unregister
 * themselves; a build collects geometry from the registered surfaces and hands it to the world, at
 * once or for later. Each update feeds obstacles and agents in, steps the world, then lets the
 * agents take up the result. Build settings pass through SetBuildSettings, which checks them
 * before the world sees them.
 */
#include "engine/scene/navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/Settings.h"
#include "engine/core/Log.h"
#include "engine/scene/navigation/NavMeshSurface.h"

namespace engine {

NavigationSystem::NavigationSystem() = default;

// Settings are loaded only when the system is created, so later calls keep whatever
// SetBuildSettings has set since. A failed load is not an error here: the world stays with the
// settings it had.
NavigationSystem& NavigationSystem::Ensure(Runtime& runtime) {
    if (NavigationSystem* s = runtime.GetSystem<NavigationSystem>()) return *s;
    NavigationSystem* s = runtime.AddSystem(std::make_unique<NavigationSystem>());
    s->LoadSettings();
    return *s;
}

bool NavigationSystem::LoadSettings() {
    NavMeshBuildSettings s;
    // The engine:: prefix is needed, as the member function of the same name hides the free one.
    if (!engine::LoadSettings("navigation", s)) return false;
    SetBuildSettings(s);
    return true;
}

void NavigationSystem::SetBuildSettings(const NavMeshBuildSettings& wanted) {
    const NavMeshBuildSettings defaults;
    NavMeshBuildSettings s = wanted;
    // Each field is judged alone, so one bad value does not discard the rest. The fallback goes
    // into the copy s; the caller's settings stay as they were.
    const auto check = [](auto& value, auto fallback, bool ok, const char* field) {
        if (ok) return;
        Log::Warning(std::string("Navigation settings: ") + field + " out of range, default kept");
        value = fallback;
    };
    // isfinite turns away NaN and infinity, which a text setting or a calculation could bring in.
    const auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    check(s.agentRadius, defaults.agentRadius, positive(s.agentRadius), "agentRadius");
    check(s.agentHeight, defaults.agentHeight, positive(s.agentHeight), "agentHeight");
    // The bound is exclusive: 89.9 passes, 90 falls back to the default.
    check(s.agentSlope, defaults.agentSlope, positive(s.agentSlope) && s.agentSlope < 90, "agentSlope");
    // Unlike the sizes, a climb of 0 is accepted.
    check(s.agentClimb, defaults.agentClimb, std::isfinite(s.agentClimb) && s.agentClimb >= 0, "agentClimb");
    check(s.voxelSize, defaults.voxelSize, positive(s.voxelSize), "voxelSize");
    check(s.voxelHeight, defaults.voxelHeight, positive(s.voxelHeight), "voxelHeight");
    check(s.tileSize, defaults.tileSize, s.tileSize >= 16 && s.tileSize <= 240, "tileSize");
    check(s.maxObstacles, defaults.maxObstacles, s.maxObstacles > 0 && s.maxObstacles <= 65535, "maxObstacles");
    check(s.maxAgents, defaults.maxAgents, s.maxAgents > 0 && s.maxAgents <= 65535, "maxAgents");
    check(s.maxAgentRadius, defaults.maxAgentRadius, positive(s.maxAgentRadius), "maxAgentRadius");
    check(s.queryExtentHorizontal, defaults.queryExtentHorizontal, positive(s.queryExtentHorizontal),
          "queryExtentHorizontal");
    check(s.queryExtentVertical, defaults.queryExtentVertical, positive(s.queryExtentVertical), "queryExtentVertical");
    world.SetSettings(s);
}

// Null when no runtime is current or when it has no navigation system yet; unlike Ensure it adds
// none.
NavigationSystem* NavigationSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<NavigationSystem>() : nullptr;
}

void NavigationSystem::Register(NavMeshAgent& agent) { agents.Add(agent); }
void NavigationSystem::Unregister(NavMeshAgent& agent) { agents.Remove(agent); }
void NavigationSystem::Register(NavMeshObstacle& obstacle) { obstacles.Add(obstacle); }
void NavigationSystem::Unregister(NavMeshObstacle& obstacle) { obstacles.Remove(obstacle); }
// Surfaces register from OnEnable, Start and BuildNavMesh, so repeats are expected; a second entry
// would put the same scenery into the build twice.
void NavigationSystem::Register(NavMeshSurface& surface) {
    if (std::none_of(surfaces.begin(), surfaces.end(), [&](const auto& h) { return h.Get() == &surface; }))
        surfaces.emplace_back(&surface);
}
void NavigationSystem::Unregister(NavMeshSurface& surface) {
    // Also drops handles whose surface is gone. The remaining ones keep their order.
    std::erase_if(surfaces, [&](const auto& h) { return !h || h.Get() == &surface; });
}

NavMeshGeometry NavigationSystem::CollectSurfaces() const {
    NavMeshGeometry geometry;
    for (const auto& s : surfaces) {
        if (s && s->isActiveAndEnabled()) s->CollectSources(geometry);
    }
    return geometry;
}

bool NavigationSystem::BuildFromSurfaces() { return world.Build(CollectSurfaces()); }

void NavigationSystem::BuildFromSurfacesLater(const std::filesystem::path& builtSurface) {
    // Replaced on each call, even by an empty path, so the last caller decides the file.
    builtSurfaceFile = builtSurface;
    world.BuildLater(CollectSurfaces(), builtSurface);
}

void NavigationSystem::OnUpdate(float dt) {
    // Obstacles and agents hand over their state before the step so that it works with this
    // frame's; PushTransform must come after, as it needs the step's result.
    obstacles.ForEach([](NavMeshObstacle& o) { o.FollowTransform(); });
    agents.ForEach([](NavMeshAgent& a) { a.PullTransform(); });
    world.Update(dt);
    agents.ForEach([dt](NavMeshAgent& a) { a.PushTransform(dt); });
}

}  // namespace engine
