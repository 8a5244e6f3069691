#include "platform/render/render_server.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/occlusion.h"
#include "platform/render/shaders.h"
#include "platform/render/transforms.h"

namespace ah::render {

namespace {

// Lowest to highest cost. The menu's Low, Medium and High are 1, 3 and 5.
const QualityPreset kPresets[] = {
    {"Lowest", 0.5f, 1, 0, 1, 0, 20},
    {"Low", 0.6f, 2, 0, 1, 0, 25},
    {"Reduced", 0.75f, 4, 0, 1, 0, 30},
    {"Medium", 0.85f, 6, 0, 1, 0, 35},
    {"Detailed", 1.0f, 8, 1024, 1, 2, 45},
    {"High", 1.0f, 8, 1024, 4, 4, 60},
};
constexpr int kPresetCount = int(sizeof kPresets / sizeof kPresets[0]);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    BoundingSphere bounds;
    // Kept for merging static instances: 8 floats a vertex (position, normal, uv).
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    bool merged = false;  // a static batch's world-space mesh
    bool skinned = false;  // carries joints and weights; drawn by the skinned programs, never merged
};

constexpr GLsizei kVertexStride = 8 * sizeof(float);
// Skinned meshes add four joint indices and four weights: 16 floats a vertex.
constexpr GLsizei kSkinnedStride = 16 * sizeof(float);

// A fresh vertex array over an interleaved vertex buffer and an index buffer.
void createBuffers(GpuMesh& m) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
}

void releaseBuffers(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m.vao = m.vbo = m.ebo = 0;
}

// Edge of the cubic cells instances are merged in, scene units. Small enough
// that culling still drops much of a level, large enough that a floor's
// rooms of one surface become a few draws: under a software rasteriser each
// draw costs about as much as a few thousand shaded pixels.
const float kBatchCell = 32.0f;

// A dynamic instance whose matrix has not changed for this many frames is
// merged like a static one (a door at rest); moving leaves the batch again.
constexpr uint32_t kRestFrames = 30;

// Instances smaller than this (bounding radius, scene units) are detail:
// left out beyond the preset's detail distance, where they would cover a
// few pixels each for the cost of all their triangles.
constexpr float kDetailRadius = 1.0f;
constexpr float kDetailCell = 8.0f;
bool isDetail(float radius) { return radius < kDetailRadius; }

// Triangles of at least this area (square scene units) in merged meshes of
// big things are drawn into the occlusion buffer: walls, floors, facades,
// doors at rest; furniture and trim are left out (many triangles, little cover).
constexpr float kOccluderArea = 0.25f;

// Triangles the depth pre-pass draws at most, nearest draws first (see bench/README.md).
constexpr int kPrepassTriangles = 40000;

// Merged meshes carry the per-surface values per vertex, and the texture
// transform baked into the uvs: 17 floats a vertex (position, normal, uv,
// colour, specular strength and exponent, emission).
constexpr int kMergedFloats = 17;
constexpr GLsizei kMergedStride = kMergedFloats * sizeof(float);

// What two instances must share to be merged: the texture, the winding and
// face culling, shadow casting, and the cell. Compared and hashed as bytes, so
// it is zero-filled before it is set.
struct BatchKey {
    uint32_t textureIndex, textureGeneration;
    uint32_t flags;  // 1 double-sided, 2 casts shadows, 4 mirrored, 8 detail
    int32_t cell[3];

    bool operator==(const BatchKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(BatchKey) == 6 * 4, "BatchKey must have no padding");

// The parts' own values a merged mesh bakes in; a change rebuilds it.
struct BakedLook {
    float tiling[2], offset[2], color[4], specular[2], emission[3];
    bool operator==(const BakedLook& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

float clampedSpecular(const Material& mat) { return std::clamp(mat.specular, 0.0f, 1.0f); }
float clampedShininess(const Material& mat) { return std::clamp(mat.shininess, 1.0f, 256.0f); }

BakedLook bakedLook(const Material& mat) {
    Color c = mat.baseColor(), e = mat.emission();
    return {{mat.tiling.x, mat.tiling.y},
            {mat.offset.x, mat.offset.y},
            {c.r, c.g, c.b, c.a},
            {clampedSpecular(mat), clampedShininess(mat)},
            {e.r, e.g, e.b}};
}

struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        const auto* p = reinterpret_cast<const unsigned char*>(&k);
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof k; ++i) h = (h ^ p[i]) * 1099511628211ull;
        return size_t(h);
    }
};

struct IndexRange {
    uint32_t first, count;  // in indices
};

struct Batch {
    BatchKey key;
    Material look;  // a copy of a member's material, for the uniforms
    std::vector<InstanceId> members;
    GpuMesh mesh;   // world space
    Vec3 boundsMin, boundsMax;   // world box of the merged mesh
    // Each member's world box, min and max: a batch is hidden when all are,
    // though the box of all (a row of lockers seen along its length) is not.
    std::vector<Vec3> memberBoxes;
    // Each member's run of indices, parallel to its box: the members in
    // view and not hidden are drawn alone, in as few runs as they make.
    std::vector<IndexRange> memberRanges;
    std::vector<Vec3> occluders;  // its big triangles, three corners each, for the occlusion buffer
    bool dirty = true;
};

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    bool mipmaps = false;
};

struct Instance {
    MeshId mesh;
    MaterialId material;
    Mat4 world;
    float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool mirrored = false;
    bool visible = true;
    bool isStatic = false;
    uint32_t movedAt = 0;  // the server's frame of the last change of matrix
    int batch = -1;  // index into Impl::batches while merged
    BakedLook baked{};  // what the batch holds of it
    std::vector<Mat4> joints;  // skinned meshes: joint matrices in object space
};

// One draw of the main or shadow pass: an instance on its own or a static batch.
struct DrawItem {
    const GpuMesh* mesh;
    const Material* material;
    const Mat4* world;
    const float* normal;
    bool mirrored;
    float depth;  // nearest distance along the view, for front-to-back order
    const std::vector<Mat4>* joints = nullptr;  // set for a skinned mesh
    Vec3 centre;            // world bounding sphere
    float radius = 0;
    uint32_t lights = 0;    // bit i: the frame's point light i reaches it
    // A batch with members left out: runs [rangeFirst, +rangeCount) of the
    // frame's index ranges; none, the whole mesh.
    uint32_t rangeFirst = 0, rangeCount = 0;
};

struct OverlayVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct LineVertex {
    float x, y, z;
    uint8_t r, g, b, a;
};

struct OverlayBatch {
    GLuint texture;
    bool clipped;
    Rect clip;
    GLint first;
    GLsizei count;
};

// The offscreen colour + depth target the 3D scene renders into, with an
// optional multisampled twin that resolves into it.
struct SceneTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int width = 0, height = 0, samples = 0;

    void release() {
        GLuint fbos[] = {fbo, msFbo};
        GLuint rbos[] = {color, depth, msColor, msDepth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(4, rbos);
        *this = {};
    }
};

Color encodeSrgb(Color c) {
    auto e = [](float v) { return std::pow(std::clamp(v, 0.0f, 1.0f), 1.0f / 2.2f); };
    return {e(c.r), e(c.g), e(c.b), c.a};
}

uint8_t toByte(float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

void computeNormals(MeshData& m) {
    m.normals.assign(m.positions.size(), Vec3{});
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
        Vec3 n = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        m.normals[a] += n;
        m.normals[b] += n;
        m.normals[c] += n;
    };
    if (m.indices.empty())
        for (uint32_t i = 0; i + 2 < m.positions.size(); i += 3) tri(i, i + 1, i + 2);
    else
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) tri(m.indices[i], m.indices[i + 1], m.indices[i + 2]);
    for (Vec3& n : m.normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vec3::up();
}

}  // namespace

struct RenderServer::Impl {
    SlotPool<GpuMesh, MeshTag> meshes;
    SlotPool<GpuTexture, TextureTag> textures;
    SlotPool<Material, MaterialTag> materials;
    SlotPool<Instance, InstanceTag> instances;
    SlotPool<PointLight, LightTag> lights;

    GLuint litProgram = 0, depthProgram = 0, overlayProgram = 0;
    struct LitLocations {
        GLint model, normalMatrix, viewProj, lightViewProj, uvTransform;
        GLint albedo, shadowMap, baseColor;
        GLint cameraPos, ambient, dirToLight, dirColor, shadowOn, shadowTexel;
        GLint pointCount, pointPosRange, pointColor;
        GLint spotPos, spotDir, spotColor, spotParams;
        GLint fogMode, fogColor, fogParams;
        GLint joints;
        GLint brightness;
    };
    // The lit program specialised for skinning, shadows (off, one look,
    // four looks) and each fog mode, compiled on first use; index
    // skinned * 12 + shadows * 4 + fog mode. The general
    // program (litProgram) stands in for one the driver refuses.
    struct LitVariant {
        GLuint program = 0;
        LitLocations loc{};
        bool tried = false;
    };
    LitVariant litVariants[24];
    LitVariant general;

    static LitLocations locationsOf(GLuint program) {
        auto u = [&](const char* name) { return glGetUniformLocation(program, name); };
        LitLocations L = {
            u("u_model"),       u("u_normalMatrix"), u("u_viewProj"),      u("u_lightViewProj"), u("u_uvTransform"),
            u("u_albedo"),      u("u_shadowMap"),    u("u_baseColor"),
            u("u_cameraPos"),   u("u_ambient"),      u("u_dirToLight"),    u("u_dirColor"),      u("u_shadowOn"),
            u("u_shadowTexel"), u("u_pointCount"),   u("u_pointPosRange"), u("u_pointColor"),    u("u_spotPos"),
            u("u_spotDir"),     u("u_spotColor"),    u("u_spotParams"),    u("u_fogMode"),       u("u_fogColor"),
            u("u_fogParams"),   u("u_joints"),       u("u_brightness")};
        glUseProgram(program);
        glUniform1i(L.albedo, 0);
        glUniform1i(L.shadowMap, 1);
        return L;
    }

    // A skinned variant has no stand-in: without it skinned meshes are not drawn.
    // shadowTaps: 0 = no shadows, 1 or 4 looks into the map.
    const LitVariant& litVariant(int shadowTaps, int fogMode, GlApi api, bool skinned = false) {
        int shadows = shadowTaps <= 0 ? 0 : shadowTaps == 1 ? 1 : 2;
        LitVariant& v = litVariants[(skinned ? 12 : 0) + shadows * 4 + fogMode];
        if (!v.tried) {
            v.tried = true;
            std::string error;
            std::string defines = "#define SHADOWS " + std::to_string(shadows ? 1 : 0) + "\n#define SHADOW_TAPS " +
                                  std::to_string(shadows == 1 ? 1 : 4) + "\n#define FOG_MODE " +
                                  std::to_string(fogMode) + "\n#define SKINNED " + (skinned ? "1" : "0") + "\n";
            v.program = compileProgram(litShader(), api, error, defines);
            if (v.program)
                v.loc = locationsOf(v.program);
            else
                log::warn("render: ", error, skinned ? "; skinned meshes are not drawn" : "; using the general lit program");
        }
        return v.program || skinned ? v : general;
    }
    GLint depthModel = -1, depthLightViewProj = -1;
    GLuint depthSkinnedProgram = 0;
    GLint depthSkinnedModel = -1, depthSkinnedLightViewProj = -1, depthSkinnedJoints = -1;
    GLint overlayScreen = -1, overlayTexture = -1;

    SceneTarget target;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    int maxSamples = 0;
    bool software = false;  // a software rasteriser (named by GL_RENDERER) draws the frames

    GLuint overlayVao = 0, overlayVbo = 0;
    size_t overlayCapacity = 0;

    GLuint lineProgram = 0, lineVao = 0, lineVbo = 0;
    GLint lineViewProj = -1;
    size_t lineCapacity = 0;
    std::vector<LineVertex> lines;
    std::vector<OverlayVertex> overlayVertices;
    std::vector<OverlayBatch> overlayBatches;
    bool clipOn = false;
    Rect clip;

    uint32_t frame = 0;  // frames drawn, for the rest of dynamic instances
    std::vector<DrawItem> drawList;
    std::vector<DrawItem> casters;
    std::vector<Batch> batches;
    std::unordered_map<BatchKey, size_t, BatchKeyHash> batchByKey;
    OcclusionBuffer occlusion;
    std::vector<IndexRange> ranges;  // the frame's runs of batches drawn in part

    // A frame drawn but not yet in the window (see renderFrame's hold).
    enum class Held { None, Drawn, InWindow };
    Held held = Held::None;
    bool heldScene = false;  // its scene waits in the target; else the window is black under its overlay
    std::vector<OverlayVertex> heldVertices;
    std::vector<OverlayBatch> heldBatches;
    std::vector<GLuint> heldTextures;  // destroyed meanwhile: deleted once the frame is in the window

    // One draw's triangles: the whole mesh or its runs.
    void drawElements(const DrawItem& item) const {
        if (item.rangeCount == 0) {
            glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
            return;
        }
        for (uint32_t i = 0; i < item.rangeCount; ++i) {
            const IndexRange& r = ranges[item.rangeFirst + i];
            glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(size_t(r.first) * sizeof(uint32_t)));
        }
    }
    int trianglesOf(const DrawItem& item) const {
        if (item.rangeCount == 0) return item.mesh->indexCount / 3;
        uint32_t n = 0;
        for (uint32_t i = 0; i < item.rangeCount; ++i) n += ranges[item.rangeFirst + i].count;
        return int(n / 3);
    }
    const Mat4 identity{};
    const float identityNormal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    BatchKey keyFor(const Instance& inst, const Material& mat, const GpuMesh& mesh) const {
        BatchKey k;
        std::memset(&k, 0, sizeof k);
        k.textureIndex = mat.texture.index;
        k.textureGeneration = mat.texture.generation;
        k.flags = (mat.doubleSided ? 1u : 0u) | (mat.castsShadows ? 2u : 0u) | (inst.mirrored ? 4u : 0u);
        Vec3 centre = inst.world.transformPoint(mesh.bounds.center);
        // Small things (furniture, handles, items) merge in cells of their
        // own, small enough to leave out beyond the detail distance.
        bool detail = isDetail(mesh.bounds.radius * maxScale(inst.world));
        if (detail) k.flags |= 8u;
        float cell = detail ? kDetailCell : kBatchCell;
        k.cell[0] = int32_t(std::floor(centre.x / cell));
        k.cell[1] = int32_t(std::floor(centre.y / cell));
        k.cell[2] = int32_t(std::floor(centre.z / cell));
        return k;
    }

    void leaveBatch(Instance& inst, InstanceId id) {
        if (inst.batch < 0) return;
        Batch& b = batches[size_t(inst.batch)];
        auto it = std::find(b.members.begin(), b.members.end(), id);
        if (it != b.members.end()) {
            *it = b.members.back();
            b.members.pop_back();
        }
        b.dirty = true;
        inst.batch = -1;
    }

    // Brings batch membership up to date with the instances, then rebuilds
    // the merged meshes that changed. Returns how many were rebuilt.
    int updateBatches(bool batching, bool restBatching) {
        instances.forEach([&](InstanceId id, Instance& inst) {
            const GpuMesh* mesh = meshes.get(inst.mesh);
            const Material* mat = materials.get(inst.material);
            bool still = inst.isStatic || (restBatching && frame - inst.movedAt >= kRestFrames);
            bool want = batching && still && inst.visible && mesh && mat && mesh->indexCount > 0 && !mesh->skinned;
            BatchKey key;
            BakedLook look{};
            if (want) {
                key = keyFor(inst, *mat, *mesh);
                look = bakedLook(*mat);
            }
            if (inst.batch >= 0) {
                Batch& b = batches[size_t(inst.batch)];
                if (want && b.key == key) {
                    if (!(inst.baked == look)) b.dirty = true;
                    inst.baked = look;
                    return;
                }
                leaveBatch(inst, id);
            }
            if (!want) return;
            inst.baked = look;
            auto [it, added] = batchByKey.try_emplace(key, batches.size());
            if (added) {
                batches.emplace_back();
                batches.back().key = key;
            }
            Batch& b = batches[it->second];
            b.members.push_back(id);
            b.dirty = true;
            inst.batch = int(it->second);
        });
        int rebuilt = 0;
        for (Batch& b : batches) {
            if (!b.dirty) continue;
            b.dirty = false;
            ++rebuilt;
            rebuild(b);
        }
        return rebuilt;
    }

    void rebuild(Batch& b) {
        GpuMesh& m = b.mesh;
        m.merged = true;
        m.vertices.clear();
        m.indices.clear();
        // Members in handle order, so a rebuild gives the same mesh whatever
        // order they joined in.
        std::sort(b.members.begin(), b.members.end(),
                  [](InstanceId x, InstanceId y) { return x.index < y.index; });
        std::vector<Vec3> points;
        b.memberBoxes.clear();
        b.memberRanges.clear();
        bool lookSet = false;
        for (InstanceId id : b.members) {
            const Instance* inst = instances.get(id);
            const GpuMesh* src = inst ? meshes.get(inst->mesh) : nullptr;
            const Material* mat = inst ? materials.get(inst->material) : nullptr;
            if (!src || !mat) continue;
            if (!lookSet) {
                // Members share every uniform the shader reads but the
                // baked ones, which are neutral for the merged draw.
                b.look = *mat;
                b.look.setColor(kColorProperty, {1, 1, 1, 1});
                b.look.tiling = {1, 1};
                b.look.offset = {0, 0};
                b.look.setKeyword(kEmissionKeyword, false);
            }
            lookSet = true;
            auto base = uint32_t(m.vertices.size() / kMergedFloats);
            const float* n = inst->normal;
            const BakedLook& bl = inst->baked;
            for (size_t v = 0; v + 7 < src->vertices.size(); v += 8) {
                const float* in = &src->vertices[v];
                Vec3 p = inst->world.transformPoint({in[0], in[1], in[2]});
                // The same column-major 3x3 product the vertex shader does.
                Vec3 nw{n[0] * in[3] + n[3] * in[4] + n[6] * in[5], n[1] * in[3] + n[4] * in[4] + n[7] * in[5],
                        n[2] * in[3] + n[5] * in[4] + n[8] * in[5]};
                // The same uv transform the vertex shader applies.
                float tu = in[6] * bl.tiling[0] + bl.offset[0], tv = in[7] * bl.tiling[1] + bl.offset[1];
                m.vertices.insert(m.vertices.end(),
                                  {p.x, p.y, p.z, nw.x, nw.y, nw.z, tu, tv, bl.color[0], bl.color[1], bl.color[2],
                                   bl.color[3], bl.specular[0], bl.specular[1], bl.emission[0], bl.emission[1],
                                   bl.emission[2]});
                points.push_back(p);
            }
            if (points.size() > base) {
                Vec3 lo = points[base], hi = lo;
                for (size_t i = base; i < points.size(); ++i) {
                    lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y), std::min(lo.z, points[i].z)};
                    hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y), std::max(hi.z, points[i].z)};
                }
                b.memberBoxes.insert(b.memberBoxes.end(), {lo, hi});
                b.memberRanges.push_back({uint32_t(m.indices.size()), uint32_t(src->indices.size())});
            }
            for (uint32_t i : src->indices) m.indices.push_back(base + i);
        }
        m.indexCount = GLsizei(m.indices.size());
        m.bounds = boundingSphere(points);
        b.boundsMin = b.boundsMax = points.empty() ? Vec3{} : points.front();
        for (const Vec3& p : points) {
            b.boundsMin = {std::min(b.boundsMin.x, p.x), std::min(b.boundsMin.y, p.y), std::min(b.boundsMin.z, p.z)};
            b.boundsMax = {std::max(b.boundsMax.x, p.x), std::max(b.boundsMax.y, p.y), std::max(b.boundsMax.z, p.z)};
        }
        b.occluders.clear();
        if (!(b.key.flags & 8u)) {
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                Vec3 p0 = points[m.indices[i]], p1 = points[m.indices[i + 1]], p2 = points[m.indices[i + 2]];
                if (cross(p1 - p0, p2 - p0).magnitude() * 0.5f < kOccluderArea) continue;
                b.occluders.insert(b.occluders.end(), {p0, p1, p2});
            }
        }
        if (m.indexCount == 0) {
            releaseBuffers(m);
            return;
        }
        if (!m.vao) {
            createBuffers(m);
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            for (GLuint a = 0; a < 3; ++a) {
                static const int kSizes[] = {3, 3, 2};
                static const int kOffsets[] = {0, 3, 6};
                glVertexAttribPointer(a, kSizes[a], GL_FLOAT, GL_FALSE, kMergedStride,
                                      reinterpret_cast<void*>(size_t(kOffsets[a]) * sizeof(float)));
            }
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kMergedStride, reinterpret_cast<void*>(8 * sizeof(float)));
            glEnableVertexAttribArray(6);
            glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, kMergedStride, reinterpret_cast<void*>(12 * sizeof(float)));
            glEnableVertexAttribArray(7);
            glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, kMergedStride, reinterpret_cast<void*>(14 * sizeof(float)));
        }
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(float)), m.vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        // The GPU has the merged data; only the members' own meshes are kept.
        m.vertices = {};
        m.indices = {};
    }

    void ensureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        if (!shadowTex) glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::warn("render: shadow map ", size, " is incomplete; shadows may be missing");
        shadowSize = size;
    }

    int targetSamples(int samples) const {
        samples = samples > 1 ? std::min(samples, maxSamples) : 0;
        return samples < 2 ? 0 : samples;
    }
    bool targetIs(int w, int h, int samples) const {
        return target.fbo && target.width == w && target.height == h && target.samples == targetSamples(samples);
    }

    // Into the window: the scene scaled up from its target, or black.
    void composeScene(bool scene, int width, int height) {
        if (scene) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            bool same = target.width == width && target.height == height;
            glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              same ? GL_NEAREST : GL_LINEAR);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }

    // The overlay over whatever the window holds, at its full size. Returns the draw calls.
    int composeOverlay(const std::vector<OverlayVertex>& vertices, const std::vector<OverlayBatch>& batches,
                       int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        if (vertices.empty()) return 0;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlayProgram);
        glUniform2f(overlayScreen, float(width), float(height));
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        size_t bytes = vertices.size() * sizeof(OverlayVertex);
        if (bytes > overlayCapacity) {
            overlayCapacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices.data());
        glActiveTexture(GL_TEXTURE0);
        int draws = 0;
        for (const OverlayBatch& b : batches) {
            if (b.clipped) {
                glEnable(GL_SCISSOR_TEST);
                int cx = int(std::floor(b.clip.x)), cy = int(std::floor(b.clip.y));
                int cw = std::max(0, int(std::ceil(b.clip.x + b.clip.w)) - cx);
                int ch = std::max(0, int(std::ceil(b.clip.y + b.clip.h)) - cy);
                glScissor(cx, height - (cy + ch), cw, ch);  // GL counts rows from the bottom
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
            ++draws;
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        return draws;
    }

    // Puts the held frame into the window (when only drawn). Returns the draw calls.
    int composeHeld(int width, int height) {
        if (held != Held::Drawn) return 0;
        composeScene(heldScene, width, height);
        int draws = composeOverlay(heldVertices, heldBatches, width, height);
        held = Held::InWindow;
        return draws;
    }
    void releaseHeld() {
        glDeleteTextures(GLsizei(heldTextures.size()), heldTextures.data());
        heldTextures.clear();
        heldVertices.clear();
        heldBatches.clear();
        held = Held::None;
    }

    bool ensureTarget(int w, int h, int samples) {
        samples = targetSamples(samples);
        if (targetIs(w, h, samples)) return true;
        target.release();
        target.width = w;
        target.height = h;
        target.samples = samples;
        auto make = [&](GLuint& fbo, GLuint& color, GLuint& depth, int s) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &color);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        };
        bool ok = make(target.fbo, target.color, target.depth, 0);
        if (ok && samples) ok = make(target.msFbo, target.msColor, target.msDepth, samples);
        if (!ok) {
            log::error("render: scene target ", w, "x", h, " with ", samples, " samples is incomplete");
            target.release();
        }
        return ok;
    }
};

RenderServer::RenderServer(Window& window) : m_window(window), m_impl(std::make_unique<Impl>()) {}

RenderServer::~RenderServer() {
    Impl& s = *m_impl;
    s.meshes.forEach([](MeshId, GpuMesh& m) { releaseBuffers(m); });
    for (Batch& b : s.batches) releaseBuffers(b.mesh);
    s.textures.forEach([](TextureId, GpuTexture& t) { glDeleteTextures(1, &t.id); });
    s.releaseHeld();
    s.target.release();
    glDeleteFramebuffers(1, &s.shadowFbo);
    glDeleteTextures(1, &s.shadowTex);
    glDeleteVertexArrays(1, &s.overlayVao);
    glDeleteBuffers(1, &s.overlayVbo);
    glDeleteVertexArrays(1, &s.lineVao);
    glDeleteBuffers(1, &s.lineVbo);
    glDeleteProgram(s.lineProgram);
    glDeleteProgram(s.litProgram);
    for (auto& v : s.litVariants) glDeleteProgram(v.program);
    glDeleteProgram(s.depthProgram);
    glDeleteProgram(s.depthSkinnedProgram);
    glDeleteProgram(s.overlayProgram);
}

bool RenderServer::init() {
    Impl& s = *m_impl;
    std::string error;
    s.litProgram = compileProgram(litShader(), m_window.api(), error);
    if (s.litProgram) s.depthProgram = compileProgram(depthShader(), m_window.api(), error);
    if (s.depthProgram) s.overlayProgram = compileProgram(overlayShader(), m_window.api(), error);
    if (!s.overlayProgram) {
        log::error("render: ", error);
        return false;
    }
    s.general.program = s.litProgram;
    s.general.loc = Impl::locationsOf(s.litProgram);
    s.depthModel = glGetUniformLocation(s.depthProgram, "u_model");
    s.depthLightViewProj = glGetUniformLocation(s.depthProgram, "u_lightViewProj");
    {
        std::string skinError;
        s.depthSkinnedProgram = compileProgram(depthShader(), m_window.api(), skinError, "#define SKINNED 1\n");
        if (!s.depthSkinnedProgram) log::warn("render: ", skinError, "; skinned meshes cast no shadows");
        s.depthSkinnedModel = glGetUniformLocation(s.depthSkinnedProgram, "u_model");
        s.depthSkinnedLightViewProj = glGetUniformLocation(s.depthSkinnedProgram, "u_lightViewProj");
        s.depthSkinnedJoints = glGetUniformLocation(s.depthSkinnedProgram, "u_joints");
    }
    s.overlayScreen = glGetUniformLocation(s.overlayProgram, "u_screen");
    s.overlayTexture = glGetUniformLocation(s.overlayProgram, "u_texture");
    glUseProgram(s.overlayProgram);
    glUniform1i(s.overlayTexture, 0);
    glUseProgram(0);

    glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
    // A software rasteriser stores and resolves every sample on the CPU:
    // two samples already cost three times the rest of the frame, so the
    // presets' multisampling is left out there.
    if (const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        std::string r = renderer;
        for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
        for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
            if (r.find(soft) != std::string::npos) {
                log::info("render: ", renderer, " is a software rasteriser; no multisampling");
                s.maxSamples = 0;
                s.software = true;
                break;
            }
    }
    // A shadow sampler must always see a depth texture, even with shadows off.
    s.ensureShadowMap(1);

    glGenVertexArrays(1, &s.overlayVao);
    glGenBuffers(1, &s.overlayVbo);
    glBindVertexArray(s.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, r)));
    glBindVertexArray(0);

    {
        std::string lineError;
        s.lineProgram = compileProgram(lineShader(), m_window.api(), lineError);
        if (!s.lineProgram) log::warn("render: ", lineError, "; debug lines are not drawn");
        s.lineViewProj = glGetUniformLocation(s.lineProgram, "u_viewProj");
        glGenVertexArrays(1, &s.lineVao);
        glGenBuffers(1, &s.lineVbo);
        glBindVertexArray(s.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertex),
                              reinterpret_cast<void*>(offsetof(LineVertex, r)));
        glBindVertexArray(0);
    }

    m_white = createTexture(makeProceduralTexture(Procedural::White, 4), {true, false, false});
    return true;
}

// ---- meshes ----

MeshId RenderServer::createMesh(const MeshData& input) {
    MeshData data;
    std::string fault = input.validate();
    if (!fault.empty()) {
        log::error("render: ", fault, "; drawing nothing in its place");
    } else {
        data = input;
        if (data.normals.empty()) computeNormals(data);
        if (data.uvs.empty()) data.uvs.assign(data.positions.size(), Vec2{});
        if (data.indices.empty())
            for (uint32_t i = 0; i < data.positions.size(); ++i) data.indices.push_back(i);
    }
    GpuMesh m;
    m.indexCount = GLsizei(data.indices.size());
    m.bounds = boundingSphere(data.positions);
    m.skinned = data.skinned();
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * (m.skinned ? 16 : 8));
    for (size_t i = 0; i < data.positions.size(); ++i) {
        Vec3 p = data.positions[i], n = data.normals[i];
        Vec2 t = data.uvs[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        if (m.skinned) {
            Vec4 j = data.joints[i], w = data.weights[i];
            interleaved.insert(interleaved.end(), {j.x, j.y, j.z, j.w, w.x, w.y, w.z, w.w});
        }
    }
    createBuffers(m);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    if (m.skinned) {
        static const int kSizes[] = {3, 3, 2}, kOffsets[] = {0, 3, 6};
        for (GLuint a = 0; a < 3; ++a)
            glVertexAttribPointer(a, kSizes[a], GL_FLOAT, GL_FALSE, kSkinnedStride,
                                  reinterpret_cast<void*>(size_t(kOffsets[a]) * sizeof(float)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, kSkinnedStride, reinterpret_cast<void*>(8 * sizeof(float)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, kSkinnedStride, reinterpret_cast<void*>(12 * sizeof(float)));
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    // Kept for merging, which a skinned mesh never is.
    if (!m.skinned) {
        m.vertices = std::move(interleaved);
        m.indices = std::move(data.indices);
    }
    return m_impl->meshes.insert(std::move(m));
}

void RenderServer::destroyMesh(MeshId id) {
    GpuMesh* m = m_impl->meshes.get(id);
    if (!m) {
        log::warn("render: destroyMesh with a stale handle");
        return;
    }
    releaseBuffers(*m);
    m_impl->meshes.erase(id);
}

// ---- textures ----

namespace {
void formatOf(PixelFormat f, GLint& internal, GLenum& format) {
    internal = f == PixelFormat::Rgba8 ? GL_RGBA8 : GL_R8;
    format = f == PixelFormat::Rgba8 ? GL_RGBA : GL_RED;
}
}  // namespace

TextureId RenderServer::createTexture(const Image& input, const TextureOptions& options) {
    const Image* image = &input;
    Image fallback;
    if (!input.consistent()) {
        log::error("render: texture ", input.width, "x", input.height, " with ", input.pixels.size(),
                   " bytes is inconsistent; using white");
        fallback = {1, 1, PixelFormat::Rgba8, {255, 255, 255, 255}};
        image = &fallback;
    }
    GpuTexture t{0, image->width, image->height, image->format, options.mipmaps};
    GLint internal;
    GLenum format;
    formatOf(image->format, internal, format);
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, image->width, image->height, 0, format, GL_UNSIGNED_BYTE,
                 image->pixels.data());
    if (image->format == PixelFormat::Alpha8) {
        // Coverage samples as white with that alpha, in the overlay and in 3D alike.
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = options.filter ? GL_LINEAR : GL_NEAREST;
    GLint min = options.mipmaps ? (options.filter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    if (options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return m_impl->textures.insert(t);
}

bool RenderServer::updateTexture(TextureId id, int x, int y, const Image& sub) {
    GpuTexture* t = m_impl->textures.get(id);
    if (!t) {
        log::warn("render: updateTexture with a stale handle");
        return false;
    }
    if (!sub.consistent() || sub.format != t->format || x < 0 || y < 0 || x + sub.width > t->width ||
        y + sub.height > t->height) {
        log::error("render: texture update ", sub.width, "x", sub.height, " at (", x, ", ", y,
                   ") does not fit a ", t->width, "x", t->height, " texture of that format; ignored");
        return false;
    }
    GLint internal;
    GLenum format;
    formatOf(sub.format, internal, format);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, sub.width, sub.height, format, GL_UNSIGNED_BYTE, sub.pixels.data());
    if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}

void RenderServer::destroyTexture(TextureId id) {
    GpuTexture* t = m_impl->textures.get(id);
    if (!t) {
        log::warn("render: destroyTexture with a stale handle");
        return;
    }
    // A held frame's overlay may still draw with it.
    if (m_impl->held == Impl::Held::Drawn)
        m_impl->heldTextures.push_back(t->id);
    else
        glDeleteTextures(1, &t->id);
    m_impl->textures.erase(id);
}

// ---- materials, instances, lights ----

MaterialId RenderServer::createMaterial(Material material) { return m_impl->materials.insert(std::move(material)); }

Material* RenderServer::material(MaterialId id) {
    Material* m = m_impl->materials.get(id);
    if (!m) log::warn("render: material handle is stale");
    return m;
}

void RenderServer::destroyMaterial(MaterialId id) {
    if (!m_impl->materials.erase(id)) log::warn("render: destroyMaterial with a stale handle");
}

InstanceId RenderServer::createInstance(MeshId mesh, MaterialId material, const Mat4& world) {
    Instance inst;
    inst.mesh = mesh;
    inst.material = material;
    InstanceId id = m_impl->instances.insert(inst);
    setInstanceTransform(id, world);
    return id;
}

void RenderServer::setInstanceTransform(InstanceId id, const Mat4& world) {
    Instance* inst = m_impl->instances.get(id);
    if (!inst) {
        log::warn("render: setInstanceTransform with a stale handle");
        return;
    }
    if (std::memcmp(inst->world.m, world.m, sizeof world.m) != 0) {
        // A static one moves after all: drawn on its own from now on (or
        // until it rests again). A resting dynamic one leaves its batch.
        inst->isStatic = false;
        inst->movedAt = m_impl->frame;
        m_impl->leaveBatch(*inst, id);
    }
    inst->world = world;
    normalMatrix(world, inst->normal, inst->mirrored);
}

void RenderServer::setInstanceJoints(InstanceId id, const std::vector<Mat4>& joints) {
    Instance* inst = m_impl->instances.get(id);
    if (!inst) {
        log::warn("render: setInstanceJoints with a stale handle");
        return;
    }
    inst->joints.assign(joints.begin(), joints.begin() + std::min<ptrdiff_t>(ptrdiff_t(joints.size()), kMaxJoints));
}

void RenderServer::setInstanceStatic(InstanceId id, bool isStatic) {
    Instance* inst = m_impl->instances.get(id);
    if (!inst) {
        log::warn("render: setInstanceStatic with a stale handle");
        return;
    }
    inst->isStatic = isStatic;
    if (!isStatic) m_impl->leaveBatch(*inst, id);
}

void RenderServer::setInstanceMaterial(InstanceId id, MaterialId material) {
    if (Instance* inst = m_impl->instances.get(id))
        inst->material = material;
    else
        log::warn("render: setInstanceMaterial with a stale handle");
}

void RenderServer::setInstanceVisible(InstanceId id, bool visible) {
    if (Instance* inst = m_impl->instances.get(id))
        inst->visible = visible;
    else
        log::warn("render: setInstanceVisible with a stale handle");
}

void RenderServer::destroyInstance(InstanceId id) {
    if (Instance* inst = m_impl->instances.get(id)) m_impl->leaveBatch(*inst, id);
    if (!m_impl->instances.erase(id)) log::warn("render: destroyInstance with a stale handle");
}

LightId RenderServer::createPointLight(const PointLight& light) { return m_impl->lights.insert(light); }

PointLight* RenderServer::pointLight(LightId id) {
    PointLight* l = m_impl->lights.get(id);
    if (!l) log::warn("render: point light handle is stale");
    return l;
}

void RenderServer::destroyPointLight(LightId id) {
    if (!m_impl->lights.erase(id)) log::warn("render: destroyPointLight with a stale handle");
}

// ---- quality ----

int RenderServer::qualityLevelCount() { return kPresetCount; }

const QualityPreset& RenderServer::qualityPreset(int level) {
    return kPresets[std::clamp(level, 0, kPresetCount - 1)];
}

void RenderServer::setQualityLevel(int level) {
    if (level < 0 || level >= kPresetCount)
        log::warn("render: quality level ", level, " is out of range 0..", kPresetCount - 1, "; clamped");
    m_quality = std::clamp(level, 0, kPresetCount - 1);
}

// ---- overlay ----

void RenderServer::overlayQuad(Rect r, Rect uv, Color color, TextureId texture) {
    Impl& s = *m_impl;
    GLuint tex = 0;
    if (const GpuTexture* t = s.textures.get(texture.valid() ? texture : m_white)) tex = t->id;
    if (!tex) {
        log::warn("render: overlay quad with a stale texture; drawn white");
        if (const GpuTexture* w = s.textures.get(m_white)) tex = w->id;
    }
    OverlayVertex v[4];
    const float xs[4] = {r.x, r.x + r.w, r.x + r.w, r.x}, ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
    const float us[4] = {uv.x, uv.x + uv.w, uv.x + uv.w, uv.x}, vs[4] = {uv.y, uv.y, uv.y + uv.h, uv.y + uv.h};
    for (int i = 0; i < 4; ++i)
        v[i] = {xs[i], ys[i], us[i], vs[i], toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    auto first = GLint(s.overlayVertices.size());
    for (int i : {0, 1, 2, 0, 2, 3}) s.overlayVertices.push_back(v[i]);
    OverlayBatch* last = s.overlayBatches.empty() ? nullptr : &s.overlayBatches.back();
    bool sameClip = last && last->clipped == s.clipOn &&
                    (!s.clipOn || std::memcmp(&last->clip, &s.clip, sizeof(Rect)) == 0);
    if (last && last->texture == tex && sameClip)
        last->count += 6;
    else
        s.overlayBatches.push_back({tex, s.clipOn, s.clip, first, 6});
}

void RenderServer::setOverlayClip(Rect clip) {
    m_impl->clipOn = true;
    m_impl->clip = clip;
}

void RenderServer::clearOverlayClip() { m_impl->clipOn = false; }

void RenderServer::debugLine(Vec3 a, Vec3 b, Color c) {
    LineVertex va{a.x, a.y, a.z, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    LineVertex vb{b.x, b.y, b.z, va.r, va.g, va.b, va.a};
    m_impl->lines.push_back(va);
    m_impl->lines.push_back(vb);
}

// ---- the frame ----

void RenderServer::renderFrame(const Camera* camera, const std::function<void()>& present, bool hold) {
    Impl& s = *m_impl;
    m_stats = {};
    int width = 0, height = 0;
    m_window.drawableSize(width, height);
    hold = hold && present && !m_passTiming;
    // The frame held last time goes into the window and is presented once
    // this frame's CPU work is done, before its first draw.
    bool heldOut = false;
    auto putHeldFrame = [&] {
        if (heldOut) return;
        heldOut = true;
        if (s.held == Impl::Held::None) return;
        m_stats.drawCalls += s.composeHeld(width, height);
        if (present) present();
        s.releaseHeld();
    };
    if (width <= 0 || height <= 0 || !s.litProgram) {
        putHeldFrame();
        return;
    }
    const QualityPreset& preset = kPresets[m_quality];
    // Pass timing: each mark waits for the driver and books the time since
    // the previous one to a pass.
    auto lastMark = std::chrono::steady_clock::now();
    auto mark = [&](float& slot) {
        if (!m_passTiming) return;
        glFinish();
        auto now = std::chrono::steady_clock::now();
        slot += std::chrono::duration<float, std::milli>(now - lastMark).count();
        lastMark = now;
    };
    if (m_passTiming) glFinish();
    lastMark = std::chrono::steady_clock::now();

    if (camera) {
        int tw = std::max(1, int(std::lround(float(width) * preset.resolutionScale)));
        int th = std::max(1, int(std::lround(float(height) * preset.resolutionScale)));
        // A new target would lose the held frame's scene: that one goes in first.
        if (s.held == Impl::Held::Drawn && s.heldScene && !s.targetIs(tw, th, preset.msaaSamples)) putHeldFrame();
        if (!s.ensureTarget(tw, th, preset.msaaSamples)) camera = nullptr;
        m_stats.targetWidth = tw;
        m_stats.targetHeight = th;
    }

    if (camera) {
        const Camera& cam = *camera;
        Quat camRot = cam.rotation.normalized();
        Vec3 camFwd = camRot * Vec3::forward();
        float aspect = cam.aspect > 0 ? cam.aspect : float(s.target.width) / float(s.target.height);
        float nearClip = std::max(cam.nearClip, 1e-4f);
        float farClip = std::max(cam.farClip, nearClip * 1.001f);
        float fov = std::clamp(cam.fieldOfView, 1.0f, 179.0f);
        Mat4 viewProj = perspectiveGl(fov, aspect, nearClip, farClip) * viewMatrix(cam.position, camRot);
        Frustum frustum = Frustum::fromClip(viewProj);

        ++s.frame;
        m_stats.batchesRebuilt = s.updateBatches(m_batching, m_restBatching);

        // Everything that may draw: instances on their own and static batches,
        // each with its world bounding sphere.
        struct Candidate {
            DrawItem item;
            Vec3 centre;
            float radius;
            int members;
            bool detail;
            Vec3 boxMin, boxMax;  // world box, for the occlusion test
            const std::vector<Vec3>* occluders = nullptr;
            OcclusionBuffer::Faces faces = OcclusionBuffer::Faces::Both;
            const std::vector<Vec3>* memberBoxes = nullptr;  // a batch's, min and max each
            const std::vector<IndexRange>* memberRanges = nullptr;
        };
        std::vector<Candidate> candidates;
        s.instances.forEach([&](InstanceId, Instance& inst) {
            if (!inst.visible || inst.batch >= 0) return;
            const GpuMesh* mesh = s.meshes.get(inst.mesh);
            const Material* mat = s.materials.get(inst.material);
            if (!mesh || !mat || mesh->indexCount == 0) return;
            // A posed skinned mesh leaves its rest bounds: a reach or a stride
            // stays within half as much again.
            float grow = mesh->skinned ? 1.5f : 1.0f;
            Vec3 centre = inst.world.transformPoint(mesh->bounds.center);
            float radius = mesh->bounds.radius * maxScale(inst.world) * grow;
            Vec3 reach{radius, radius, radius};
            candidates.push_back({{mesh, mat, &inst.world, inst.normal, inst.mirrored, 0.0f,
                                   mesh->skinned ? &inst.joints : nullptr, {}, 0, 0},
                                  centre, radius, 1,
                                  // A pursuer is never left out, however far.
                                  !mesh->skinned && isDetail(mesh->bounds.radius * maxScale(inst.world)),
                                  centre - reach, centre + reach});
        });
        for (const Batch& b : s.batches) {
            if (b.mesh.indexCount == 0) continue;
            candidates.push_back({{&b.mesh, &b.look, &s.identity, s.identityNormal, (b.key.flags & 4u) != 0, 0.0f,
                                   nullptr, {}, 0, 0},
                                  b.mesh.bounds.center, b.mesh.bounds.radius, int(b.members.size()),
                                  (b.key.flags & 8u) != 0, b.boundsMin, b.boundsMax,
                                  b.occluders.empty() ? nullptr : &b.occluders,
                                  // The faces the lit pass keeps (clockwise in front, as drawn).
                                  (b.key.flags & 1u)   ? OcclusionBuffer::Faces::Both
                                  : (b.key.flags & 4u) ? OcclusionBuffer::Faces::CounterClockwise
                                                       : OcclusionBuffer::Faces::Clockwise,
                                  b.memberBoxes.size() > 2 ? &b.memberBoxes : nullptr,
                                  b.memberBoxes.size() > 2 ? &b.memberRanges : nullptr});
        }

        // Draw list: what the frustum holds, nearest first so that the depth
        // test rejects hidden surfaces before they are shaded.
        s.drawList.clear();
        s.ranges.clear();
        const float detailDistance = preset.detailDistance;
        std::erase_if(candidates, [&](const Candidate& c) {
            if (!c.detail || (c.centre - cam.position).magnitude() - c.radius <= detailDistance) return false;
            m_stats.instancesCulled += c.members;
            return true;
        });
        for (Candidate& c : candidates) c.item.depth = dot(c.centre - cam.position, camFwd) - c.radius;
        // Nearest first, each tested against the walls already drawn into
        // the occlusion buffer before its own are added: the near walls hide
        // the rooms behind them, and nothing hides itself.
        if (m_occlusionCulling) {
            std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
                if (a.item.depth != b.item.depth) return a.item.depth < b.item.depth;
                return a.item.mesh < b.item.mesh;
            });
            s.occlusion.begin(viewProj);
        }
        for (const Candidate& c : candidates) {
            if (!frustum.intersectsSphere(c.centre, c.radius)) {
                m_stats.instancesCulled += c.members;
                continue;
            }
            bool occlude = m_occlusionCulling;
            if (occlude && s.occlusion.hidden(c.boxMin, c.boxMax)) {
                m_stats.instancesCulled += c.members;
                m_stats.occluded += c.members;
                continue;
            }
            DrawItem item = c.item;
            if (c.memberBoxes) {
                // Member by member: out of view, or hidden behind what the
                // buffer holds so far, a member is left out of the draw.
                const std::vector<Vec3>& boxes = *c.memberBoxes;
                const std::vector<IndexRange>& runs = *c.memberRanges;
                item.rangeFirst = uint32_t(s.ranges.size());
                int outOfView = 0, hidden = 0;
                for (size_t k = 0; k < runs.size(); ++k) {
                    Vec3 lo = boxes[2 * k], hi = boxes[2 * k + 1];
                    if (!frustum.intersectsSphere((lo + hi) * 0.5f, (hi - lo).magnitude() * 0.5f)) {
                        ++outOfView;
                        continue;
                    }
                    if (occlude && s.occlusion.hidden(lo, hi)) {
                        ++hidden;
                        continue;
                    }
                    if (s.ranges.size() > item.rangeFirst &&
                        s.ranges.back().first + s.ranges.back().count == runs[k].first)
                        s.ranges.back().count += runs[k].count;
                    else
                        s.ranges.push_back(runs[k]);
                }
                item.rangeCount = uint32_t(s.ranges.size()) - item.rangeFirst;
                m_stats.instancesCulled += outOfView + hidden;
                m_stats.occluded += hidden;
                if (item.rangeCount == 0) continue;
                if (outOfView + hidden == 0) {  // all of it: one draw of the whole mesh
                    s.ranges.resize(item.rangeFirst);
                    item.rangeCount = 0;
                }
            }
            if (occlude && c.occluders) s.occlusion.addTriangles(*c.occluders, c.faces);
            item.centre = c.centre;
            item.radius = c.radius;
            s.drawList.push_back(item);
        }
        if (m_occlusionCulling) m_stats.occluderTriangles = s.occlusion.trianglesDrawn();
        std::sort(s.drawList.begin(), s.drawList.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.depth != b.depth) return a.depth < b.depth;
            return a.mesh < b.mesh;
        });

        // Point lights: the nearest to the camera first, as many as the preset allows.
        std::vector<const PointLight*> lights;
        s.lights.forEach([&](LightId, PointLight& l) {
            if (l.enabled && l.range > 0 && l.intensity > 0) lights.push_back(&l);
        });
        std::sort(lights.begin(), lights.end(), [&](const PointLight* a, const PointLight* b) {
            return (a->position - cam.position).sqrMagnitude() < (b->position - cam.position).sqrMagnitude();
        });
        int lightCount = std::min<int>(int(lights.size()), std::min(preset.maxPointLights, kMaxPointLights));
        m_stats.pointLightsUsed = lightCount;
        // Each draw is shaded with only the lights whose range reaches its
        // bounds: a fragment's cost grows with every light it loops over.
        for (DrawItem& item : s.drawList) {
            item.lights = 0;
            for (int i = 0; i < lightCount; ++i) {
                float reach = lights[size_t(i)]->range + item.radius;
                if ((lights[size_t(i)]->position - item.centre).sqrMagnitude() < reach * reach) item.lights |= 1u << i;
            }
        }

        // Shadow pass from the moon over a box that follows the camera.
        const DirectionalLight& moon = m_env.moon;
        Vec3 lightDir = moon.direction.normalized();
        if (lightDir.sqrMagnitude() == 0) lightDir = -Vec3::up();
        bool shadows = preset.shadowMapSize > 0 && moon.enabled && moon.shadows && moon.intensity > 0;
        Mat4 lightViewProj;
        mark(m_stats.setupMs);
        putHeldFrame();
        if (shadows) {
            s.ensureShadowMap(preset.shadowMapSize);
            float radius = std::max(1.0f, moon.shadowDistance * 0.6f);
            Vec3 up = std::fabs(lightDir.y) > 0.99f ? Vec3::forward() : Vec3::up();
            Quat lightRot = Quat::lookRotation(lightDir, up);
            Vec3 center = cam.position + camFwd * (moon.shadowDistance * 0.5f);
            // Snap the box to whole texels in the light's frame so shadow edges do not crawl as the camera moves.
            Vec3 local = lightRot.inverse() * center;
            float texel = 2.0f * radius / float(preset.shadowMapSize);
            local.x = std::floor(local.x / texel) * texel;
            local.y = std::floor(local.y / texel) * texel;
            center = lightRot * local;
            Vec3 eye = center - lightDir * (radius * 3.0f);
            lightViewProj = orthographicGl(radius, radius, 0.1f, radius * 6.0f) * viewMatrix(eye, lightRot);

            glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
            glViewport(0, 0, s.shadowSize, s.shadowSize);
            glDisable(GL_SCISSOR_TEST);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_CULL_FACE);  // thin walls and open boxes still cast
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 3.0f);
            glUseProgram(s.depthProgram);
            glUniformMatrix4fv(s.depthLightViewProj, 1, GL_FALSE, lightViewProj.m);
            Frustum lightFrustum = Frustum::fromClip(lightViewProj);
            // Nearest to the light first, for the same early depth rejection.
            s.casters.clear();
            for (const Candidate& c : candidates) {
                if (!c.item.material->castsShadows || !lightFrustum.intersectsSphere(c.centre, c.radius)) continue;
                DrawItem item = c.item;
                item.depth = dot(c.centre, lightDir) - c.radius;
                s.casters.push_back(item);
            }
            std::sort(s.casters.begin(), s.casters.end(),
                      [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
            bool skinnedCasters = false;
            for (const DrawItem& item : s.casters) {
                if (item.joints) {
                    skinnedCasters = true;
                    continue;
                }
                glUniformMatrix4fv(s.depthModel, 1, GL_FALSE, item.world->m);
                glBindVertexArray(item.mesh->vao);
                glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
                ++m_stats.shadowCasters;
            }
            if (skinnedCasters && s.depthSkinnedProgram) {
                glUseProgram(s.depthSkinnedProgram);
                glUniformMatrix4fv(s.depthSkinnedLightViewProj, 1, GL_FALSE, lightViewProj.m);
                for (const DrawItem& item : s.casters) {
                    if (!item.joints || item.joints->empty()) continue;
                    glUniformMatrix4fv(s.depthSkinnedModel, 1, GL_FALSE, item.world->m);
                    glUniformMatrix4fv(s.depthSkinnedJoints, GLsizei(item.joints->size()), GL_FALSE,
                                       item.joints->front().m);
                    glBindVertexArray(item.mesh->vao);
                    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
                    ++m_stats.shadowCasters;
                }
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        mark(m_stats.shadowMs);

        // Main pass.
        glBindFramebuffer(GL_FRAMEBUFFER, s.target.samples ? s.target.msFbo : s.target.fbo);
        glViewport(0, 0, s.target.width, s.target.height);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        Color bg = encodeSrgb(cam.background);
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCullFace(GL_BACK);

        // Depth first (optional): the lit pass then shades each pixel once.
        // Only the nearest draws, up to a budget of triangles: they hide
        // most of what lies behind them, and the far ones (a building seen
        // from outside, every room behind its facade) would cost more to
        // draw twice than their hidden pixels cost to shade.
        size_t prepassed = 0;
        if (m_depthPrepass) {
            int budget = kPrepassTriangles;
            while (prepassed < s.drawList.size() && budget > 0) budget -= s.trianglesOf(s.drawList[prepassed++]);
        }
        if (prepassed > 0) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            for (int pass = 0; pass < 2; ++pass) {
                bool skinnedPass = pass == 1;
                GLuint program = skinnedPass ? s.depthSkinnedProgram : s.depthProgram;
                if (!program) continue;
                glUseProgram(program);
                glUniformMatrix4fv(skinnedPass ? s.depthSkinnedLightViewProj : s.depthLightViewProj, 1, GL_FALSE,
                                   viewProj.m);
                for (size_t i = 0; i < prepassed; ++i) {
                    const DrawItem& item = s.drawList[i];
                    if ((item.joints != nullptr) != skinnedPass || (skinnedPass && item.joints->empty())) continue;
                    if (item.material->doubleSided) glDisable(GL_CULL_FACE);
                    else glEnable(GL_CULL_FACE);
                    glFrontFace(item.mirrored ? GL_CCW : GL_CW);
                    glUniformMatrix4fv(skinnedPass ? s.depthSkinnedModel : s.depthModel, 1, GL_FALSE, item.world->m);
                    if (skinnedPass)
                        glUniformMatrix4fv(s.depthSkinnedJoints, GLsizei(item.joints->size()), GL_FALSE,
                                           item.joints->front().m);
                    glBindVertexArray(item.mesh->vao);
                    s.drawElements(item);
                }
            }
            glFrontFace(GL_CW);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthFunc(GL_LEQUAL);
            // The draws left out of it write their depth in the lit pass.
            glDepthMask(prepassed < s.drawList.size() ? GL_TRUE : GL_FALSE);
        }
        mark(m_stats.prepassMs);

        const FogSettings& fog = m_env.fog;
        int fogMode = !fog.enabled ? 0 : fog.mode == FogMode::Linear ? 1 : fog.mode == FogMode::Exponential ? 2 : 3;
        // The frame's uniforms, set on each program that draws.
        auto useVariant = [&](const Impl::LitVariant& variant) {
            const auto& L = variant.loc;
            glUseProgram(variant.program);
            glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, viewProj.m);
            glUniformMatrix4fv(L.lightViewProj, 1, GL_FALSE, lightViewProj.m);
            glUniform3f(L.cameraPos, cam.position.x, cam.position.y, cam.position.z);
            glUniform3f(L.ambient, m_env.ambient.r, m_env.ambient.g, m_env.ambient.b);
            float mi = moon.enabled ? moon.intensity : 0.0f;
            glUniform3f(L.dirToLight, -lightDir.x, -lightDir.y, -lightDir.z);
            glUniform3f(L.dirColor, moon.color.r * mi, moon.color.g * mi, moon.color.b * mi);
            glUniform1i(L.shadowOn, shadows ? 1 : 0);
            glUniform2f(L.shadowTexel, 1.0f / float(s.shadowSize), 1.0f / float(s.shadowSize));

            const CameraLight& cl = m_env.cameraLight;
            Vec3 spotPos = cam.position + camRot * cl.localOffset;
            bool spotOn = cl.enabled && cl.range > 0;
            float si = spotOn ? cl.intensity : 0.0f;
            float outer = std::clamp(cl.outerAngle, 1.0f, 179.0f);
            float inner = std::clamp(cl.innerAngle, 0.0f, outer - 0.5f);
            glUniform3f(L.spotPos, spotPos.x, spotPos.y, spotPos.z);
            glUniform3f(L.spotDir, camFwd.x, camFwd.y, camFwd.z);
            glUniform3f(L.spotColor, cl.color.r * si, cl.color.g * si, cl.color.b * si);
            // The shader's falloff takes 1 / range^2; off, the colour is zero.
            glUniform3f(L.spotParams, spotOn ? 1.0f / (cl.range * cl.range) : 1.0f,
                        std::cos(outer * 0.5f * kDegToRad), std::cos(inner * 0.5f * kDegToRad));

            glUniform1i(L.fogMode, fogMode);
            glUniform3f(L.fogColor, fog.color.r, fog.color.g, fog.color.b);
            glUniform3f(L.fogParams, fog.start, fog.end, std::max(fog.density, 0.0f));
            glUniform1f(L.brightness, std::clamp(m_env.brightness, 0.0f, 4.0f));
        };
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.shadowTex);
        glActiveTexture(GL_TEXTURE0);
        const GpuTexture* white = s.textures.get(m_white);
        // The lights of a draw, packed from its mask.
        auto setLights = [&](const Impl::LitLocations& L, uint32_t mask) {
            float posRange[kMaxPointLights * 4] = {}, colors[kMaxPointLights * 3] = {};
            int n = 0;
            for (int i = 0; i < lightCount; ++i) {
                if (!(mask & (1u << i))) continue;
                const PointLight& l = *lights[size_t(i)];
                posRange[n * 4 + 0] = l.position.x;
                posRange[n * 4 + 1] = l.position.y;
                posRange[n * 4 + 2] = l.position.z;
                posRange[n * 4 + 3] = 1.0f / (l.range * l.range);  // the shader's falloff takes it so
                colors[n * 3 + 0] = l.color.r * l.intensity;
                colors[n * 3 + 1] = l.color.g * l.intensity;
                colors[n * 3 + 2] = l.color.b * l.intensity;
                ++n;
            }
            glUniform1i(L.pointCount, n);
            glUniform4fv(L.pointPosRange, n, posRange);
            glUniform3fv(L.pointColor, n, colors);
        };
        // Rigid meshes first, then the skinned ones with their own program.
        auto drawItems = [&](const Impl::LitVariant& variant, bool skinned) {
            const auto& L = variant.loc;
            const Material* current = nullptr;
            GLuint currentVao = 0;
            bool constantsSet = false;
            bool lightsSet = false;
            uint32_t currentLights = 0;
            int frontFace = -1;
            for (const DrawItem& item : s.drawList) {
                if ((item.joints != nullptr) != skinned) continue;
                if (skinned && item.joints->empty()) continue;
                const Material* mat = item.material;
                if (mat != current) {
                    current = mat;
                    const GpuTexture* tex = s.textures.get(mat->texture);
                    glBindTexture(GL_TEXTURE_2D, (tex ? tex : white)->id);
                    Color c = mat->baseColor();
                    glUniform4f(L.baseColor, c.r, c.g, c.b, c.a);
                    constantsSet = false;
                    glUniform4f(L.uvTransform, mat->tiling.x, mat->tiling.y, mat->offset.x, mat->offset.y);
                    if (mat->doubleSided)
                        glDisable(GL_CULL_FACE);
                    else
                        glEnable(GL_CULL_FACE);
                }
                const GpuMesh* mesh = item.mesh;
                if (mesh->vao != currentVao) {
                    currentVao = mesh->vao;
                    glBindVertexArray(currentVao);
                }
                // A plain mesh takes the per-vertex surface values from
                // constants. A draw from enabled arrays leaves the constants
                // undefined, so they are set again after a merged mesh.
                if (mesh->merged) {
                    constantsSet = false;
                } else if (!constantsSet) {
                    constantsSet = true;
                    Color e = mat->emission();
                    glVertexAttrib4f(3, 1, 1, 1, 1);
                    glVertexAttrib2f(6, clampedSpecular(*mat), clampedShininess(*mat));
                    glVertexAttrib3f(7, e.r, e.g, e.b);
                }
                // A mirroring scale turns clockwise into counter-clockwise.
                int ff = item.mirrored ? 1 : 0;
                if (ff != frontFace) {
                    frontFace = ff;
                    glFrontFace(ff ? GL_CCW : GL_CW);
                }
                if (!lightsSet || item.lights != currentLights) {
                    lightsSet = true;
                    currentLights = item.lights;
                    setLights(L, item.lights);
                }
                glUniformMatrix4fv(L.model, 1, GL_FALSE, item.world->m);
                glUniformMatrix3fv(L.normalMatrix, 1, GL_FALSE, item.normal);
                if (skinned)
                    glUniformMatrix4fv(L.joints, GLsizei(item.joints->size()), GL_FALSE, item.joints->front().m);
                s.drawElements(item);
                ++m_stats.drawCalls;
                if (mesh->merged) ++m_stats.staticBatches;
                m_stats.triangles += s.trianglesOf(item);
            }
        };
        int shadowTaps = shadows ? (preset.shadowTaps == 1 ? 1 : 4) : 0;
        const Impl::LitVariant& rigid = s.litVariant(shadowTaps, fogMode, m_window.api());
        useVariant(rigid);
        drawItems(rigid, false);
        bool anySkinned = std::any_of(s.drawList.begin(), s.drawList.end(),
                                      [](const DrawItem& d) { return d.joints != nullptr; });
        if (anySkinned) {
            const Impl::LitVariant& skinnedVariant = s.litVariant(shadowTaps, fogMode, m_window.api(), true);
            if (skinnedVariant.program) {
                useVariant(skinnedVariant);
                drawItems(skinnedVariant, true);
            }
        }
        glBindVertexArray(0);
        glFrontFace(GL_CW);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);

        // Debug lines over everything the scene drew.
        if (!s.lines.empty() && s.lineProgram) {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glUseProgram(s.lineProgram);
            glUniformMatrix4fv(s.lineViewProj, 1, GL_FALSE, viewProj.m);
            glBindVertexArray(s.lineVao);
            glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
            size_t bytes = s.lines.size() * sizeof(LineVertex);
            if (bytes > s.lineCapacity) {
                s.lineCapacity = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.lineCapacity), nullptr, GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), s.lines.data());
            glDrawArrays(GL_LINES, 0, GLsizei(s.lines.size()));
            ++m_stats.drawCalls;
            glBindVertexArray(0);
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
        }

        mark(m_stats.litMs);

        // Resolve samples at the target's size; scaled into the window below or by the next frame.
        if (s.target.samples) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target.msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.target.fbo);
            glBlitFramebuffer(0, 0, s.target.width, s.target.height, 0, 0, s.target.width, s.target.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    } else {
        putHeldFrame();
    }

    m_stats.overlayQuads = int(s.overlayVertices.size() / 6);
    if (hold) {
        // Handed to the rasteriser now, put into the window by the next frame.
        s.held = Impl::Held::Drawn;
        s.heldScene = camera != nullptr;
        s.heldVertices.swap(s.overlayVertices);
        s.heldBatches.swap(s.overlayBatches);
        glFlush();
    } else {
        s.composeScene(camera != nullptr, width, height);
        if (camera) mark(m_stats.resolveMs);
        // Overlay, at full resolution over whatever the scene left.
        m_stats.drawCalls += s.composeOverlay(s.overlayVertices, s.overlayBatches, width, height);
        mark(m_stats.overlayMs);
    }
    s.overlayVertices.clear();
    s.overlayBatches.clear();
    s.clipOn = false;
    s.lines.clear();
}

bool RenderServer::frameHeld() const { return m_impl->held != Impl::Held::None; }

bool RenderServer::softwareRasteriser() const { return m_impl->software; }

Image RenderServer::readPixels() const {
    int w = 0, h = 0;
    m_window.drawableSize(w, h);
    m_impl->composeHeld(w, h);  // a held frame is what the window is about to show
    Image img{w, h, PixelFormat::Rgba8, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    if (w <= 0 || h <= 0) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(img.pixels.size());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's first row is the bottom one; images start at the top.
    const size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&img.pixels[size_t(y) * stride], &raw[size_t(h - 1 - y) * stride], stride);
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the window is opaque
    return img;
}

bool RenderServer::screenshot(const std::string& path) const { return writePng(path, readPixels()); }

}  // namespace ah::render
