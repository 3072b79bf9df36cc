#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/servers/navigation/NavCrowd.h"
#include "engine/servers/navigation/NavMeshGeometry.h"
#include "engine/servers/navigation/NavMeshTypes.h"
#include "engine/servers/navigation/NavSearchCache.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;
struct dtNavMeshParams;
struct dtTileCacheParams;

namespace engine {

struct NavTileCacheSupport;

template <class T>
using DetourPtr = std::unique_ptr<T, void (*)(T*)>;

// The walkable surface: built at run time from static triangles as a tiled mesh whose tiles are
// re-meshed around obstacles, with path and sampling queries and a crowd of agents on it. A rebuild
// voxelises again only the tiles whose triangles changed.
class NavMeshWorld {
public:
    explicit NavMeshWorld(const NavMeshBuildSettings& settings = {});
    ~NavMeshWorld();
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    const NavMeshBuildSettings& Settings() const { return settings; }
    void SetSettings(const NavMeshBuildSettings& s) { settings = s; }  // used by the next build

    // Replaces the source geometry and builds the surface. False (with a log line) when nothing
    // walkable could be built; the previous surface is then dropped.
    bool Build(NavMeshGeometry geometry);
    // Keeps the geometry and builds from it at the first need (an agent on the crowd, a path query, a
    // sample): a scene without walkers never voxelises. The surface is the one Build would make now.
    // builtSurface: a file SaveSurface wrote; used instead of voxelising when it was made from this
    // geometry and these settings, else the surface is built and a log line says so.
    void BuildLater(NavMeshGeometry geometry, std::filesystem::path builtSurface = {});
    bool BuildPending() const { return buildPending; }
    // Builds a pending surface; true when there is a surface.
    bool EnsureSurface();
    // Rebuilds from the stored geometry (after the world changed, e.g. a gate fell).
    bool Rebuild();
    void Clear();
    bool HasSurface() const { return navMesh != nullptr; }
    // Writes the surface (built first if pending) for BuildLater to load; false with a log line.
    bool SaveSurface(const std::filesystem::path& file);
    // Of the geometry and the build settings: a built surface is used only for the same digest.
    uint64_t GeometryDigest() const;
    int BuildCount() const { return buildCount; }
    // Tiles voxelised by the last build: all of them at first, then those whose triangles changed.
    int TilesVoxelisedLastBuild() const { return tilesVoxelised; }
    const NavMeshGeometry& Geometry() const { return geometry; }
    int TileCount() const;
    int PolygonCount() const;

    // Obstacles cut holes in the surface; they survive rebuilds. Tiles are re-meshed on Update
    // (or FlushObstacles).
    NavObstacleId AddBoxObstacle(const Vector3& center, const Vector3& halfExtents, float yawDegrees);
    NavObstacleId AddCylinderObstacle(const Vector3& basePosition, float radius, float height);
    void RemoveObstacle(NavObstacleId id);
    bool HasObstacle(NavObstacleId id) const;
    int ObstacleCount() const;
    bool ObstaclesUpToDate() const;
    void FlushObstacles();

    bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask);
    // Queries toward one target share the routes found toward it until the surface changes (on by
    // default; off, each query searches alone, the reference to compare with).
    void SetSharedSearches(bool on);

    NavCrowd& Crowd() { return crowd; }
    const NavCrowd& Crowd() const { return crowd; }

    // One frame: pending obstacle work, then the crowd.
    void Update(float dt);

private:
    struct Obstacle {
        bool used = false;
        bool isBox = true;
        uint32_t generation = 0;
        Vector3 center{0, 0, 0};  // box centre or cylinder base
        Vector3 halfExtents{0, 0, 0};
        float yawDegrees = 0;
        float radius = 0;
        float height = 0;
        unsigned int ref = 0;  // tile cache obstacle, 0 while not placed
    };

    struct TilePlan;
    void DropSurface();
    bool BuildAll(const TilePlan& plan);
    bool MakeCaches(const dtTileCacheParams& tileCacheParams, const dtNavMeshParams& navMeshParams);
    // cutNow: the obstacles are cut at once (a rebuild keeps its cuts); else on the coming Updates.
    bool FinishSurface(bool cutNow = true);
    bool LoadSurface(const std::filesystem::path& file);
    bool UpdateTiles(const TilePlan& plan);
    bool PutTiles(const TilePlan& plan, const std::vector<int>& tiles);
    bool SurfaceUsable() const;
    bool PlaceObstacle(Obstacle& obstacle);
    void LiftObstacle(Obstacle& obstacle);
    void ProcessObstacleRequests(int maxTileBuilds);
    NavObstacleId Insert(const Obstacle& obstacle);
    template <class Self>
    static auto* FindObstacleIn(Self& self, NavObstacleId id);
    Obstacle* FindObstacle(NavObstacleId id);
    const Obstacle* FindObstacle(NavObstacleId id) const;
    const dtQueryFilter& PathFilter(int areaMask);

    NavMeshBuildSettings settings;
    NavMeshGeometry geometry;
    std::unique_ptr<NavTileCacheSupport> support;
    DetourPtr<dtTileCache> tileCache;
    DetourPtr<dtNavMesh> navMesh;
    DetourPtr<dtNavMeshQuery> query;
    std::vector<Obstacle> obstacles;
    std::vector<uint32_t> freeObstacles;  // slots of removed obstacles: carving switches often
    bool obstacleWork = false;  // requests or tile rebuilds outstanding
    NavCrowd crowd;
    NavSearchCache searches;
    bool sharedSearches = true;
    // The last path query's filter: most ask with one mask, and making one costs a short search.
    std::unique_ptr<dtQueryFilter> pathFilter;  // none until the first query
    int pathFilterMask = 0;
    bool buildPending = false;
    std::filesystem::path builtSurface;  // tried by the pending build
    int buildCount = 0;
    int tilesVoxelised = 0;
    // What the built tiles came from: the grid's layout, and per tile a hash of its triangles.
    uint64_t layoutHash = 0;
    std::vector<uint64_t> tileHashes;
};

}  // namespace engine
