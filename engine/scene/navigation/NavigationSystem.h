#pragma once
#include <filesystem>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SlotList.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/navigation/NavMeshObstacle.h"
#include "engine/servers/navigation/NavMeshWorld.h"

namespace engine {

class NavMeshSurface;

// The runtime's navigation server: owns the walkable surface and its crowd, steps the crowd each frame
// and moves the agents' objects.
class NavigationSystem final : public System {
public:
    NavigationSystem();

    // The runtime's navigation system, added on first use with content/settings/navigation.json
    // (and the player's override) as its build settings.
    static NavigationSystem& Ensure(Runtime& runtime);
    // The current runtime's, if any.
    static NavigationSystem* Current();

    NavMeshWorld& World() { return world; }
    const NavMeshWorld& World() const { return world; }

    // Walker size and voxel sizes of the next build. Out-of-range values keep their defaults, logged.
    const NavMeshBuildSettings& BuildSettings() const { return world.Settings(); }
    void SetBuildSettings(const NavMeshBuildSettings& settings);
    bool LoadSettings();

    // Rebuilds the surface from the geometry of every enabled surface component.
    bool BuildFromSurfaces();
    // The same, with the geometry taken now and the build put off until a walker or query needs it;
    // builtSurface, when given, is loaded instead while it was made from this geometry.
    void BuildFromSurfacesLater(const std::filesystem::path& builtSurface = {});
    // The file the last BuildFromSurfacesLater named; the bake tool writes it.
    const std::filesystem::path& BuiltSurfaceFile() const { return builtSurfaceFile; }

    void OnUpdate(float dt) override;

    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void Register(NavMeshObstacle& obstacle);
    void Unregister(NavMeshObstacle& obstacle);
    void Register(NavMeshSurface& surface);
    void Unregister(NavMeshSurface& surface);

private:
    NavMeshGeometry CollectSurfaces() const;

    NavMeshWorld world;
    // Agents and obstacles come and go with distance activation: O(1) in and out. They leave in
    // their disable callback, which destruction runs too.
    SlotList<NavMeshAgent, &NavMeshAgent::systemSlot> agents;
    SlotList<NavMeshObstacle, &NavMeshObstacle::systemSlot> obstacles;
    std::filesystem::path builtSurfaceFile;
    std::vector<Handle<NavMeshSurface>> surfaces;  // few, and in scene order: the build depends on it
};

}  // namespace engine
