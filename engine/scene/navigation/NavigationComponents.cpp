/*
 * Enters the agent, obstacle, surface and build source types in the shared component registry,
 * each under a string equal to its class name, so renaming a class here leaves its registered name
 * unchanged.
 */
#include "engine/scene/navigation/NavigationComponents.h"

#include "engine/content/Registry.h"
#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/navigation/NavMeshBuildSource.h"
#include "engine/scene/navigation/NavMeshObstacle.h"
#include "engine/scene/navigation/NavMeshSurface.h"

namespace engine {

void RegisterNavigationComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<NavMeshAgent>("NavMeshAgent");
    r.Register<NavMeshObstacle>("NavMeshObstacle");
    r.Register<NavMeshSurface>("NavMeshSurface");
    r.Register<NavMeshBuildSource>("NavMeshBuildSource");
}

}  // namespace engine
