// The baked mesh on disk: the tile cache's layers and the navigation mesh's
// tiles as the bake left them, so loading one gives the very mesh a bake would.
//
// File: header {magic, format, key, payload size, payload checksum}, then the
// payload {tile cache params, mesh params, stats, layers, mesh tiles}. Every
// field is checked before anything is built; a file that fails any check is
// ignored and the caller bakes (and overwrites it).
#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/nav/nav_internal.h"

namespace ah::nav::detail {

namespace {

constexpr char kMagic[8] = {'A', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bump when the payload layout or the bake's output changes for the same input.
constexpr uint32_t kFormat = 2;  // 2: layers run-length coded
constexpr size_t kKeepFiles = 8;  // newest cache files kept in the directory

struct FileHeader {
    char magic[8];
    uint32_t format;
    uint32_t reserved;
    uint64_t key;
    uint64_t payloadSize;
    uint64_t checksum;
};

// A fast 64-bit hash, eight bytes at a time; strong enough to tell inputs and
// torn or damaged files apart (it guards against accidents, not attacks: a
// cache file only ever holds data this program wrote).
class Hasher {
public:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        words(p, n - n % 8);
        p += n - n % 8;
        n %= 8;
        uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        mix(tail ^ (uint64_t(n) << 56));
    }
    // Whole words only (`n` a multiple of 8): a long input fed in pieces,
    // the last piece through bytes(), hashes as if in one call.
    void words(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (n >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
            p += 8;
            n -= 8;
        }
    }
    template <class T>
    void value(const T& v) { bytes(&v, sizeof v); }
    uint64_t digest() const {
        uint64_t h = m_h ^ m_count;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }

private:
    void mix(uint64_t w) {
        w *= 0x87c37b91114253d5ull;
        w = (w << 31) | (w >> 33);
        m_h = ((m_h ^ w) << 27 | (m_h ^ w) >> 37) * 5 + 0x52dce729;
        ++m_count;
    }
    uint64_t m_h = 0x9e3779b97f4a7c15ull;
    uint64_t m_count = 0;
};

uint64_t checksumOf(const std::vector<unsigned char>& data) {
    Hasher h;
    h.bytes(data.data(), data.size());
    return h.digest();
}

void put(std::vector<unsigned char>& out, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
}
template <class T>
void put(std::vector<unsigned char>& out, const T& v) { put(out, &v, sizeof v); }

// Bounds-checked reads of the payload straight from the file, so the mesh's
// blobs are the only copy in memory.
struct Reader {
    std::istream& in;
    size_t left;
    bool take(void* dst, size_t n) {
        if (n > left) return false;
        if (!in.read(static_cast<char*>(dst), std::streamsize(n))) return false;
        left -= n;
        return true;
    }
    template <class T>
    bool get(T& v) { return take(&v, sizeof v); }
    // A blob of `n` bytes in Detour's allocator (the mesh and cache free it).
    unsigned char* blob(uint32_t n) {
        if (n == 0 || n > left) return nullptr;
        auto* d = static_cast<unsigned char*>(dtAlloc(n, DT_ALLOC_PERM));
        if (d && !take(d, n)) {
            dtFree(d);
            return nullptr;
        }
        return d;
    }
};

struct StoredStats {
    int32_t tilesX, tilesZ, layers, polygons, skippedTriangles;
};

}  // namespace

uint64_t bakeKey(const NavGeometry& g, const NavBakeSettings& s) {
    Hasher h;
    h.value(kFormat);
    h.value(uint32_t(DT_NAVMESH_VERSION));
    h.value(uint32_t(DT_TILECACHE_VERSION));
    h.value(uint32_t(sizeof(void*)));
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                    s.edgeMaxError})
        h.value(f);
    for (int i : {s.tileSize, s.maxObstacles, s.maxLayersPerTile}) h.value(int32_t(i));
    h.value(uint64_t(g.vertices.size()));
    for (const Vec3& v : g.vertices) {
        h.value(v.x);
        h.value(v.y);
        h.value(v.z);
    }
    h.value(uint64_t(g.indices.size()));
    h.bytes(g.indices.data(), g.indices.size() * sizeof(uint32_t));
    // Triangles past the end of `unwalkable` count as walkable: normalise.
    const size_t nt = g.triangleCount();
    h.value(uint64_t(nt));
    for (size_t t = 0; t < nt; ++t) {
        const uint8_t u = t < g.unwalkable.size() && g.unwalkable[t] ? 1 : 0;
        h.value(u);
    }
    return h.digest();
}

std::filesystem::path cacheFileFor(const std::filesystem::path& dir, uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return dir / name;
}

bool loadCachedBake(WorldState& w, const std::filesystem::path& file, uint64_t key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    FileHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    auto reject = [&](const char* why) {
        log::warn("nav cache: ", file.string(), ": ", why, "; baking again");
        return false;
    };
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return reject("not a navigation cache file");
    if (h.format != kFormat) return reject("written by another version");
    if (h.key != key) return reject("baked from other geometry or settings");
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(file, ec);
    if (ec || fileSize != sizeof h + h.payloadSize) return reject("truncated or padded");
    // The checksum over the whole payload first, in pieces; then the payload
    // is read again from the same open file as it is built.
    {
        Hasher sum;
        std::vector<char> piece(size_t(1) << 16);
        uint64_t left = h.payloadSize;
        while (left > 0) {
            const size_t n = size_t(std::min<uint64_t>(left, piece.size()));
            if (!in.read(piece.data(), std::streamsize(n))) return reject("cannot be read");
            left -= n;
            if (left > 0) sum.words(piece.data(), n);
            else sum.bytes(piece.data(), n);
        }
        if (h.payloadSize == 0) sum.bytes(piece.data(), 0);
        if (sum.digest() != h.checksum) return reject("damaged (checksum mismatch)");
    }
    in.clear();
    if (!in.seekg(std::streamoff(sizeof h))) return reject("cannot be read");

    Reader r{in, static_cast<size_t>(h.payloadSize)};
    dtTileCacheParams tcp{};
    dtNavMeshParams nmp{};
    StoredStats st{};
    if (!r.get(tcp) || !r.get(nmp) || !r.get(st)) return reject("truncated");
    // The key matched, so these are what a bake of this input sets; bound them
    // anyway before they size any allocation.
    if (tcp.maxTiles <= 0 || tcp.maxTiles > (1 << 16) || tcp.maxObstacles <= 0 || tcp.maxObstacles > 4096 ||
        nmp.maxTiles <= 0 || nmp.maxTiles > (1 << 14) || nmp.maxPolys <= 0 || nmp.maxPolys > (1 << 22))
        return reject("its parameters are out of range");
    std::unique_ptr<dtTileCache, TileCacheDeleter> cache(dtAllocTileCache());
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!cache || !mesh || !query || dtStatusFailed(cache->init(&tcp, &w.tileAlloc, &w.compressor, &w.meshProcess)) ||
        dtStatusFailed(mesh->init(&nmp)) || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes)))
        return reject("its parameters are not usable");
    uint32_t layers = 0;
    if (!r.get(layers) || layers > uint32_t(cache->getTileCount())) return reject("bad layer count");
    for (uint32_t i = 0; i < layers; ++i) {
        uint32_t n = 0;
        unsigned char* data = r.get(n) ? r.blob(n) : nullptr;
        if (!data) return reject("truncated layer");
        if (dtStatusFailed(cache->addTile(data, int(n), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            return reject("a layer does not fit");
        }
    }
    uint32_t tiles = 0;
    if (!r.get(tiles) || tiles > uint32_t(mesh->getMaxTiles())) return reject("bad tile count");
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t n = 0;
        unsigned char* data = r.get(n) ? r.blob(n) : nullptr;
        if (!data) return reject("truncated tile");
        if (dtStatusFailed(mesh->addTile(data, int(n), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return reject("a tile does not fit");
        }
    }
    if (r.left != 0) return reject("trailing bytes");
    w.stats.tilesX = st.tilesX;
    w.stats.tilesZ = st.tilesZ;
    w.stats.layers = st.layers;
    w.stats.polygons = st.polygons;
    w.stats.skippedTriangles = st.skippedTriangles;
    w.stats.fromCache = true;
    w.cache = std::move(cache);
    w.mesh = std::move(mesh);
    w.query = std::move(query);
    return true;
}

void saveCachedBake(const WorldState& w, const std::filesystem::path& file, uint64_t key) {
    std::vector<unsigned char> payload;
    put(payload, *w.cache->getParams());
    put(payload, *w.mesh->getParams());
    const StoredStats st{w.stats.tilesX, w.stats.tilesZ, w.stats.layers, w.stats.polygons, w.stats.skippedTriangles};
    put(payload, st);
    // Slot order is kept, so a load hands out the same tile and polygon ids.
    const dtTileCache& cache = *w.cache;
    uint32_t layers = 0;
    for (int i = 0; i < cache.getTileCount(); ++i) layers += cache.getTile(i)->header ? 1 : 0;
    put(payload, layers);
    for (int i = 0; i < cache.getTileCount(); ++i) {
        const dtCompressedTile* t = cache.getTile(i);
        if (!t->header) continue;
        put(payload, uint32_t(t->dataSize));
        put(payload, t->data, size_t(t->dataSize));
    }
    const dtNavMesh& mesh = *w.mesh;
    uint32_t tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) tiles += mesh.getTile(i)->header ? 1 : 0;
    put(payload, tiles);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t->header) continue;
        put(payload, uint32_t(t->dataSize));
        put(payload, t->data, size_t(t->dataSize));
    }

    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.key = key;
    h.payloadSize = payload.size();
    h.checksum = checksumOf(payload);

    std::error_code ec;
    const auto dir = file.parent_path();
    std::filesystem::create_directories(dir, ec);
    // Written aside and renamed into place: a reader never sees half a file.
    auto tmp = file;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(payload.data()), std::streamsize(payload.size()));
        if (!out.flush()) {
            log::warn("nav cache: cannot write ", tmp.string());
            out.close();
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        log::warn("nav cache: cannot write ", file.string(), ": ", ec.message());
        std::filesystem::remove(tmp, ec);
        return;
    }

    // Levels under edit leave a file per version: keep the newest few.
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("navmesh-", 0) == 0 && e.path().extension() == ".bin")
            found.emplace_back(e.last_write_time(ec), e.path());
    }
    if (found.size() <= kKeepFiles) return;
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = kKeepFiles; i < found.size(); ++i)
        if (found[i].second != file) std::filesystem::remove(found[i].second, ec);
}

}  // namespace ah::nav::detail
