#include "engine/scene/navigation/NavigationSystem.h"

#include <algorithm>

#include "engine/scene/navigation/NavMeshAgent.h"
#include "engine/scene/navigation/NavMeshObstacle.h"
#include "engine/scene/navigation/NavMeshSurface.h"

namespace engine {

NavigationSystem::NavigationSystem() = default;

NavigationSystem& NavigationSystem::Ensure(Runtime& runtime) {
    if (NavigationSystem* s = runtime.GetSystem<NavigationSystem>()) return *s;
    return *runtime.AddSystem(std::make_unique<NavigationSystem>());
}

NavigationSystem* NavigationSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<NavigationSystem>() : nullptr;
}

template <class T>
void NavigationSystem::Remove(std::vector<Handle<T>>& list, T& item) {
    std::erase_if(list, [&](const Handle<T>& h) { return !h || h.Get() == &item; });
}

void NavigationSystem::Register(NavMeshAgent& agent) {
    Remove(agents, agent);
    agents.emplace_back(&agent);
}
void NavigationSystem::Unregister(NavMeshAgent& agent) { Remove(agents, agent); }
void NavigationSystem::Register(NavMeshObstacle& obstacle) {
    Remove(obstacles, obstacle);
    obstacles.emplace_back(&obstacle);
}
void NavigationSystem::Unregister(NavMeshObstacle& obstacle) { Remove(obstacles, obstacle); }
void NavigationSystem::Register(NavMeshSurface& surface) {
    Remove(surfaces, surface);
    surfaces.emplace_back(&surface);
}
void NavigationSystem::Unregister(NavMeshSurface& surface) { Remove(surfaces, surface); }

bool NavigationSystem::BuildFromSurfaces(const NavMeshBuildSettings& settings) {
    NavMeshGeometry geometry;
    for (const auto& s : surfaces) {
        if (s && s->isActiveAndEnabled()) s->CollectSources(geometry);
    }
    world.SetSettings(settings);
    return world.Build(std::move(geometry));
}

void NavigationSystem::OnUpdate(float dt) {
    std::erase_if(agents, [](const auto& h) { return !h; });
    std::erase_if(obstacles, [](const auto& h) { return !h; });
    for (const auto& o : obstacles) o->FollowTransform();
    for (const auto& a : agents) a->PullTransform();
    world.Update(dt);
    for (const auto& a : agents) a->PushTransform(dt);
}

}  // namespace engine
