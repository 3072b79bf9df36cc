#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

class GameObject;
class NavMeshGeometry;

// Builds the walkable surface at run time from the static scenery: every active object on a layer of
// layerMask (the whole scene, or only the surface's own children) gives its build sources and its
// enabled solid colliders without a rigid body. With several surfaces the one surface holds all of
// their scenery. The walker's size comes from the navigation settings.
class NavMeshSurface final : public MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("layerMask", layerMask);
        v("collectChildrenOnly", collectChildrenOnly);
        v("buildOnStart", buildOnStart);
        v("builtSurface", builtSurface);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Builds (or rebuilds) the surface now; false with a log line when nothing walkable was found.
    bool BuildNavMesh();
    void RemoveData();
    void CollectSources(NavMeshGeometry& geometry) const;

    int layerMask = -1;
    bool collectChildrenOnly = false;
    bool buildOnStart = true;
    // A surface written by the bake tool (a path under content/), loaded instead of built at run time
    // while the scenery it was made from is unchanged.
    std::string builtSurface;

private:
    void CollectFrom(const GameObject& object, NavMeshGeometry& geometry) const;
};

}  // namespace engine
