/*
 * Bakes triangles into a Detour tile cache, navigation mesh and query held by a WorldState. Both
 * bakeWorld overloads lead to bakeFrom, which clears the old bake, sanitises the settings and
 * tries a stored bake before it runs bakeFresh. bakeFresh drops bad triangles, marks the walkable
 * ones, sizes the tile grid and has TileJob build each tile's compressed layers on several
 * threads. The calling thread then adds the layers to the cache and builds the mesh from them.
 * Cache, mesh and query pass to the world only after the last check of bakeFresh.
 */
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/log.h"
#include "platform/nav/nav_internal.h"

namespace ah::nav::detail {

// A record is a header byte h and its bytes: h < 128, the next h + 1 bytes
// as they are; h > 128, the next byte 257 - h times (3 to 128 are written).
dtStatus RunLengthCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                       const int maxCompressedSize, int* compressedSize) {
    // Greedy, one record per turn of the loop. The bytes 7 7 7 7 5 6 become 253 7 1 5 6: a run of
    // four (257 - 4), then two bytes as they are (2 - 1).
    const int n = bufferSize;
    int i = 0, o = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && buffer[i + run] == buffer[i]) ++run;
        if (run >= 3) {
            if (o + 2 > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            // A run of 3 gives 254 and one of 128 gives 129, so a repeat header fits a byte and
            // stays above 128.
            compressed[o++] = static_cast<unsigned char>(257 - run);
            compressed[o++] = buffer[i];
            i += run;
            continue;
        }
        // Bytes as they are, up to where a run of three starts (a shorter run
        // saves nothing, and taking it as it is keeps the worst case bounded).
        int j = i + 1;
        while (j < n && j - i < 128 && !(j + 2 < n && buffer[j] == buffer[j + 1] && buffer[j] == buffer[j + 2])) ++j;
        const int count = j - i;
        if (o + 1 + count > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        // j starts at i + 1 and stops at i + 128, so count is 1 to 128 and the header 0 to 127.
        compressed[o++] = static_cast<unsigned char>(count - 1);
        std::memcpy(compressed + o, buffer + i, static_cast<size_t>(count));
        o += count;
        i = j;
    }
    *compressedSize = o;
    return DT_SUCCESS;
}

// Checks each record's length against both buffers before it copies, so a truncated stream or a
// small buffer ends in failure. Then *bufferSize is left unset, though records already decoded
// stay in the buffer.
dtStatus RunLengthCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                         unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    int i = 0, o = 0;
    while (i < compressedSize) {
        const int h = compressed[i++];
        if (h < 128) {
            const int count = h + 1;
            if (i + count > compressedSize || o + count > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            std::memcpy(buffer + o, compressed + i, static_cast<size_t>(count));
            i += count;
            o += count;
        } else if (h > 128) {
            const int count = 257 - h;
            if (i >= compressedSize || o + count > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            std::memset(buffer + o, compressed[i++], static_cast<size_t>(count));
            o += count;
        } else {
            return DT_FAILURE;  // never written
        }
    }
    *bufferSize = o;
    return DT_SUCCESS;
}

// Gives walkable polygons their flag as a mesh tile is made. Detour's standard filter passes a
// polygon only if it shares an include flag, so zero keeps the others out of its searches.
void WalkFlagProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                              unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i)
        polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? kWalkFlag : 0;
}

namespace {

// Forwards Recast's own warnings and errors to the platform log.
class BuildContext final : public rcContext {
public:
    // true turns logging on; with false rcContext would never call doLog.
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        log::warn("nav bake: ", std::string_view(msg, static_cast<size_t>(len)));
    }
};

// Returns value held to [lo, hi] and warns on each change. Anything not finite becomes lo, even
// plus infinity: an infinite cellSize ends as 0.05, not 2.
template <class T>
T clampSetting(const char* name, T value, T lo, T hi) {
    // NaN fails both comparisons below, so test it first.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            log::warn("nav bake: setting ", name, " is not finite; using ", lo);
            return lo;
        }
    }
    if (value < lo || value > hi) {
        const T fixed = value < lo ? lo : hi;
        log::warn("nav bake: setting ", name, " = ", value, " is outside [", lo, ", ", hi, "]; using ", fixed);
        return fixed;
    }
    return value;
}

NavBakeSettings sanitize(NavBakeSettings s) {
    s.cellSize = clampSetting("cellSize", s.cellSize, 0.05f, 2.0f);
    s.cellHeight = clampSetting("cellHeight", s.cellHeight, 0.02f, 2.0f);
    s.agentRadius = clampSetting("agentRadius", s.agentRadius, 0.0f, 10.0f);
    s.agentHeight = clampSetting("agentHeight", s.agentHeight, 0.1f, 20.0f);
    s.agentMaxClimb = clampSetting("agentMaxClimb", s.agentMaxClimb, 0.0f, 10.0f);
    s.agentMaxSlope = clampSetting("agentMaxSlope", s.agentMaxSlope, 0.0f, 89.0f);
    s.tileSize = clampSetting("tileSize", s.tileSize, 16, 200);
    s.edgeMaxError = clampSetting("edgeMaxError", s.edgeMaxError, 0.1f, 3.0f);
    s.maxObstacles = clampSetting("maxObstacles", s.maxObstacles, 1, 4096);
    s.maxLayersPerTile = clampSetting("maxLayersPerTile", s.maxLayersPerTile, 1, 16);
    // A tile layer with its border must fit in 255 cells per side.
    const int border = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
    // Uses the radius and cell size already clamped above. With agentRadius 10 and cellSize 0.25
    // the border is 40 + 3 = 43, so a tileSize of 200 would make 286 cells and becomes 255 - 86 =
    // 169.
    if (s.tileSize + 2 * border > 255) {
        const int fixed = std::max(16, 255 - 2 * border);
        log::warn("nav bake: tileSize ", s.tileSize, " with a border of ", border, " cells exceeds 255; using ",
                  fixed);
        s.tileSize = fixed;
    }
    return s;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The bits needed to number v things: 5 rounds up to 8 and gives 3. Zero counts as 1 and gives 0.
int ilog2NextPow2(unsigned v) { return static_cast<int>(dtIlog2(dtNextPow2(std::max(1u, v)))); }

}  // namespace

namespace {

// Recast's own messages of one tile, kept for the log in tile order.
class TileContext final : public rcContext {
public:
    explicit TileContext(std::vector<std::string>& lines) : rcContext(true), m_lines(lines) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_PROGRESS) m_lines.emplace_back(msg, static_cast<size_t>(len));
    }

private:
    // Belongs to the TileLayers being built, which must outlive this context. Each tile has its
    // own list, so the threads need no lock.
    std::vector<std::string>& m_lines;
};

// One tile's compressed layers (null where a layer failed to build), not yet
// in the cache; whatever is left here when it goes is freed.
struct TileLayers {
    std::vector<std::string> recastLog;
    // True only when every Recast step succeeded, from the heightfield to the layers, not just the
    // rasterising.
    bool rasterised = false;
    // How many layers Recast found; may exceed layers.size(), as build keeps at most
    // maxLayersPerTile.
    int floors = 0;
    // Data and its size in bytes; the place in the list is the layer's number.
    std::vector<std::pair<unsigned char*, int>> layers;

    TileLayers() = default;
    TileLayers(TileLayers&& o) noexcept { *this = std::move(o); }
    // Swaps the buffers instead of overwriting them: what this object held goes to o, whose
    // destructor frees it, so each buffer keeps exactly one owner.
    TileLayers& operator=(TileLayers&& o) noexcept {
        std::swap(recastLog, o.recastLog);
        std::swap(layers, o.layers);
        rasterised = o.rasterised;
        floors = o.floors;
        return *this;
    }
    // Detour allocated the buffers, so dtFree must release them; it ignores the null entries left
    // by failed or handed over layers.
    ~TileLayers() {
        for (auto& [data, size] : layers) dtFree(data);
    }
};

// What every tile of a bake reads, and the building of one tile's layers.
struct TileJob {
    // References and pointers into the caller's data, so a job must not outlive bakeFresh. It is
    // filled by position there: reordering these fields without the initialiser would swap values
    // silently.
    const std::vector<int>& tris;
    const std::vector<unsigned char>& areas;
    const float* vf;
    int nverts;
    const NavBakeSettings& s;
    const float* bmin;
    const float* bmax;
    // World units: a tile's side without its border, and the border's width.
    float tileWorld, pad;
    // Counted in cells, not world units; fieldSize is a tile's side with the border on both sides.
    int fieldSize, walkableHeight, walkableClimb, walkableRadius, border;
    dtTileCacheCompressor* compressor;  // stateless: shared by the threads

    // Writes only to its own result, so many threads may call it on one job. Failures go into the
    // result, not the log: rasterised stays false, or a layer's data is null.
    TileLayers build(int tx, int ty, const std::vector<int>& bucket) const {
        TileLayers out;
        TileContext ctx(out.recastLog);
        std::vector<int> localTris;
        std::vector<unsigned char> localAreas;
        localTris.reserve(bucket.size() * 3);
        localAreas.reserve(bucket.size());
        for (int t : bucket) {
            // Only the triangle list is cut down; its indices still point into the whole vertex
            // array, so vf and nverts go to Recast unchanged.
            localTris.insert(localTris.end(), tris.begin() + t * 3, tris.begin() + t * 3 + 3);
            localAreas.push_back(areas[size_t(t)]);
        }
        // The tile's square grown by pad on each side, with the full height of the geometry. For
        // cellSize 0.25, tileSize 48 and a border of 5, tile 1 from an origin of 0 covers 12 to 24
        // and its field 10.75 to 25.25: 58 cells, or 48 + 2 * 5.
        float fmin[3] = {bmin[0] + float(tx) * tileWorld - pad, bmin[1], bmin[2] + float(ty) * tileWorld - pad};
        float fmax[3] = {bmin[0] + float(tx + 1) * tileWorld + pad, bmax[1], bmin[2] + float(ty + 1) * tileWorld + pad};

        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
        // The chain stops at the first failure, a failed allocation included, so no step runs on
        // the result of one that failed.
        bool ok = hf && chf && lset &&
                  rcCreateHeightfield(&ctx, *hf, fieldSize, fieldSize, fmin, fmax, s.cellSize, s.cellHeight) &&
                  rcRasterizeTriangles(&ctx, vf, nverts, localTris.data(), localAreas.data(), int(localAreas.size()),
                                       *hf, walkableClimb);
        if (ok) {
            rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *hf);
            // Has to follow the low obstacle filter, which could otherwise make a span beside a
            // drop walkable again.
            rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *hf);
            // Erosion comes before the layers are cut, so they hold only places where the agent's
            // centre may stand.
            ok = rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *hf, *chf) &&
                 rcErodeWalkableArea(&ctx, walkableRadius, *chf) &&
                 rcBuildHeightfieldLayers(&ctx, *chf, border, walkableHeight, *lset);
        }
        out.rasterised = ok;
        if (ok) {
            out.floors = lset->nlayers;
            for (int i = 0; i < std::min(lset->nlayers, s.maxLayersPerTile); ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                // buildNavMeshTilesAt finds layers by tx and ty; tlayer tells apart the floors of
                // one tile.
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                // Recast leaves the border out of a layer, so width and height are tileSize at
                // most, which sanitize holds to 200 and a byte can store.
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int dataSize = 0;
                if (dtStatusFailed(
                        dtBuildTileCacheLayer(compressor, &header, layer.heights, layer.areas, layer.cons, &data, &dataSize))) {
                    dtFree(data);
                    data = nullptr;
                }
                // Failed layers are pushed too, so the ones after them keep their numbers in the
                // log.
                out.layers.emplace_back(data, dataSize);
            }
        }
        // Reached on success and failure alike; the free functions accept null. The kept layers
        // are compressed copies and don't need the set any more.
        rcFreeHeightfieldLayerSet(lset);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightField(hf);
        return out;
    }
};

// One value for the whole process, written by setBakeThreads and read by forEachInParallel; zero
// or less means choose by hardware.
std::atomic<int>& bakeThreadsSlot() {
    static std::atomic<int> n{0};
    return n;
}

// Runs body(0..count-1) on up to the bake's threads; the calling thread is one of them.
void forEachInParallel(size_t count, const std::function<void(size_t)>& body) {
    int threads = bakeThreadsSlot();
    // hardware_concurrency may return 0 when it can't tell, hence the lower bound of 1. The limit
    // of 8 applies to this automatic choice only, not to a number that was set.
    if (threads <= 0) threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    // No more threads than items; with a count of 0 no helper starts and run returns at once.
    threads = int(std::min<size_t>(size_t(threads), count));
    std::atomic<size_t> next{0};
    auto run = [&] {
        // fetch_add hands each index to exactly one thread, so slow tiles don't hold up the others
        // as a fixed split would.
        for (size_t i; (i = next.fetch_add(1)) < count;) body(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
    // The helpers use next and body by reference, so they must end before this returns. Joining
    // also makes their results visible to the caller.
    for (std::thread& h : helpers) h.join();
}

// False means there is no usable mesh: the new objects are freed and the world's pointers stay as
// they were, though stats may be partly filled. Expects stats to be cleared beforehand, since
// layers and polygons are added up.
bool bakeFresh(WorldState& w, const NavGeometry& geometry, const NavBakeSettings& s) {

    // Valid triangles only; bad ones are reported once with a count and the first place.
    const auto& verts = geometry.vertices;
    // Three vertex indices per kept triangle; from here on a triangle's number is its place in
    // this list, not in the geometry.
    std::vector<int> tris;
    std::vector<uint8_t> noWalk;  // parallel to the kept triangles
    tris.reserve(geometry.indices.size());
    int skipped = 0;
    size_t firstBad = 0;
    for (size_t t = 0; t < geometry.triangleCount(); ++t) {
        const uint32_t* idx = &geometry.indices[t * 3];
        bool ok = true;
        // The index is tested before the vertex is read, so an index out of range never reaches
        // verts.
        for (int k = 0; k < 3; ++k) ok = ok && idx[k] < verts.size() && finite(verts[idx[k]]);
        if (!ok) {
            if (skipped++ == 0) firstBad = t;
            continue;
        }
        tris.insert(tris.end(), {int(idx[0]), int(idx[1]), int(idx[2])});
        // The unwalkable list may be shorter than the triangles; those past its end are judged by
        // slope alone.
        noWalk.push_back(t < geometry.unwalkable.size() ? geometry.unwalkable[t] : 0);
    }
    if (geometry.indices.size() % 3 != 0)
        log::warn("nav bake: index count ", geometry.indices.size(), " is not a multiple of 3; the tail is ignored");
    if (skipped > 0)
        log::warn("nav bake: skipped ", skipped, " bad triangle(s) (index out of range or non-finite vertex), first #",
                  firstBad);
    // Set before the early returns below, so a failed bake reports the count too.
    w.stats.skippedTriangles = skipped;
    const int ntris = static_cast<int>(tris.size() / 3);
    if (ntris == 0) {
        log::warn("nav bake: no geometry; the navigation mesh is empty");
        return false;
    }

    BuildContext ctx;
    // Recast reads the vertices as packed floats, so Vec3 must be three floats with nothing
    // between them. A kept triangle proves that verts[0] exists, so this has to stay after the
    // empty check.
    const float* vf = ptr(verts[0]);
    const int nverts = static_cast<int>(verts.size());
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    // Only sets the area of triangles flat enough and leaves the rest alone, so areas must start
    // at zero.
    rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, vf, nverts, tris.data(), ntris, areas.data());
    // Overrides the slope test. These triangles stay in the list and still rasterise, so they
    // block the way without being walkable.
    for (size_t t = 0; t < areas.size(); ++t)
        if (noWalk[t]) areas[t] = 0;
    if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != 0; })) {
        log::warn("nav bake: no walkable triangle; floors must face up (clockwise seen from above)");
        return false;
    }

    // Bounds only over the triangles in use: stray vertices must not grow the grid.
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    for (int i : tris) {
        dtVmin(bmin, ptr(verts[size_t(i)]));
        dtVmax(bmax, ptr(verts[size_t(i)]));
    }
    const int ts = s.tileSize;
    const float tileWorld = float(ts) * s.cellSize;
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
    // Rounded up so a partly filled tile counts: 100 cells at 48 a tile give 147 / 48 = 3.
    const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
    const int tileBits = ilog2NextPow2(unsigned(tw * th * s.maxLayersPerTile));
    if (tileBits > 14) {
        log::warn("nav bake: ", tw, "x", th, " tiles of ", s.maxLayersPerTile,
                  " layers do not fit in 32-bit polygon ids; raise cellSize or tileSize");
        return false;
    }
    // Detour's 32-bit ids keep at least 10 bits for a salt, leaving 22 for tile and polygon. 10 x
    // 10 tiles of 4 layers are 400, so 9 bits, and 13 remain: 8192 polygons a tile. The limit of
    // 14 above leaves 8 bits, or 256.
    const int polyBits = 22 - tileBits;

    // Height and radius round up and climb rounds down, so the grid never grants more than the
    // agent can do. With cells of 0.25, a height of 1.8 is 8 cells, a climb of 0.4 is 1 and a
    // radius of 0.6 is 3.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Wider than the erosion, which also eats inwards from the field's own edge; without it a gap
    // would open along each tile seam.
    const int border = walkableRadius + 3;

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, bmin);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = ts;
    tcp.height = ts;
    // World units here, unlike the cell counts passed to Recast above.
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = s.edgeMaxError;
    // Each floor of a tile takes a slot of its own.
    tcp.maxTiles = tw * th * s.maxLayersPerTile;
    tcp.maxObstacles = s.maxObstacles;

    // Held locally so an early return frees them. The cache keeps pointers to the world's
    // allocator, compressor and mesh process, which must outlive it.
    std::unique_ptr<dtTileCache, TileCacheDeleter> cache(dtAllocTileCache());
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!cache || !mesh || !query ||
        dtStatusFailed(cache->init(&tcp, &w.tileAlloc, &w.compressor, &w.meshProcess))) {
        log::error("nav bake: cannot initialise the tile cache");
        return false;
    }
    dtNavMeshParams nmp{};
    // The same origin and tile size as the cache, so tile (x, y) is the same place in both.
    dtVcopy(nmp.orig, bmin);
    nmp.tileWidth = tileWorld;
    nmp.tileHeight = tileWorld;
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << polyBits;
    if (dtStatusFailed(mesh->init(&nmp)) || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes))) {
        log::error("nav bake: cannot initialise the navigation mesh");
        return false;
    }

    // Bucket triangles by the tiles their bounds (grown by the border) touch.
    std::vector<std::vector<int>> tileTris(size_t(tw * th));
    const float pad = float(border) * s.cellSize;
    for (int t = 0; t < ntris; ++t) {
        float tmin[3], tmax[3];
        dtVcopy(tmin, ptr(verts[size_t(tris[size_t(t) * 3])]));
        dtVcopy(tmax, tmin);
        for (int k = 1; k < 3; ++k) {
            dtVmin(tmin, ptr(verts[size_t(tris[size_t(t) * 3 + k])]));
            dtVmax(tmax, ptr(verts[size_t(tris[size_t(t) * 3 + k])]));
        }
        // With tiles of 12 and a pad of 1.25, a triangle from x 12.5 to 13 lies in tile 1 but also
        // goes to tile 0, as 11.25 / 12 rounds down to 0. The clamp catches the pad reaching past
        // the grid's edge.
        const int x0 = std::clamp(int(std::floor((tmin[0] - pad - bmin[0]) / tileWorld)), 0, tw - 1);
        const int x1 = std::clamp(int(std::floor((tmax[0] + pad - bmin[0]) / tileWorld)), 0, tw - 1);
        const int z0 = std::clamp(int(std::floor((tmin[2] - pad - bmin[2]) / tileWorld)), 0, th - 1);
        const int z1 = std::clamp(int(std::floor((tmax[2] + pad - bmin[2]) / tileWorld)), 0, th - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) tileTris[size_t(z * tw + x)].push_back(t);
    }

    // Each tile's layers are built on their own (in parallel: they share only
    // read-only inputs), then added to the cache in tile order, with every
    // warning in that order, so the mesh and the log are the same whatever
    // the number of threads.
    TileJob job{tris, areas, vf, nverts, s, bmin, bmax, tileWorld, pad, ts + border * 2,
                walkableHeight, walkableClimb, walkableRadius, border, &w.compressor};
    // Tiles no triangle touches are left out; the row by row order here is the order of the cache
    // and the log.
    std::vector<std::pair<int, int>> work;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx)
            if (!tileTris[size_t(ty * tw + tx)].empty()) work.emplace_back(tx, ty);
    // Sized before the threads start: each writes only its own slot, and the vector never moves
    // under them.
    std::vector<TileLayers> built(work.size());
    forEachInParallel(work.size(), [&](size_t i) {
        const auto [tx, ty] = work[i];
        built[i] = job.build(tx, ty, tileTris[size_t(ty * tw + tx)]);
    });
    for (size_t i = 0; i < work.size(); ++i) {
        const auto [tx, ty] = work[i];
        TileLayers& t = built[i];
        for (const std::string& line : t.recastLog) log::warn("nav bake: ", line);
        if (!t.rasterised) {
            log::warn("nav bake: tile (", tx, ", ", ty, ") failed to rasterise");
            continue;
        }
        for (size_t l = 0; l < t.layers.size(); ++l) {
            auto& [data, dataSize] = t.layers[l];
            if (!data) {
                log::warn("nav bake: tile (", tx, ", ", ty, ") layer ", l, " failed to build");
                continue;
            }
            // With this flag the cache frees the data, but only once it has accepted it; after a
            // refusal it is still ours to free.
            if (dtStatusFailed(cache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                dtFree(data);
                log::warn("nav bake: tile (", tx, ", ", ty, ") layer ", l, " does not fit the cache");
            } else {
                ++w.stats.layers;
            }
            data = nullptr;  // the cache's now, or freed
        }
        if (t.floors > s.maxLayersPerTile)
            log::warn("nav bake: tile (", tx, ", ", ty, ") has ", t.floors, " floors; only ", s.maxLayersPerTile,
                      " kept");
    }
    // Waits until all layers are in, as each call builds every layer the cache holds for that
    // tile.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) cache->buildNavMeshTilesAt(tx, ty, mesh.get());

    // Through a const pointer because the getTile open to callers is the const one; the other
    // overload is private.
    const dtNavMesh* cm = mesh.get();
    for (int i = 0; i < cm->getMaxTiles(); ++i) {
        const dtMeshTile* tile = cm->getTile(i);
        // Unused slots have no header.
        if (tile && tile->header) w.stats.polygons += tile->header->polyCount;
    }
    w.stats.tilesX = tw;
    w.stats.tilesZ = th;
    if (w.stats.polygons == 0) {
        log::warn("nav bake: nothing walkable is left after eroding by the agent radius");
        return false;
    }
    // Moving the pointers leaves the objects where they are, so the query's own pointer to the
    // mesh stays valid.
    w.cache = std::move(cache);
    w.mesh = std::move(mesh);
    w.query = std::move(query);
    return true;
}

}  // namespace

namespace {

// Either geometry is given, or collect makes it (and it may be let go early).
bool bakeFrom(WorldState& w, const NavGeometry* given, const std::function<NavGeometry()>* collect,
              const NavBakeSettings& requested, const std::filesystem::path& cacheDir) {
    // The time covers collecting, loading and saving as well as the bake.
    const auto started = std::chrono::steady_clock::now();
    w.cache.reset();
    // The query points into the mesh, so it goes first.
    w.query.reset();
    w.mesh.reset();
    w.stats = {};
    // Done before the key is made, so settings that clamp to the same values share one stored
    // bake: a tileSize of 300 and one of 200 give the same key.
    const NavBakeSettings s = sanitize(requested);
    w.settings = s;
    NavGeometry made;
    // Needed even when a stored bake exists, since the key is made from the geometry.
    if (!given) made = (*collect)();
    // Bound to the variable, not its contents: when made is emptied and collected again below,
    // this sees the new geometry.
    const NavGeometry& geometry = given ? *given : made;
    const uint64_t key = cacheDir.empty() ? 0 : bakeKey(geometry, s);
    const auto file = cacheDir.empty() ? std::filesystem::path{} : cacheFileFor(cacheDir, key);
    // Takes the error instead of throwing; a path that can't be examined counts as no stored bake.
    std::error_code ec;
    bool ok = false;
    if (!file.empty() && std::filesystem::exists(file, ec)) {
        if (!given) made = NavGeometry{};  // the stored mesh and the geometry are never held together
        ok = loadCachedBake(w, file, key);
        // Collects a second time, so collect must be repeatable and give the same geometry: the
        // key saved below came from the first.
        if (!ok && !given) made = (*collect)();
    }
    if (ok) {
        // bakeFresh, which names the first bad triangle, did not run, so the stored count is
        // reported here.
        if (w.stats.skippedTriangles > 0)
            log::warn("nav bake: skipped ", w.stats.skippedTriangles,
                      " bad triangle(s) (index out of range or non-finite vertex)");
    } else {
        ok = bakeFresh(w, geometry, s);
        // Failed bakes are not stored, so the next attempt bakes again and repeats its warnings.
        if (ok && !file.empty()) saveCachedBake(w, file, key);
    }
    w.stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return ok;
}

}  // namespace

// The caller's geometry is only read and stays in memory throughout.
bool bakeWorld(WorldState& w, const NavGeometry& geometry, const NavBakeSettings& requested,
               const std::filesystem::path& cacheDir) {
    return bakeFrom(w, &geometry, nullptr, requested, cacheDir);
}

// collect runs on the calling thread, once or, if a stored bake fails to load, twice.
bool bakeWorld(WorldState& w, const std::function<NavGeometry()>& collect, const NavBakeSettings& requested,
               const std::filesystem::path& cacheDir) {
    return bakeFrom(w, nullptr, &collect, requested, cacheDir);
}

}  // namespace ah::nav::detail

namespace ah::nav {

// Zero or less returns to the automatic choice. Tiles already being built keep the number read at
// their start.
void setBakeThreads(int threads) { detail::bakeThreadsSlot() = threads; }

}  // namespace ah::nav
