// The built surface kept in a file: the tile cache's layers (for later re-meshing around obstacles and
// for partial rebuilds) and the meshed tiles, so loading neither voxelises nor meshes.
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/servers/navigation/NavHash.h"
#include "engine/servers/navigation/NavMeshWorld.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'S', 'B', 'N', 'V'};
// Stands in the header and is also hashed into GeometryDigest, so raising it makes LoadSurface
// refuse the files written before. Raise it whenever the order or meaning of what SaveSurface
// writes changes.
constexpr uint32_t kVersion = 2;
constexpr const char* kRegenerate = "regenerate it with: cmake --build --preset ci --target bake-navmesh";

struct Writer {
    std::vector<unsigned char> bytes;
    void Put(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    // Copies the value's bytes as they lie in memory, byte order and padding included. Use it for
    // plain data alone; a pointer or a container would be written as its handle.
    template <class T>
    void Put(const T& value) {
        Put(&value, sizeof(T));
    }
};

// Reads what Writer wrote; any read past the end leaves ok false.
struct Reader {
    const unsigned char* at;
    const unsigned char* end;
    bool ok = true;
    bool Get(void* out, size_t size) {
        // Once a read has failed, later reads fail too, so a caller may take several values in a
        // row and test ok once. The size is compared with what is left before the position moves.
        if (!ok || static_cast<size_t>(end - at) < size) return ok = false;
        std::memcpy(out, at, size);
        at += size;
        return true;
    }
    template <class T>
    T Get() {
        // A read that fails yields a zeroed value, so a count read past the end comes back as 0.
        T value{};
        Get(&value, sizeof(T));
        return value;
    }
};

// Written as it lies in memory, unpacked, in front of the zlib stream. LoadSurface can therefore
// reject a file by its magic, version or digest before unpacking anything.
struct Header {
    char magic[4];
    uint32_t version;
    uint64_t digest;
    uint64_t rawSize;
};

}  // namespace

uint64_t NavMeshWorld::GeometryDigest() const {
    uint64_t h = Fnv(kFnvStart, &kVersion, sizeof(kVersion));
    NavMeshBuildSettings s = settings;
    // Hashes the bytes of the fields one by one instead of the whole struct, so padding does not
    // enter the digest. The field's name is ignored: a renamed setting keeps the digest, a
    // reordered or changed one alters it.
    auto field = [&h](const char*, const auto& value) { h = Fnv(h, &value, sizeof(value)); };
    s.Reflect(field);
    const auto& v = geometry.Vertices();
    const auto& idx = geometry.Indices();
    h = Fnv(h, v.data(), v.size() * sizeof(float));
    return Fnv(h, idx.data(), idx.size() * sizeof(int));
}

bool NavMeshWorld::SaveSurface(const std::filesystem::path& file) {
    if (!EnsureSurface()) {
        Log::Error("NavMeshWorld: no walkable surface to write to " + file.string());
        return false;
    }
    Writer w;
    w.Put(layoutHash);
    w.Put(static_cast<uint32_t>(tileHashes.size()));
    w.Put(tileHashes.data(), tileHashes.size() * sizeof(uint64_t));
    w.Put(static_cast<uint32_t>(sizeof(dtTileCacheParams)));
    w.Put(*tileCache->getParams());
    w.Put(static_cast<uint32_t>(sizeof(dtNavMeshParams)));
    w.Put(*navMesh->getParams());
    std::vector<const dtCompressedTile*> tiles;
    for (int i = 0; i < tileCache->getTileCount(); ++i) {
        const dtCompressedTile* t = tileCache->getTile(i);
        // The tile cache has a fixed number of slots, and free ones have no header. The occupied
        // ones are gathered first because their count has to stand before the blocks.
        if (t && t->header && t->dataSize > 0) tiles.push_back(t);
    }
    w.Put(static_cast<uint32_t>(tiles.size()));
    for (const dtCompressedTile* t : tiles) {
        // A block is its 32-bit size followed by its bytes, the form the blocks helper in
        // LoadSurface expects for layers and meshed tiles alike.
        w.Put(static_cast<uint32_t>(t->dataSize));
        w.Put(t->data, static_cast<size_t>(t->dataSize));
    }
    // The meshed tiles as the layers alone make them: a loading world cuts its own obstacles.
    std::vector<Obstacle*> placed;
    // A nonzero ref means that the obstacle is in the tile cache now. The pointers stay good
    // because nothing is added to obstacles before they are placed again below.
    for (Obstacle& o : obstacles) {
        if (o.used && o.ref) {
            LiftObstacle(o);
            placed.push_back(&o);
        }
    }
    // Lifting an obstacle leaves work outstanding; the tiles must be meshed again before they are
    // copied, or the holes would be stored with them.
    FlushObstacles();
    const dtNavMesh& mesh = *navMesh;
    std::vector<const dtMeshTile*> meshTiles;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (t && t->header && t->dataSize > 0) meshTiles.push_back(t);
    }
    w.Put(static_cast<uint32_t>(meshTiles.size()));
    for (const dtMeshTile* t : meshTiles) {
        w.Put(static_cast<uint32_t>(t->dataSize));
        w.Put(t->data, static_cast<size_t>(t->dataSize));
    }
    // Puts the cuts back before packing and writing begin, so a failure further down still leaves
    // this world with its obstacles.
    for (Obstacle* o : placed) PlaceObstacle(*o);
    FlushObstacles();

    // The layers are mostly flat ground: they pack to a few per cent.
    uLongf packedSize = compressBound(static_cast<uLong>(w.bytes.size()));
    std::vector<unsigned char> packed(packedSize);
    // packedSize goes in as the room available and comes out as the length used, which is why the
    // write below takes packedSize and not packed.size().
    if (compress2(packed.data(), &packedSize, w.bytes.data(), static_cast<uLong>(w.bytes.size()), 9) != Z_OK) {
        Log::Error("NavMeshWorld: could not pack the walkable surface");
        return false;
    }
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.version = kVersion;
    header.digest = GeometryDigest();
    header.rawSize = w.bytes.size();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The temporary file lies beside the target, so the rename stays within one directory. The
    // inner block closes the stream before the rename.
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packedSize));
        if (!out.flush()) {
            Log::Error("NavMeshWorld: could not write " + file.string());
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);  // a reader never sees half a file
    if (ec) {
        Log::Error("NavMeshWorld: could not write " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

// Gives false with a warning when the file can't be used, so that the caller can build instead.
// The checks run from cheap to costly: header, version, digest, unpacking, then the contents. A
// file of another version or digest leaves the present surface alone, whereas an unreadable one
// drops it.
bool NavMeshWorld::LoadSurface(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("NavMeshWorld: no built walkable surface at " + name + "; building it now (" + kRegenerate + ")");
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto unreadable = [&] {
        Log::Warning("NavMeshWorld: " + name + " is not a readable walkable surface; building it now (" + kRegenerate +
                     ")");
        // Reading may have stopped with the caches partly filled; dropping them keeps HasSurface
        // from reporting half a surface.
        DropSurface();
        return false;
    };
    Header header{};
    if (bytes.size() < sizeof(header)) return unreadable();
    std::memcpy(&header, bytes.data(), sizeof(header));
    // The size comes from the file and decides an allocation, so it is capped at 2^32 bytes before
    // it is used.
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 || header.rawSize > (1ull << 32)) return unreadable();
    if (header.version != kVersion) {
        Log::Warning("NavMeshWorld: " + name + " is in an older format; building the walkable surface now (" +
                     kRegenerate + ")");
        return false;
    }
    if (header.digest != GeometryDigest()) {
        Log::Warning("NavMeshWorld: " + name +
                     " was built from other scenery or settings; building the walkable surface now (" + kRegenerate +
                     ")");
        return false;
    }
    std::vector<unsigned char> raw(static_cast<size_t>(header.rawSize));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // The stream must unpack to exactly the length promised; a shorter result is refused as well
    // as a zlib error.
    if (uncompress(raw.data(), &rawSize, bytes.data() + sizeof(header), static_cast<uLong>(bytes.size() - sizeof(header))) !=
            Z_OK ||
        rawSize != raw.size()) {
        return unreadable();
    }

    Reader r{raw.data(), raw.data() + raw.size()};
    const uint64_t layout = r.Get<uint64_t>();
    std::vector<uint64_t> hashes(r.Get<uint32_t>());
    if (hashes.size() > (1u << 20)) return unreadable();
    r.Get(hashes.data(), hashes.size() * sizeof(uint64_t));
    dtTileCacheParams tcp{};
    dtNavMeshParams nmp{};
    // The struct sizes are compared before the structs are read, which catches a Detour build
    // whose parameters are laid out with another size. The operands run left to right and so
    // follow the file's order.
    if (r.Get<uint32_t>() != sizeof(tcp) || !r.Get(&tcp, sizeof(tcp)) || r.Get<uint32_t>() != sizeof(nmp) ||
        !r.Get(&nmp, sizeof(nmp))) {
        return unreadable();
    }
    const uint32_t count = r.Get<uint32_t>();
    if (!r.ok) return unreadable();

    // The parameters are complete, so the old caches can go and new empty ones be made for the
    // tiles to enter.
    DropSurface();
    if (!MakeCaches(tcp, nmp)) return unreadable();
    // Each block is handed over to its owner, which frees it; false when the file ends early or the
    // owner refuses it.
    const auto blocks = [&r](uint32_t count, size_t minSize, const auto& add) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t size = r.Get<uint32_t>();
            // The block must hold at least its header and must fit in what is left of the file,
            // checked before any memory is taken for it.
            if (!r.ok || size < minSize || size > static_cast<size_t>(r.end - r.at)) return false;
            // Comes from dtAlloc because Detour releases it with dtFree. After a successful add
            // the cache or mesh owns it; after a failed one it is still ours and is freed here.
            auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
            if (!data) return false;
            r.Get(data, size);
            if (dtStatusFailed(add(data, static_cast<int>(size)))) {
                dtFree(data);
                return false;
            }
        }
        return true;
    };
    const bool layersRead = blocks(count, sizeof(dtTileCacheLayerHeader), [&](unsigned char* data, int size) {
        return tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr);
    });
    if (!layersRead) return unreadable();
    const uint32_t meshCount = r.Get<uint32_t>();
    const bool meshRead = r.ok && blocks(meshCount, sizeof(dtMeshHeader), [&](unsigned char* data, int size) {
        return navMesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
    });
    // Loaded at the first need, the scene's obstacles (a few dozen, each re-meshing a tile) are cut
    // over the coming frames as any new one, not all in the frame that needs the surface.
    if (!meshRead || r.at != r.end || !FinishSurface(false)) return unreadable();
    // Taken over after everything else has succeeded. With them a later rebuild can tell which
    // tiles' triangles changed and voxelise those alone, as after a build made here.
    layoutHash = layout;
    tileHashes = std::move(hashes);
    tilesVoxelised = 0;
    // Remembered routes hold polygon references of the former surface, which may name other
    // polygons or none in this one.
    searches.Invalidate();
    Log::Info("NavMeshWorld: walkable surface loaded from " + name);
    return true;
}

}  // namespace engine
