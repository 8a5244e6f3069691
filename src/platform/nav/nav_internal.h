// Shared state of one NavWorld; private to the nav module.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/nav/nav_world.h"

namespace ah::nav::detail {

inline constexpr unsigned short kWalkFlag = 0x01;
inline constexpr int kMaxPathPolys = 1024;   // corridor and search length
inline constexpr int kMaxCorners = 256;      // straight-path corners measured per agent
inline constexpr int kMaxSearchNodes = 4096;

inline const float* ptr(const Vec3& v) { return &v.x; }
inline Vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }

// Tile layers are run-length coded (runs of a byte, or up to 128 bytes as
// they are): a layer's heights, areas and connections are long runs, so the
// school's 2.1 MB of layers keep in about a tenth, and decoding is a memset
// or memcpy a run, next to nothing against the rest of an obstacle rebuild.
struct RunLengthCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize + (bufferSize + 127) / 128 + 1; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

// Every walkable polygon gets the walk flag the query filter asks for;
// carved polygons are null area and never reach the mesh.
struct WalkFlagProcess final : dtTileCacheMeshProcess {
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

struct NavMeshDeleter { void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); } };
struct TileCacheDeleter { void operator()(dtTileCache* t) const { dtFreeTileCache(t); } };
struct QueryDeleter { void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); } };

struct ObstacleSlot {
    NavObstacleDesc desc;
    uint32_t generation = 1;
    bool alive = false;
    dtObstacleRef ref = 0;      // in the tile cache; 0 = not carving
    Vec3 carvedCenter;          // pose `ref` was made with
    float carvedYaw = 0;
    Vec3 anchorCenter;          // carve-only-when-stationary: where it last came to rest
    float anchorYaw = 0;
    float stillTime = 0;        // seconds within moveThreshold of the anchor
    bool dirty = true;          // pose, shape or switch changed since it was carved
};

struct AgentSlot {
    std::unique_ptr<NavAgent> agent;
    uint32_t generation = 1;
};

struct WorldState {
    NavBakeSettings settings;
    NavBakeStats stats;

    RunLengthCompressor compressor;
    WalkFlagProcess meshProcess;
    dtTileCacheAlloc tileAlloc;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtTileCache, TileCacheDeleter> cache;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;

    std::vector<AgentSlot> agents;
    std::vector<ObstacleSlot> obstacles;
    std::vector<dtObstacleRef> orphanRefs;  // removed obstacles still carving until the next sync

    // Scratch for agents, shared: everything runs on one thread.
    std::vector<float> cornerVerts = std::vector<float>(kMaxCorners * 3);
    std::vector<unsigned char> cornerFlags = std::vector<unsigned char>(kMaxCorners);
    std::vector<dtPolyRef> cornerPolys = std::vector<dtPolyRef>(kMaxCorners);
    std::vector<dtPolyRef> pathPolys = std::vector<dtPolyRef>(kMaxPathPolys);
    // Bumped whenever tiles are rebuilt or the mesh is baked: kept routes'
    // polygon refs may be stale.
    uint64_t meshEdits = 1;

    WorldState() { filter.setIncludeFlags(kWalkFlag); filter.setExcludeFlags(0); }

    bool ready() const { return mesh && cache && query; }
    // Nearest polygon within the box `extents` around p; 0 if none.
    dtPolyRef snap(Vec3 p, Vec3 extents, Vec3* out) const;
    // Pushes obstacle changes into the tile cache and rebuilds until every
    // touched tile is current. Returns whether any tile was rebuilt.
    bool syncObstacles(float dt);
    void flushCache();
};

// Builds mesh, cache and query into `w` from the geometry; false on failure
// (state left empty). With a cache directory, a mesh stored there for the same
// geometry and settings is loaded instead, and a fresh bake is stored.
bool bakeWorld(WorldState& w, const NavGeometry& geometry, const NavBakeSettings& settings,
               const std::filesystem::path& cacheDir = {});
// The same with the geometry made by `collect`: when a stored mesh is there,
// the geometry is let go once keyed, before the mesh is read, and made again
// only if the stored mesh is refused.
bool bakeWorld(WorldState& w, const std::function<NavGeometry()>& collect, const NavBakeSettings& settings,
               const std::filesystem::path& cacheDir);

// What a baked mesh depends on: the geometry, the (sanitised) settings and
// the formats of this build.
uint64_t bakeKey(const NavGeometry& geometry, const NavBakeSettings& settings);
std::filesystem::path cacheFileFor(const std::filesystem::path& dir, uint64_t key);
// False, with `w` untouched, when the file is missing or fails any check.
bool loadCachedBake(WorldState& w, const std::filesystem::path& file, uint64_t key);
void saveCachedBake(const WorldState& w, const std::filesystem::path& file, uint64_t key);

}  // namespace ah::nav::detail
