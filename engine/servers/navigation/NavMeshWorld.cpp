/*
 * Turns static scenery triangles into a tiled Detour surface, cuts obstacles into it at run time,
 * and answers path and nearest-point queries on it. Rebuild lays a tile grid and hashes the
 * triangles of each tile, then either swaps the changed tiles or starts from nothing; worker
 * threads voxelise the tiles with Recast, and the tile cache meshes the layers on the calling
 * thread. A build can be put off, so the queries go through EnsureSurface first. Obstacle changes
 * are only queued in the cache, and Update or a flush works them off step by step. Remembered
 * searches refer to polygons, so they are invalidated wherever tiles are re-meshed or dropped.
 */
#include "engine/servers/navigation/NavMeshWorld.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/servers/navigation/NavHash.h"
#include "engine/servers/navigation/NavQueryFilter.h"

namespace engine {

namespace {

// Also the size of the per-tile arrays in UpdateTiles, so a grid cell's old layers all fit when
// they are removed. Layers above this count are not packed.
constexpr int kMaxLayersPerTile = 8;
// An estimate that sizes the tile slots in Rebuild, not a limit on a single tile.
constexpr int kExpectedLayersPerTile = 4;
constexpr int kMaxPathPolys = 1024;
// Tiles re-meshed around obstacles per frame: an obstacle or two is carved at once, while a world's worth of
// them switching together (a whole island hidden) is spread over frames instead of stalling one.
constexpr int kObstacleTilesPerFrame = 2;
constexpr int kMaxCorners = 512;
// A search that runs out of nodes ends with the best corridor found so far, which CalculatePath
// reports as partial.
constexpr int kQueryNodes = 8192;
// Path searches price every area at 0.7 of its cost, which weighs Detour's distance-to-target
// estimate 1.43x: long searches open a third as many polygons. Routes stay within 1.43x of the
// cheapest by Detour's portal-midpoint costs, which only estimate the walked length anyway; over
// 1,000 random routes through doors the walked length came out 0.04 % longer than at 0.8.
constexpr float kPathSearchCostScale = 0.7f;
// An obstacle id holds a slot number in the low 20 bits and a generation in the 12 above:
// generation 3 in slot 5 is (3 << 20) | 5 = 3145733.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

// Layers are small and short-lived; storing them uncompressed costs a few MB and no time.
struct PassThroughCompressor final : dtTileCacheCompressor {
    // A plain copy never grows, so the input size is already the upper bound. The struct holds no
    // state, which lets the voxelising workers share one instance.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed, const int maxSize,
                      int* compressedSize) override {
        if (bufferSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Scratch memory of one tile build: bump allocation, released in one go by reset().
struct ArenaAllocator final : dtTileCacheAlloc {
    std::vector<unsigned char> buffer = std::vector<unsigned char>(8u << 20);
    size_t top = 0;
    std::vector<void*> overflow;

    ~ArenaAllocator() override { reset(); }
    // Every pointer handed out since the last reset is dead after this. The buffer itself is kept,
    // so the next tile starts without a new allocation.
    void reset() override {
        top = 0;
        for (void* p : overflow) dtFree(p);
        overflow.clear();
    }
    void* alloc(const size_t size) override {
        // Rounded up to a multiple of 16, which keeps each following block aligned: 20 bytes take
        // 32, and 32 stay 32.
        const size_t aligned = (size + 15u) & ~size_t{15};
        if (top + aligned <= buffer.size()) {
            void* p = buffer.data() + top;
            top += aligned;
            return p;
        }
        // The buffer is full, so this block comes from the heap and is noted for reset() to free.
        // A failed allocation is passed on as null and not noted.
        void* p = dtAlloc(aligned, DT_ALLOC_TEMP);
        if (p) overflow.push_back(p);
        return p;
    }
    // Single blocks are not given back; their memory returns with the next reset().
    void free(void*) override {}
};

// Walkable polygons get area 0 and the matching area bit as their flag, so area masks filter them.
struct AreaMeshProcess final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // The area has to be remapped before the flag is taken from it: area 0 gives flag 1,
            // area 3 gives flag 8. Flags are 16 bits wide, so an area needs to stay below 16 to
            // have a bit.
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = NavMeshAreas::Walkable;
            polyFlags[i] = static_cast<unsigned short>(1u << polyAreas[i]);
        }
    }
};

// The smallest power of two not below v: 5 gives 8, while 0 and 1 give 1. v must not exceed 2^30;
// Rebuild's grid limit keeps it at 2^22 or less.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up, and is exact for the powers of two Rebuild passes in: 512 gives 9.
int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The Recast settings shared by all tiles, with bmin as the grid's origin, plus the grid's size.
// RasterizeTileLayers copies cfg and narrows the bounds to one tile.
struct TileConfig {
    rcConfig cfg{};
    float tileWorld = 0;
    int tilesX = 0;
    int tilesZ = 0;
};

// Converts world units to voxels, rounding against the walker: height and radius go up, climb goes
// down. With 0.2 voxels, a radius of 0.5 becomes 3 cells and a climb of 0.5 becomes 2, so no gap
// or step passes that the real walker could not take.
TileConfig MakeConfig(const NavMeshBuildSettings& s, const Vector3& bmin, const Vector3& bmax) {
    TileConfig t;
    rcConfig& c = t.cfg;
    c.cs = std::max(0.01f, s.voxelSize);
    c.ch = std::max(0.01f, s.voxelHeight);
    c.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.0f);
    c.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / c.ch)));
    c.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentClimb / c.ch)));
    c.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agentRadius / c.cs)));
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Keeps the tile with its border within 250 voxels, so layer sizes fit the single bytes of the
    // layer header. With a radius of 3 voxels the border is 6 and the tile may have up to 238.
    c.tileSize = std::clamp(s.tileSize, 16, 250 - 2 * (c.walkableRadius + 3));
    // Erosion by the walker's radius needs to see the walls just beyond the tile's edge; without
    // this border neighbouring tiles would disagree along their seam.
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + c.borderSize * 2;
    c.height = c.tileSize + c.borderSize * 2;
    c.detailSampleDist = c.cs * 6;
    c.detailSampleMaxError = c.ch;
    rcVcopy(c.bmin, &bmin.x);
    rcVcopy(c.bmax, &bmax.x);
    t.tileWorld = static_cast<float>(c.tileSize) * c.cs;
    // Partial tiles count as whole ones: 100 units over 9.6-unit tiles give 11. A world without
    // extent on an axis still gets one tile.
    t.tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / t.tileWorld)));
    t.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / t.tileWorld)));
    return t;
}

// Triangles binned by the tiles (with border) they touch.
std::vector<std::vector<int>> BinTriangles(const NavMeshGeometry& g, const TileConfig& t) {
    // One bin per grid cell, row by row along X: cell (x, z) is z * tilesX + x. Bins list
    // triangles in ascending order, which TileHashes depends on for a repeatable hash.
    std::vector<std::vector<int>> bins(static_cast<size_t>(t.tilesX * t.tilesZ));
    const float border = static_cast<float>(t.cfg.borderSize) * t.cfg.cs;
    const auto& v = g.Vertices();
    const auto& idx = g.Indices();
    for (int tri = 0; tri < g.TriangleCount(); ++tri) {
        float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const int vi = idx[tri * 3 + k];
            minX = std::min(minX, v[vi * 3]);
            maxX = std::max(maxX, v[vi * 3]);
            minZ = std::min(minZ, v[vi * 3 + 2]);
            maxZ = std::max(maxZ, v[vi * 3 + 2]);
        }
        // Clamped because the border pushes triangles at the rim one cell outside the grid.
        const auto cell = [&](float value, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((value - origin) / t.tileWorld)), 0, count - 1);
        };
        // Widening by the border puts a triangle near a seam into both tiles. With 10-unit tiles
        // and a border of 1, one spanning X 8 to 9.5 reaches 10.5 and lands in cells 0 and 1.
        const int x0 = cell(minX - border, t.cfg.bmin[0], t.tilesX), x1 = cell(maxX + border, t.cfg.bmin[0], t.tilesX);
        const int z0 = cell(minZ - border, t.cfg.bmin[2], t.tilesZ), z1 = cell(maxZ + border, t.cfg.bmin[2], t.tilesZ);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) bins[static_cast<size_t>(z * t.tilesX + x)].push_back(tri);
        }
    }
    return bins;
}

// One packed layer. The data passes to the tile cache when addTile succeeds; otherwise PutTiles
// frees it.
struct LayerData {
    unsigned char* data = nullptr;
    int size = 0;
};

// Voxelises one tile and packs its walkable layers for the tile cache. The caller owns the data.
int RasterizeTileLayers(rcContext& ctx, const NavMeshGeometry& g, const std::vector<int>& tris, const TileConfig& t,
                        int tx, int tz, dtTileCacheCompressor& comp, LayerData* out) {
    // No triangles means no layers, and a failure in one of the Recast steps below gives the same
    // answer, 0.
    if (tris.empty()) return 0;
    rcConfig c = t.cfg;
    // The tile's own square first, then the border around it. Only X and Z are narrowed; the
    // vertical range stays that of the whole grid, so every tile measures heights from the same
    // base.
    c.bmin[0] = t.cfg.bmin[0] + static_cast<float>(tx) * t.tileWorld;
    c.bmin[2] = t.cfg.bmin[2] + static_cast<float>(tz) * t.tileWorld;
    c.bmax[0] = c.bmin[0] + t.tileWorld;
    c.bmax[2] = c.bmin[2] + t.tileWorld;
    c.bmin[0] -= static_cast<float>(c.borderSize) * c.cs;
    c.bmin[2] -= static_cast<float>(c.borderSize) * c.cs;
    c.bmax[0] += static_cast<float>(c.borderSize) * c.cs;
    c.bmax[2] += static_cast<float>(c.borderSize) * c.cs;

    std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> solid(rcAllocHeightfield(), rcFreeHeightField);
    if (!solid || !rcCreateHeightfield(&ctx, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return 0;

    // Recast wants the index triples in one run, while the bin holds triangle numbers scattered
    // over the whole geometry.
    std::vector<int> triIdx;
    triIdx.reserve(tris.size() * 3);
    for (const int tri : tris) {
        for (int k = 0; k < 3; ++k) triIdx.push_back(g.Indices()[static_cast<size_t>(tri * 3 + k)]);
    }
    const int nt = static_cast<int>(tris.size());
    // Area 0 is unwalkable in Recast; the marking below only raises triangles that are flat
    // enough. Steep ones are still rasterised, since they block the way.
    std::vector<unsigned char> areas(tris.size(), 0);
    rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, g.Vertices().data(), g.VertexCount(), triIdx.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, g.Vertices().data(), g.VertexCount(), triIdx.data(), areas.data(), nt, *solid,
                              c.walkableClimb)) {
        return 0;
    }
    // This filter can turn low steps such as kerbs walkable again, so it runs before the other
    // two, which only take spans away at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(rcAllocCompactHeightfield(),
                                                                               rcFreeCompactHeightfield);
    if (!chf || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *solid, *chf)) return 0;
    // The compact form replaces the spans, so their memory goes back before the later steps
    // allocate their own.
    solid.reset();
    // Pulls the surface back from walls and drops by the walker's radius. Queries can then treat
    // the walker as a point.
    if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *chf)) return 0;

    std::unique_ptr<rcHeightfieldLayerSet, void (*)(rcHeightfieldLayerSet*)> lset(rcAllocHeightfieldLayerSet(),
                                                                                  rcFreeHeightfieldLayerSet);
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, c.borderSize, c.walkableHeight, *lset)) return 0;

    int count = 0;
    for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour's tile grid is flat, so its second coordinate holds the row along Z.
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        // Filled at count, not i: a layer that fails to pack is skipped and the next one takes its
        // place in out, while tlayer keeps the layer's own number.
        LayerData& d = out[count];
        if (dtStatusFailed(
                dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &d.data, &d.size))) {
            continue;
        }
        ++count;
    }
    return count;
}

// The sum of perTile over the tiles that hold data.
template <class PerTile>
int SumTiles(const dtNavMesh& mesh, PerTile perTile) {
    int sum = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Slots without a header are free and are passed over.
        if (tile && tile->header) sum += perTile(*tile);
    }
    return sum;
}

struct TileLayers {
    int count = 0;
    LayerData layers[kMaxLayersPerTile];
};

// Voxelising is most of a build and each tile stands alone: it runs on a few workers, and the tiles
// join the cache in a fixed order, so the result does not depend on the thread count.
std::vector<TileLayers> RasterizeTiles(const NavMeshGeometry& g, const TileConfig& t,
                                       const std::vector<std::vector<int>>& bins, const std::vector<int>& tiles,
                                       dtTileCacheCompressor& comp) {
    // Results sit at the same index as in tiles, and each worker writes only the elements it drew,
    // so no lock is needed.
    std::vector<TileLayers> built(tiles.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // One context per worker, with logging and timers off, so the threads share none.
        rcContext ctx(false);
        // The atomic counter hands each index to exactly one worker; a thread that gets light
        // tiles simply draws more of them.
        for (size_t i = next++; i < tiles.size(); i = next++) {
            const int tile = tiles[i];
            built[i].count = RasterizeTileLayers(ctx, g, bins[static_cast<size_t>(tile)], t, tile % t.tilesX,
                                                 tile / t.tilesX, comp, built[i].layers);
        }
    };
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    // At least four tiles per worker, with eight workers at most: 20 tiles on 16 hardware threads
    // run on 5. hardware_concurrency may return 0, which the lower bound lifts to 1.
    const int workers = std::clamp(std::min(hardware, static_cast<int>(tiles.size()) / 4), 1, 8);
    std::vector<std::jthread> pool;
    // Starts at 1 because the calling thread is a worker too; a small job starts no threads at
    // all.
    for (int w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    return built;
}

// Per tile, a hash of the triangles that reach it (0: none); a tile whose hash stays keeps its layers.
std::vector<uint64_t> TileHashes(const NavMeshGeometry& g, const std::vector<std::vector<int>>& bins) {
    std::vector<uint64_t> hashes(bins.size(), 0);
    const auto& v = g.Vertices();
    const auto& idx = g.Indices();
    for (size_t i = 0; i < bins.size(); ++i) {
        if (bins[i].empty()) continue;
        uint64_t h = kFnvStart;
        for (const int tri : bins[i]) {
            for (int k = 0; k < 3; ++k) {
                const size_t vertex = static_cast<size_t>(idx[static_cast<size_t>(tri * 3 + k)]);
                // Hashes coordinates rather than indices, so renumbered vertices leave a tile's
                // hash as it was. The order of the triangles does count.
                h = Fnv(h, &v[vertex * 3], 3 * sizeof(float));
            }
        }
        // Forces the hash to be non-zero, as 0 is kept for tiles without triangles.
        hashes[i] = h | 1u;
    }
    return hashes;
}

}  // namespace

// The tile cache receives bare pointers to these three, so they have to outlive it.
struct NavTileCacheSupport {
    PassThroughCompressor compressor;
    ArenaAllocator allocator;
    AreaMeshProcess meshProcess;
};

// The grid a build lays its tiles on and the triangles of each tile.
struct NavMeshWorld::TilePlan {
    TileConfig t;
    std::vector<std::vector<int>> bins;
    std::vector<uint64_t> hashes;
    // The power of two of the tile slots. BuildAll splits 22 id bits between tiles and polygons,
    // so each extra bit here halves the polygons a tile may have.
    int tileBits = 0;
    uint64_t layout = 0;  // equal layouts can swap single tiles
};

// Walked length from corner to corner; a path with fewer than two corners has length 0.
float NavMeshPath::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += Math::Distance(corners[i - 1], corners[i]);
    return total;
}

// Starts without a surface: cache, mesh and query stay null until a build or load makes them.
NavMeshWorld::NavMeshWorld(const NavMeshBuildSettings& s)
    : settings(s),
      support(std::make_unique<NavTileCacheSupport>()),
      tileCache(nullptr, dtFreeTileCache),
      navMesh(nullptr, dtFreeNavMesh),
      query(nullptr, dtFreeNavMeshQuery),
      crowd(s.maxAgents, s.maxAgentRadius) {
    crowd.ShareSearches(&searches);
}

// The crowd holds the mesh by pointer, so it is taken off before the members are destroyed.
NavMeshWorld::~NavMeshWorld() { crowd.Attach(nullptr, {}); }

// Lets go in order of use: the crowd and the query work on the mesh, so they go before it.
void NavMeshWorld::DropSurface() {
    crowd.Attach(nullptr, {});
    obstacleWork = false;
    query.reset();
    tileCache.reset();
    navMesh.reset();
    // The refs belonged to the dropped cache. Shapes, slots and ids stay, and FinishSurface places
    // the obstacles again from them.
    for (Obstacle& o : obstacles) o.ref = 0;
    // With the layout and the tile hashes gone, no tile can be mistaken for an unchanged one in
    // the next build.
    layoutHash = 0;
    tileHashes.clear();
    searches.Invalidate();
}

// Obstacles are not removed: their ids stay valid, and they are cut into whatever surface is built
// next.
void NavMeshWorld::Clear() {
    DropSurface();
    geometry.Clear();
    builtSurface.clear();
    buildPending = false;
}

bool NavMeshWorld::Build(NavMeshGeometry g) {
    // A built surface waiting for the scenery it was made from: load it, then redo only what changed.
    if (buildPending && !builtSurface.empty()) Rebuild();
    // Replaced only after the pending Rebuild, which has to work on the geometry BuildLater was
    // given. The second Rebuild then compares tile hashes to find what differs.
    geometry = std::move(g);
    return Rebuild();
}

// Only stores the input; the old surface stays in place until the work is done. That happens at
// the first query, at an Update with agents present, or at the next Build.
void NavMeshWorld::BuildLater(NavMeshGeometry g, std::filesystem::path built) {
    geometry = std::move(g);
    builtSurface = std::move(built);
    buildPending = true;
    if (crowd.AgentCount() > 0) Rebuild();  // walkers are waiting for it already
}

// The answer is whether a surface exists, not whether this call built one, so a build that failed
// earlier gives false here without being tried again.
bool NavMeshWorld::EnsureSurface() {
    if (buildPending) Rebuild();
    return HasSurface();
}

void NavMeshWorld::SetSharedSearches(bool on) {
    sharedSearches = on;
    // Forgotten on each switch, so nothing remembered before it can turn up after it.
    searches.Invalidate();
    crowd.ShareSearches(on ? &searches : nullptr);
}

bool NavMeshWorld::Rebuild() {
    // Cleared before anything can fail; otherwise a geometry that cannot be built would be tried
    // again on every query and frame.
    buildPending = false;
    ++buildCount;
    tilesVoxelised = 0;
    if (geometry.Empty()) {
        Log::Warning("NavMeshWorld: no static geometry to build the walkable surface from");
        DropSurface();
        return false;
    }
    // exchange empties the path before loading, so the stored surface is tried once. If it does
    // not load, the geometry is voxelised below.
    if (!builtSurface.empty() && LoadSurface(std::exchange(builtSurface, {}))) return true;
    TilePlan plan;
    const Vector3 bmin = geometry.BoundsMin();
    // Headroom over the highest triangle keeps a flat world's voxel column non-empty.
    const Vector3 bmax = geometry.BoundsMax() + Vector3(0, settings.agentHeight, 0);
    plan.t = MakeConfig(settings, bmin, bmax);
    // Multiplied as 64 bits, since two large int counts could overflow. The limit is 2^20 cells,
    // such as 1024 by 1024, and has to be checked before BinTriangles makes a bin for each cell.
    if (static_cast<long long>(plan.t.tilesX) * plan.t.tilesZ > (1LL << 20)) {
        Log::Error("NavMeshWorld: the static geometry spans too far (a stray vertex?); no surface built");
        DropSurface();
        return false;
    }
    // Tile slots for the tiles that have scenery only: worlds of far-apart islands stay small, and
    // polygon ids keep enough bits for busy tiles.
    plan.bins = BinTriangles(geometry, plan.t);
    const int usedTiles = static_cast<int>(
        std::count_if(plan.bins.begin(), plan.bins.end(), [](const auto& b) { return !b.empty(); }));
    // Example: 100 used tiles ask for 400 slots, rounded up to 512, which is 9 bits.
    plan.tileBits = Log2(NextPow2(std::max(1, usedTiles * kExpectedLayersPerTile)));
    // At 14 bits there are 16384 slots and 22 - 14 = 8 bits left for polygons, or 256 in each
    // tile.
    if (plan.tileBits > 14) {
        Log::Error("NavMeshWorld: the walkable surface needs too many tiles; raise tileSize or voxelSize");
        DropSurface();
        return false;
    }
    plan.hashes = TileHashes(geometry, plan.bins);
    // The top of the voxel columns only ever clips above the headroom, so it leaves tiles as they are.
    rcConfig layoutCfg = plan.t.cfg;
    // The X and Z ends may move too, as long as the tile counts hashed below stay the same. bmin
    // remains in the hash, because moving the origin shifts every tile.
    layoutCfg.bmax[0] = layoutCfg.bmax[1] = layoutCfg.bmax[2] = 0;
    // The exact world sizes are hashed as well, because BuildAll passes them to the cache
    // unrounded; two heights can round to the same voxel count and still differ here.
    const float walker[3] = {settings.agentHeight, settings.agentRadius, settings.agentClimb};
    const int grid[4] = {plan.t.tilesX, plan.t.tilesZ, plan.tileBits, settings.maxObstacles};
    plan.layout = Fnv(Fnv(Fnv(kFnvStart, &layoutCfg, sizeof(layoutCfg)), walker, sizeof(walker)), grid, sizeof(grid));

    // tileBits is part of the layout, so tiles are swapped singly only while the slot count holds:
    // 65 to 128 used tiles all need 9 bits, and the 129th forces a full build.
    const bool built = navMesh && plan.layout == layoutHash ? UpdateTiles(plan) : BuildAll(plan);
    if (!built) {
        DropSurface();
        return false;
    }
    // Stored only after success, and after BuildAll, whose DropSurface wipes both values.
    layoutHash = plan.layout;
    tileHashes = std::move(plan.hashes);
    searches.Invalidate();
    return true;
}

bool NavMeshWorld::BuildAll(const TilePlan& plan) {
    // The old surface is released first, so the two are not in memory together; if the build
    // fails, there is none.
    DropSurface();
    const TileConfig& t = plan.t;
    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, t.cfg.bmin);
    tcp.cs = t.cfg.cs;
    tcp.ch = t.cfg.ch;
    // The cache counts a tile in voxels without the border, while the walker's sizes below are in
    // world units.
    tcp.width = t.cfg.tileSize;
    tcp.height = t.cfg.tileSize;
    tcp.walkableHeight = settings.agentHeight;
    tcp.walkableRadius = settings.agentRadius;
    tcp.walkableClimb = settings.agentClimb;
    tcp.maxSimplificationError = t.cfg.maxSimplificationError;
    tcp.maxTiles = 1 << plan.tileBits;  // room for tiles a later change brings
    tcp.maxObstacles = std::max(1, settings.maxObstacles);
    dtNavMeshParams nmp{};
    rcVcopy(nmp.orig, t.cfg.bmin);
    // The mesh wants the same tile in world units. Origin and tile size have to match the cache's,
    // or meshed tiles would land in the wrong cells.
    nmp.tileWidth = t.tileWorld;
    nmp.tileHeight = t.tileWorld;
    nmp.maxTiles = 1 << plan.tileBits;
    // Detour's 32-bit ids need at least 10 bits for the salt that exposes stale ids, which leaves
    // 22 for tile and polygon. With 9 tile bits a tile can hold 2^13 = 8192 polygons.
    nmp.maxPolys = 1 << (22 - plan.tileBits);
    if (!MakeCaches(tcp, nmp)) return false;

    std::vector<int> tiles;
    // Only cells with triangles are listed; empty ones take no slot.
    for (size_t i = 0; i < plan.bins.size(); ++i) {
        if (!plan.bins[i].empty()) tiles.push_back(static_cast<int>(i));
    }
    return PutTiles(plan, tiles) && FinishSurface();
}

bool NavMeshWorld::MakeCaches(const dtTileCacheParams& tcp, const dtNavMeshParams& nmp) {
    // The cache and the mesh are set up as a pair. If either fails, BuildAll returns false and
    // Rebuild drops whatever was made.
    tileCache.reset(dtAllocTileCache());
    if (!tileCache ||
        dtStatusFailed(tileCache->init(&tcp, &support->allocator, &support->compressor, &support->meshProcess))) {
        Log::Error("NavMeshWorld: could not set up the tile cache");
        return false;
    }
    navMesh.reset(dtAllocNavMesh());
    if (!navMesh || dtStatusFailed(navMesh->init(&nmp))) {
        Log::Error("NavMeshWorld: could not set up the navigation mesh");
        return false;
    }
    return true;
}

// The tiles are in: queries, the obstacles' cuts and the crowd go onto the new surface.
bool NavMeshWorld::FinishSurface(bool cutNow) {
    // Checked before the obstacles are placed, so scenery that obstacles cover completely still
    // counts as usable.
    if (!SurfaceUsable()) return false;
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(navMesh.get(), kQueryNodes))) {
        Log::Error("NavMeshWorld: could not set up navigation queries");
        return false;
    }
    // Only queues the cuts. With cutNow they are worked off here, before the crowd is attached;
    // without it they are left to Update, a few tiles per frame.
    for (Obstacle& o : obstacles) {
        if (o.used) PlaceObstacle(o);
    }
    if (cutNow) FlushObstacles();
    crowd.Configure(settings.maxAgents, settings.maxAgentRadius);
    crowd.Attach(navMesh.get(),
                 {settings.queryExtentHorizontal, settings.queryExtentVertical, settings.queryExtentHorizontal});
    return true;
}

// Same grid as the surface in place: only the tiles whose triangles changed are voxelised and
// swapped; the crowd stays on, and its agents re-plan where their corridor lost polygons.
bool NavMeshWorld::UpdateTiles(const TilePlan& plan) {
    std::vector<int> changed;
    std::vector<char> isChanged(plan.hashes.size(), 0);
    for (size_t i = 0; i < plan.hashes.size(); ++i) {
        // A tile that lost all its triangles now hashes to 0 and so counts as changed; its old
        // layers are removed below and none take their place.
        if (i < tileHashes.size() && plan.hashes[i] == tileHashes[i]) continue;
        changed.push_back(static_cast<int>(i));
        isChanged[i] = 1;
    }
    FlushObstacles();  // a build leaves every cut in place, as a full one does
    if (changed.empty()) return true;
    // The cache cuts an obstacle only into the tiles it was placed over: those over a swapped tile
    // are lifted and placed again on the new one.
    const TileConfig& t = plan.t;
    std::vector<Obstacle*> lifted;
    for (Obstacle& o : obstacles) {
        // An obstacle that was never placed has ref 0 and no cut to move.
        const dtTileCacheObstacle* ob = o.used && o.ref ? tileCache->getObstacleByRef(o.ref) : nullptr;
        if (!ob) continue;
        float lo[3], hi[3];
        tileCache->getObstacleBounds(ob, lo, hi);
        // The same cell rule as in BinTriangles, but without the border: these are the tiles the
        // obstacle itself lies over. axis is 0 for X or 2 for Z.
        const auto cell = [&](float value, int axis, int count) {
            return std::clamp(static_cast<int>(std::floor((value - t.cfg.bmin[axis]) / t.tileWorld)), 0, count - 1);
        };
        bool touches = false;
        for (int z = cell(lo[2], 2, t.tilesZ); z <= cell(hi[2], 2, t.tilesZ) && !touches; ++z) {
            for (int x = cell(lo[0], 0, t.tilesX); x <= cell(hi[0], 0, t.tilesX); ++x) {
                touches = touches || isChanged[static_cast<size_t>(z * t.tilesX + x)];
            }
        }
        if (touches) {
            // The record stays in use with its shape, so the pointer kept here is enough to place
            // the obstacle again. The vector does not grow in between, so the pointers hold.
            LiftObstacle(o);
            lifted.push_back(&o);
        }
    }
    for (const int tile : changed) {
        const int x = tile % t.tilesX, z = tile / t.tilesX;
        // The cache's layers and the mesh's tiles are separate stores, and both have to be
        // emptied. If the new scenery has fewer floors, a mesh tile left behind would keep the old
        // floor walkable.
        dtCompressedTileRef old[kMaxLayersPerTile];
        const int nold = tileCache->getTilesAt(x, z, old, kMaxLayersPerTile);
        for (int k = 0; k < nold; ++k) tileCache->removeTile(old[k], nullptr, nullptr);
        const dtMeshTile* meshTiles[kMaxLayersPerTile];
        const int nmesh = static_cast<const dtNavMesh&>(*navMesh).getTilesAt(x, z, meshTiles, kMaxLayersPerTile);
        for (int k = 0; k < nmesh; ++k) navMesh->removeTile(navMesh->getTileRef(meshTiles[k]), nullptr, nullptr);
    }
    if (!PutTiles(plan, changed) || !SurfaceUsable()) return false;
    // Placed after the new layers are in, because the cache looks up the tiles under an obstacle
    // when it works off the request.
    for (Obstacle* o : lifted) PlaceObstacle(*o);
    FlushObstacles();
    return true;
}

// Voxelises the tiles, hands their layers to the cache and meshes them; false when a layer was lost.
bool NavMeshWorld::PutTiles(const TilePlan& plan, const std::vector<int>& tiles) {
    // Counts the tiles of this build only; Rebuild sets it to 0 first.
    tilesVoxelised = static_cast<int>(tiles.size());
    std::vector<TileLayers> built = RasterizeTiles(geometry, plan.t, plan.bins, tiles, support->compressor);
    bool lost = false;
    for (size_t i = 0; i < tiles.size(); ++i) {
        TileLayers& tl = built[i];
        for (int k = 0; k < tl.count; ++k) {
            if (dtStatusFailed(
                    tileCache->addTile(tl.layers[k].data, tl.layers[k].size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                // The cache takes ownership only when addTile succeeds. After a failure the loop
                // goes on, so the remaining layers still reach an owner or are freed here.
                dtFree(tl.layers[k].data);
                lost = true;
            }
        }
        const int x = tiles[i] % plan.t.tilesX, z = tiles[i] / plan.t.tilesX;
        // Runs once all layers of the cell are added, and on this thread alone, since meshing uses
        // the one scratch allocator in support.
        if (tl.count > 0) tileCache->buildNavMeshTilesAt(x, z, navMesh.get());
    }
    if (lost) Log::Error("NavMeshWorld: the scenery is too dense for the tile layout; lower tileSize");
    return !lost;
}

bool NavMeshWorld::SurfaceUsable() const {
    const int maxPolysPerTile = navMesh->getParams()->maxPolys;
    // Returns 1 or 0, so the sum is the number of tiles with too many polygons.
    const auto overfull = [&](const dtMeshTile& tile) { return tile.header->polyCount > maxPolysPerTile ? 1 : 0; };
    if (SumTiles(*navMesh, overfull) > 0) {
        // Ids would overflow: a surface with holes is worse than a clear error.
        Log::Error("NavMeshWorld: the scenery is too dense for the tile layout; lower tileSize");
        return false;
    }
    if (PolygonCount() == 0) {
        Log::Warning("NavMeshWorld: the static geometry has no walkable surface");
        return false;
    }
    return true;
}

// Counts mesh tiles, not grid cells: a cell with two walkable floors counts twice.
int NavMeshWorld::TileCount() const {
    return navMesh ? SumTiles(*navMesh, [](const dtMeshTile&) { return 1; }) : 0;
}

// Counts the mesh as it stands now, so the number changes as obstacles are cut or lifted.
int NavMeshWorld::PolygonCount() const {
    return navMesh ? SumTiles(*navMesh, [](const dtMeshTile& tile) { return tile.header->polyCount; }) : 0;
}

// One body for the const and non-const lookups; the type of self decides which pointer comes back.
template <class Self>
auto* NavMeshWorld::FindObstacleIn(Self& self, NavObstacleId id) {
    const uint32_t slot = id.value & kSlotMask;
    using Result = decltype(&self.obstacles[0]);
    // Slots count from 1, so an id of 0 finds nothing.
    if (slot == 0 || slot > self.obstacles.size()) return Result{nullptr};
    auto& o = self.obstacles[slot - 1];
    // The generation tells apart obstacles that used the same slot in turn: once slot 5 is reused,
    // an id with generation 1 no longer matches the record's 2.
    return o.used && o.generation == (id.value >> kSlotBits) ? &o : Result{nullptr};
}

NavMeshWorld::Obstacle* NavMeshWorld::FindObstacle(NavObstacleId id) { return FindObstacleIn(*this, id); }

const NavMeshWorld::Obstacle* NavMeshWorld::FindObstacle(NavObstacleId id) const { return FindObstacleIn(*this, id); }

bool NavMeshWorld::PlaceObstacle(Obstacle& o) {
    // Not an error: the obstacle is registered without a cut, and FinishSurface places it when a
    // surface arrives.
    if (!tileCache) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        dtObstacleRef ref = 0;
        dtStatus st;
        if (o.isBox) {
            st = tileCache->addBoxObstacle(&o.center.x, &o.halfExtents.x, o.yawDegrees * Math::Deg2Rad, &ref);
        } else {
            // A cylinder is placed by the middle of its base, a box by its centre.
            st = tileCache->addObstacle(&o.center.x, o.radius, o.height, &ref);
        }
        if (dtStatusSucceed(st)) {
            o.ref = ref;
            obstacleWork = true;
            return true;
        }
        // The request queue is full: work it off and try once more.
        if (!dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) break;
        FlushObstacles();
    }
    Log::Warning("NavMeshWorld: obstacle could not be placed (too many obstacles)");
    return false;
}

NavObstacleId NavMeshWorld::Insert(const Obstacle& obstacle) {
    uint32_t slot;
    // Freed slots are used again before the list grows, so it stays as long as the largest number
    // of obstacles held at once.
    if (!freeObstacles.empty()) {
        slot = freeObstacles.back();
        freeObstacles.pop_back();
    } else {
        obstacles.emplace_back();
        slot = static_cast<uint32_t>(obstacles.size());
    }
    Obstacle& o = obstacles[slot - 1];
    // Read from the old record before it is overwritten. It runs from 1 to 4095 and then starts
    // over at 1: 4095 + 1 masks to 0, which is skipped.
    uint32_t generation = (o.generation + 1) & ((1u << (32 - kSlotBits)) - 1);
    if (generation == 0) generation = 1;
    o = obstacle;
    o.used = true;
    o.generation = generation;
    o.ref = 0;
    // The result is not needed: the obstacle has its id either way, and an unplaced one is tried
    // again with the next full surface.
    PlaceObstacle(o);
    return NavObstacleId{(generation << kSlotBits) | slot};
}

NavObstacleId NavMeshWorld::AddBoxObstacle(const Vector3& center, const Vector3& halfExtents, float yawDegrees) {
    if (!Finite(center) || !Finite(halfExtents) || !std::isfinite(yawDegrees)) {
        Log::Warning("NavMeshWorld: box obstacle with a non-finite position or size ignored");
        return {};
    }
    Obstacle o;
    o.isBox = true;
    o.center = center;
    // A negative size, as from a mirrored scale, describes the same box.
    o.halfExtents = glm::abs(halfExtents);
    o.yawDegrees = yawDegrees;
    return Insert(o);
}

NavObstacleId NavMeshWorld::AddCylinderObstacle(const Vector3& basePosition, float radius, float height) {
    if (!Finite(basePosition) || !std::isfinite(radius) || !std::isfinite(height)) {
        Log::Warning("NavMeshWorld: cylinder obstacle with a non-finite position or size ignored");
        return {};
    }
    Obstacle o;
    o.isBox = false;
    // For a cylinder, center holds the base position, as PlaceObstacle passes it on.
    o.center = basePosition;
    o.radius = std::abs(radius);
    o.height = std::abs(height);
    return Insert(o);
}

// Queues the removal, so the cut stays in the surface until the requests are worked off. The
// record remains in use; RemoveObstacle frees it afterwards, while UpdateTiles places it again.
void NavMeshWorld::LiftObstacle(Obstacle& o) {
    if (o.ref && tileCache) {
        dtStatus st = tileCache->removeObstacle(o.ref);
        if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
            // The request queue is full: work it off so the cut does not stay behind.
            FlushObstacles();
            st = tileCache->removeObstacle(o.ref);
        }
        if (dtStatusSucceed(st)) obstacleWork = true;
    }
    o.ref = 0;
}

void NavMeshWorld::RemoveObstacle(NavObstacleId id) {
    Obstacle* o = FindObstacle(id);
    // An unknown id, or one already removed, is ignored, so a slot cannot enter the free list
    // twice.
    if (o == nullptr) return;
    LiftObstacle(*o);
    // The generation stays in the record for Insert to raise, which makes the old id fail once the
    // slot is reused.
    o->used = false;
    freeObstacles.push_back(id.value & kSlotMask);
}

bool NavMeshWorld::HasObstacle(NavObstacleId id) const { return FindObstacle(id) != nullptr; }

int NavMeshWorld::ObstacleCount() const {
    // Counts registered obstacles, whether or not they are cut into a surface.
    return static_cast<int>(
        std::count_if(obstacles.begin(), obstacles.end(), [](const Obstacle& o) { return o.used; }));
}

void NavMeshWorld::ProcessObstacleRequests(int maxTileBuilds) {
    if (!tileCache || !navMesh || !obstacleWork) return;
    searches.Invalidate();  // tiles are re-meshed under the shared searches
    for (int i = 0; i < maxTileBuilds; ++i) {
        bool upToDate = false;
        // One call takes in the waiting requests when no tiles are left over from earlier ones,
        // then re-meshes at most one tile. The loop count is therefore the tile budget.
        tileCache->update(0, navMesh.get(), &upToDate);
        if (upToDate) {
            // Cleared only when the cache reports nothing left. If the budget runs out first, the
            // flag stays set and the next call goes on from there.
            obstacleWork = false;
            break;
        }
    }
}

bool NavMeshWorld::ObstaclesUpToDate() const { return !obstacleWork; }

// 65536 steps stand for "until done"; the loop leaves as soon as the cache is up to date.
void NavMeshWorld::FlushObstacles() { ProcessObstacleRequests(1 << 16); }

void NavMeshWorld::Update(float dt) {
    // The surface comes first, then its cuts, then the crowd, so agents move on this frame's
    // polygons. Without agents the build keeps waiting for a query.
    if (buildPending && crowd.AgentCount() > 0) Rebuild();
    ProcessObstacleRequests(kObstacleTilesPerFrame);
    crowd.Update(dt);
}

const dtQueryFilter& NavMeshWorld::PathFilter(int areaMask) {
    // Only the last mask's filter is kept. The reference returned holds until a call with another
    // mask replaces it.
    if (pathFilter && pathFilterMask == areaMask) return *pathFilter;
    pathFilter = std::make_unique<dtQueryFilter>(MakeQueryFilter(areaMask));
    // All areas are scaled alike, so their order of preference stays: costs of 1 and 2 become 0.7
    // and 1.4.
    for (int area = 0; area < DT_MAX_AREAS; ++area)
        pathFilter->setAreaCost(area, pathFilter->getAreaCost(area) * kPathSearchCostScale);
    pathFilterMask = areaMask;
    return *pathFilter;
}

// Snaps both ends to the surface, tries a straight line, then searches a corridor of polygons and
// pulls it tight into corners. The path receives corners only when the result is true.
bool NavMeshWorld::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    if (!EnsureSurface()) return false;
    if (!Finite(source) || !Finite(target)) {
        Log::Warning("NavMesh.CalculatePath: non-finite point");
        return false;
    }
    const dtQueryFilter& filter = PathFilter(areaMask);
    const float ext[3] = {settings.queryExtentHorizontal, settings.queryExtentVertical, settings.queryExtentHorizontal};
    dtPolyRef startRef = 0, endRef = 0;
    float startPt[3], endPt[3];
    // Detour reports success with a ref of 0 when no polygon lies within the extents, so both are
    // checked.
    if (dtStatusFailed(query->findNearestPoly(&source.x, ext, &filter, &startRef, startPt)) || startRef == 0)
        return false;
    // Only the target's polygon is shared between searches. The key is the point, the mask and the
    // extents, and only a found polygon is remembered.
    if (!sharedSearches || !searches.Nearest(&target.x, areaMask, ext, &endRef, endPt)) {
        if (dtStatusFailed(query->findNearestPoly(&target.x, ext, &filter, &endRef, endPt)) || endRef == 0) return false;
        if (sharedSearches) searches.RememberNearest(&target.x, areaMask, ext, endRef, endPt);
    }

    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    // Most queries of play are short and in the open: a clear straight line is the path itself,
    // found without a search.
    dtRaycastHit ray{};
    ray.path = polys;
    ray.maxPath = kMaxPathPolys;
    // t is FLT_MAX when the ray met no wall. The last polygon must also be the target's, because
    // the ray follows the ground and can end on another floor above or below it.
    if (dtStatusSucceed(query->raycast(startRef, startPt, endPt, &filter, 0, &ray, 0)) && ray.t == FLT_MAX &&
        ray.pathCount > 0 && polys[ray.pathCount - 1] == endRef) {
        path.corners = {Vector3(startPt[0], startPt[1], startPt[2]), Vector3(endPt[0], endPt[1], endPt[2])};
        path.status = NavMeshPathStatus::PathComplete;
        return true;
    }
    bool partial = false;
    if (!sharedSearches || !searches.Corridor(areaMask, startRef, endRef, endPt, polys, &npolys, kMaxPathPolys)) {
        const dtStatus st = query->findPath(startRef, endRef, startPt, endPt, &filter, polys, &npolys, kMaxPathPolys);
        if (dtStatusFailed(st) || npolys == 0) return false;
        // The second test also catches a corridor cut off at kMaxPathPolys, which Detour does not
        // flag as partial.
        partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
        // A partial corridor does not lead to the target, so it is not offered to later searches.
        if (sharedSearches && !partial) searches.Remember(areaMask, endPt, polys, npolys);
    }
    float goal[3];
    dtVcopy(goal, endPt);
    // The corridor ends short of the target, so the goal moves to the nearest point on its last
    // polygon and the corners stay on the surface.
    if (partial) query->closestPointOnPoly(polys[npolys - 1], endPt, goal, nullptr);

    float corners[kMaxCorners * 3];
    int ncorners = 0;
    // Pulls the corridor tight: only the points where the path has to turn become corners, along
    // with both ends.
    if (dtStatusFailed(query->findStraightPath(startPt, goal, polys, npolys, corners, nullptr, nullptr, &ncorners,
                                               kMaxCorners, 0))) {
        return false;
    }
    path.corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMeshWorld::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
    // Reset first, so a miss reads as infinitely far away rather than as an earlier hit.
    hit = NavMeshHit{};
    hit.position = Vector3(INFINITY);
    hit.distance = INFINITY;
    if (!EnsureSurface()) return false;
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!Finite(point) || !(maxDistance >= 0) || !std::isfinite(maxDistance)) {
        Log::Warning("NavMesh.SamplePosition: non-finite point or bad distance");
        return false;
    }
    // Area costs play no part in finding the nearest polygon, so the unscaled filter will do.
    const dtQueryFilter filter = MakeQueryFilter(areaMask);
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(&point.x, ext, &filter, &ref, nearest)) || ref == 0) return false;
    const Vector3 found(nearest[0], nearest[1], nearest[2]);
    const float d = Math::Distance(point, found);
    // The search volume is a box, whose corners reach past the distance: with a maximum of 1 it
    // can find a point 1.7 away, which is turned down here.
    if (d > maxDistance) return false;
    unsigned char area = 0;
    navMesh->getPolyArea(ref, &area);
    hit.position = found;
    hit.distance = d;
    // The area as a mask bit, in the same form as areaMask: area 3 gives 8.
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

}  // namespace engine
