/*
 * Loads a model file, poses its nodes and draws them through the render server, and ties other
 * entities to single nodes. Pose setters write local transforms and mark the pose changed; node
 * matrices are rebuilt from them on demand, and syncRender sends transforms only when the pose or
 * the entity's own transform has a new version. Renderers of one model share its meshes and
 * textures, while instances and materials belong to each renderer. Sockets and bones look up the
 * renderer on their entity or above it and work in lateUpdate: a socket follows its node, a bone
 * either turns with its node or drives it.
 */
#include "platform/model/model_renderer.h"

#include <cstring>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_server.h"
#include "platform/render/texture.h"

namespace ah {

namespace {

// One model's server resources, shared by every renderer of it; `from` is the
// data they were made from, so a file read again (it changed) gets its own.
struct ModelGpu {
    std::weak_ptr<const model::ModelData> from;
    std::vector<std::vector<render::MeshId>> meshes;  // per mesh, per primitive
    std::vector<render::TextureId> textures;          // per image
};

// An image file models name by uri (the furniture's sheet): one texture for
// all of them, so their static copies share batches. Looked at again whenever
// a model naming it builds its draws: a file written since (a regenerated
// sheet) is read again into the same texture, so every model over it shows
// the new pixels; a new size needs a new texture, which the models built
// from here on use.
struct FileTexture {
    render::TextureId id;
    // The file's write time at the last successful read or, for a new entry, at its first attempt;
    // fileTexture compares it to decide whether to read again.
    std::filesystem::file_time_type stamp;
    int width = 0, height = 0;
};

render::TextureId fileTexture(const std::string& path, render::RenderServer& server, RenderSharedResources& shared) {
    std::string key = "image:" + path;
    std::error_code ec;
    // With the error_code overload a missing file sets ec instead of throwing.
    auto stamp = std::filesystem::last_write_time(path, ec);
    auto found = shared.find<FileTexture>(key);
    // A file that can't be looked at keeps the texture already held, so ec counts here like an
    // unchanged stamp.
    if (found && (ec || found->stamp == stamp)) return found->id;
    render::Image img = render::readPng(path);  // logs a failure; the models then draw untextured
    if (found && !img.empty()) {
        found->stamp = stamp;
        // Writing into the same texture keeps its id, so materials already holding it need no
        // change. Another size, or an update the server refuses, falls through to a new texture
        // below.
        if (img.width == found->width && img.height == found->height && server.updateTexture(found->id, 0, 0, img))
            return found->id;
    } else if (found) {
        return found->id;  // unreadable now: the last good pixels stay
    }
    // A failed read gets an entry too, with a default id and size 0 by 0. A later call that finds
    // it reads again only once the stamp differs, and a good image then has another size, so it
    // gets a real texture.
    auto entry = std::make_shared<FileTexture>();
    entry->stamp = stamp;
    if (!img.empty()) {
        entry->id = server.createTexture(img);
        entry->width = img.width;
        entry->height = img.height;
    }
    shared.put(key, entry);
    return entry->id;
}

std::shared_ptr<ModelGpu> gpuFor(const std::shared_ptr<const model::ModelData>& data, render::RenderServer& server,
                                 RenderSharedResources& shared) {
    std::string key = "model:" + data->source;
    // The key alone is not enough: data read again from the same source is another object, so the
    // pointers differ and new resources are made. The weak pointer keeps this cache from holding
    // the data alive.
    if (auto found = shared.find<ModelGpu>(key); found && found->from.lock() == data) {
        // The model is unchanged; an image file it names may have been written since.
        for (size_t i = 0; i < data->imageFiles.size() && i < found->textures.size(); ++i)
            if (!data->imageFiles[i].empty()) found->textures[i] = fileTexture(data->imageFiles[i], server, shared);
        return found;
    }
    auto gpu = std::make_shared<ModelGpu>();
    gpu->from = data;
    // Each image pushes exactly one texture, whichever way it is made, so a material's image index
    // also indexes textures.
    for (size_t i = 0; i < data->images.size(); ++i) {
        if (i < data->imageFiles.size() && !data->imageFiles[i].empty()) {
            gpu->textures.push_back(fileTexture(data->imageFiles[i], server, shared));
            continue;
        }
        gpu->textures.push_back(server.createTexture(data->images[i]));
    }
    for (const model::ModelMesh& mesh : data->meshes) {
        // The nesting repeats the data's, so meshes[n.mesh][pi] in syncRender is the server mesh
        // of that node's primitive pi.
        gpu->meshes.emplace_back();
        for (const model::ModelPrimitive& p : mesh.primitives) gpu->meshes.back().push_back(server.createMesh(p.mesh));
    }
    shared.put(key, gpu);
    return gpu;
}

}  // namespace

ModelRenderer::~ModelRenderer() {
    // onDestroy clears m_scene after removing, so this acts only if onDestroy did not run since
    // awake.
    if (m_scene) m_scene->remove(static_cast<RenderProvider&>(*this));
}

void ModelRenderer::describe(FieldVisitor& v) {
    v.field("model", model);
    v.field("castShadows", castShadows);
    v.field("tint", tint);
    v.field("lodDistance", lodDistance);
    v.getter("emission", [this] { return m_glow; });
}

void ModelRenderer::setGlow(bool on, Color color) {
    // While the glow is off a new color changes nothing and is not stored. Alpha is not compared,
    // so a change of alpha alone is ignored.
    if (on == m_glow && (!on || (color.r == m_glowColor.r && color.g == m_glowColor.g && color.b == m_glowColor.b)))
        return;
    m_glow = on;
    m_glowColor = color;
    // The materials can only be reached through the server, so the change waits for the next
    // syncRender that finds the model visible.
    m_glowDirty = true;
}

void ModelRenderer::applyGlow(render::RenderServer& server) {
    m_glowDirty = false;
    // m_draws and m_materials are filled in pairs, so index i names one primitive in both.
    for (size_t i = 0; i < m_draws.size() && i < m_materials.size(); ++i) {
        render::Material* mat = server.material(m_materials[i]);
        if (!mat) continue;
        // Turning the glow off restores the emission the model file gives the material; a
        // primitive without a material goes back to black with the keyword off.
        Color own{0, 0, 0, 1};
        if (m_draws[i].material >= 0) own = m_data->materials[size_t(m_draws[i].material)].emission;
        bool ownGlow = own.r > 0 || own.g > 0 || own.b > 0;
        if (m_glow) {
            mat->setColor(render::kEmissionColorProperty, m_glowColor);
            mat->setKeyword(render::kEmissionKeyword, true);
        } else {
            mat->setColor(render::kEmissionColorProperty, own);
            mat->setKeyword(render::kEmissionKeyword, ownGlow);
        }
    }
}

void ModelRenderer::awake() {
    ensureLoaded();
    m_scene = &renderScene(world());
    m_scene->add(static_cast<RenderProvider&>(*this));
}

void ModelRenderer::onDestroy() {
    if (m_scene) m_scene->remove(static_cast<RenderProvider&>(*this));
    m_scene = nullptr;
}

bool ModelRenderer::ensureLoaded() const {
    // A failure is remembered under its name as well, so a bad file is neither read nor logged
    // again until the model field changes.
    if (m_loadTried && m_loadedName == model) return m_data != nullptr;
    m_loadTried = true;
    m_loadedName = model;
    m_data.reset();
    if (model.empty()) {
        m_loadError = "no model named";
    } else {
        m_data = model::loadModelFile(model, m_loadError);
    }
    if (!m_data) {
        log::warn("ModelRenderer on '", entity().path(), "': ", m_loadError, "; nothing is drawn");
        return false;
    }
    // A new model starts in the file's rest pose; anything posed on the previous one is dropped.
    m_pose.resize(m_data->nodes.size());
    for (size_t i = 0; i < m_data->nodes.size(); ++i) {
        const model::ModelNode& n = m_data->nodes[i];
        m_pose[i] = {n.translation, n.rotation, n.scale};
    }
    m_nodeMatrices.assign(m_pose.size(), Mat4{});
    // The stamps restart together with the matrices, and markPoseChanged then makes every node
    // count as out of date.
    m_nodeStamp.assign(m_pose.size(), 0);
    markPoseChanged();
    return true;
}

// Rebuilds a node's matrix at most once per pose version, parents first by recursion, so the file
// may list nodes in any order. The parent links must not form a loop, and i must be a valid index.
// The reference stays good until another model is loaded.
const Mat4& ModelRenderer::nodeMatrix(size_t i) const {
    if (m_nodeStamp[i] == m_poseVersion) return m_nodeMatrices[i];
    const Local& l = m_pose[i];
    Mat4 local = Mat4::trs(l.t, l.r, l.s);
    int p = m_data->nodes[i].parent;
    m_nodeMatrices[i] = p >= 0 ? nodeMatrix(size_t(p)) * local : local;
    m_nodeStamp[i] = m_poseVersion;
    return m_nodeMatrices[i];
}

void ModelRenderer::computePose() const {
    if (!m_data) return;
    for (size_t i = 0; i < m_pose.size(); ++i) nodeMatrix(i);
}

Mat4 ModelRenderer::nodeToEntity(int node) const {
    // A bad index or a model that did not load gives the identity, which places the node at the
    // entity's origin.
    if (!ensureLoaded() || node < 0 || size_t(node) >= m_pose.size()) return Mat4{};
    return nodeMatrix(size_t(node));
}

Mat4 ModelRenderer::nodeToWorld(int node) const { return transform().localToWorld() * nodeToEntity(node); }

// --- PoseTarget ---------------------------------------------------------------------

int ModelRenderer::findPosePart(std::string_view path) const {
    if (!ensureLoaded()) return -1;
    return m_data->findNode(path);
}

// at() throws for a part outside the pose, and -1 from findPosePart becomes a huge size_t and
// throws too, so callers must check the part first.
Vec3 ModelRenderer::posePosition(int part) const { return m_pose.at(size_t(part)).t; }
Quat ModelRenderer::poseRotation(int part) const { return m_pose.at(size_t(part)).r; }
Vec3 ModelRenderer::poseScale(int part) const { return m_pose.at(size_t(part)).s; }

namespace {
// Bit for bit, so that a value written again (an animator holding a key)
// keeps the matrices made from it, and any other value replaces it.
template <class T>
bool sameBits(const T& a, const T& b) {
    // Unlike ==, this finds a NaN equal to the same NaN, so one written each frame does not force
    // a rebuild; 0 and -0 count as different.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void ModelRenderer::setPosePosition(int part, Vec3 v) {
    Vec3& t = m_pose.at(size_t(part)).t;
    if (!sameBits(t, v)) {
        t = v;
        markPoseChanged();
    }
    // Noted even when the value is unchanged: an animator holding a key still owns the pose, and
    // ModelBone must see that through posedThisFrame.
    m_posedFrame = world().time().frameCount;
}
void ModelRenderer::setPoseRotation(int part, Quat q) {
    Quat& r = m_pose.at(size_t(part)).r;
    // Normalized before the comparison, because the stored value is normalized too; a scaled copy
    // of the same rotation would otherwise look new.
    q = q.normalized();
    if (!sameBits(r, q)) {
        r = q;
        markPoseChanged();
    }
    m_posedFrame = world().time().frameCount;
}
void ModelRenderer::setPoseScale(int part, Vec3 v) {
    Vec3& s = m_pose.at(size_t(part)).s;
    if (!sameBits(s, v)) {
        s = v;
        markPoseChanged();
    }
    m_posedFrame = world().time().frameCount;
}

bool ModelRenderer::posedThisFrame() const { return m_posedFrame == world().time().frameCount; }

// Sets translation and rotation from world space and leaves the node's scale alone. m_posedFrame
// is deliberately not touched: ModelBone writes through here, and counting that as animation would
// make bones follow the pose instead of driving it.
void ModelRenderer::setNodeWorld(int node, Vec3 position, Quat rotation) {
    if (!ensureLoaded() || node < 0 || size_t(node) >= m_pose.size()) return;
    int parent = m_data->nodes[size_t(node)].parent;
    // A root node has no parent matrix, so its local space is the entity's own.
    Mat4 parentWorld = transform().localToWorld() * (parent >= 0 ? nodeToEntity(parent) : Mat4{});
    Mat4 toParent = parentWorld.inverseAffine();
    Local& l = m_pose[size_t(node)];
    l.t = toParent.transformPoint(position);
    Vec3 fwd = toParent.transformVector(rotation * Vec3::forward());
    Vec3 up = toParent.transformVector(rotation * Vec3::up());
    l.r = Quat::lookRotation(fwd, up);
    markPoseChanged();
}

// --- drawing ------------------------------------------------------------------------

void ModelRenderer::syncRender(render::RenderServer& server, RenderSharedResources& shared) {
    // The model field may have changed since the last call, so loading comes before the check for
    // outdated draws.
    ensureLoaded();
    if (m_data && !m_data->drawData) {
        // Read while nothing drew (a headless start): drawing wants it whole,
        // from here on for every model. The nodes are the same, so the pose stays.
        model::setModelDrawDataKept(true);
        // If this second read fails, the data already held stays in use.
        std::string error;
        if (auto whole = model::loadModelFile(model, error); whole && whole->drawData) m_data = std::move(whole);
    }
    // The pointers are only compared. After a failed load m_data is null, which also differs, so
    // the old model's draws go away.
    if (!m_draws.empty() && m_drawnData != m_data.get()) releaseRender(server);  // the model field changed
    bool visible = isActiveAndEnabled() && m_data;
    if (!visible) {
        // Hidden instances are kept, so showing them again needs no rebuild. Their transforms are
        // not sent meanwhile; the version check below catches up on the first visible call.
        if (m_visible)
            for (Draw& d : m_draws) server.setInstanceVisible(d.instance, false);
        m_visible = false;
        return;
    }
    if (m_draws.empty()) {
        auto gpu = gpuFor(m_data, server, shared);
        // Holding the pointer keeps the shared entry alive while this renderer draws from it.
        m_gpu = gpu;
        for (size_t ni = 0; ni < m_data->nodes.size(); ++ni) {
            const model::ModelNode& n = m_data->nodes[ni];
            if (n.mesh < 0) continue;
            const model::ModelMesh& mesh = m_data->meshes[size_t(n.mesh)];
            for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
                const model::ModelPrimitive& prim = mesh.primitives[pi];
                render::Material mat;
                mat.name = entity().name() + "/" + n.name;
                if (prim.material >= 0) {
                    const model::ModelMaterial& mm = m_data->materials[size_t(prim.material)];
                    mat.setColor(render::kColorProperty, mm.baseColor);
                    if (mm.image >= 0) mat.texture = gpu->textures[size_t(mm.image)];
                    if (mm.emission.r > 0 || mm.emission.g > 0 || mm.emission.b > 0) {
                        mat.setColor(render::kEmissionColorProperty, mm.emission);
                        mat.setKeyword(render::kEmissionKeyword, true);
                    }
                    mat.specular = mm.specular;
                    mat.shininess = mm.shininess;
                    mat.doubleSided = mm.doubleSided;
                }
                Color base = mat.baseColor();
                // Tint multiplies the model's own color per channel: a red of 0.8 with a tint of
                // 0.5 gives 0.4.
                mat.setColor(render::kColorProperty,
                             {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a});
                mat.castsShadows = castShadows;
                // One material per primitive and renderer, so tint and glow on one object don't
                // spread to others using the same model.
                render::MaterialId mid = server.createMaterial(mat);
                Draw d;
                d.node = int(ni);
                d.material = prim.material;
                d.lod = n.name.ends_with("_LOD1") ? 1 : 0;
                m_hasLod = m_hasLod || d.lod == 1;
                // Both are needed: a skin on the node and a primitive whose mesh carries skinning
                // data.
                d.skinned = n.skin >= 0 && prim.mesh.skinned();
                d.instance = server.createInstance(gpu->meshes[size_t(n.mesh)][pi], mid, Mat4{});
                m_draws.push_back(d);
                m_materials.push_back(mid);
            }
        }
        // Together with markPoseChanged this makes the version check below fail, so the new
        // instances, created with an identity matrix, get their real place in this same call.
        m_drawnVersion = 0;
        m_far = false;
        markPoseChanged();
        m_drawnData = m_data.get();
        // New materials already carry the model's own emission, so only a glow that is on has to
        // be applied.
        m_glowDirty = m_glow;
    }
    if (m_glowDirty) applyGlow(server);
    // The level of detail by the camera's distance; a model without coarse
    // nodes shows everything.
    bool far = false;
    // Without an active camera far stays false and the fine nodes show.
    if (m_hasLod && m_scene)
        if (Camera* cam = m_scene->activeCamera())
            far = (cam->transform().position() - transform().position()).magnitude() > lodDistance;
    // A draw shows when its level matches the distance. With lodDistance 20 and the camera 30
    // away, far is true: _LOD1 nodes show and all others hide; at 10 it is the reverse. The test
    // on m_visible also brings back instances hidden earlier.
    if (!m_visible || far != m_far)
        for (Draw& d : m_draws) server.setInstanceVisible(d.instance, !m_hasLod || (d.lod == 1) == far);
    m_far = far;
    m_visible = true;

    // Brings every node matrix up to date, so the loop below can read m_nodeMatrices directly,
    // joints included.
    computePose();
    uint64_t version = transform().version();
    if (m_poseVersion == m_drawnPoseVersion && version == m_drawnVersion) return;
    m_drawnVersion = version;
    m_drawnPoseVersion = m_poseVersion;
    const Mat4& entityWorld = transform().localToWorld();
    for (Draw& d : m_draws) {
        const model::ModelNode& n = m_data->nodes[size_t(d.node)];
        const Mat4& nodeMatrix = m_nodeMatrices[size_t(d.node)];
        server.setInstanceTransform(d.instance, entityWorld * nodeMatrix);
        if (!d.skinned) continue;
        // Joint matrices in the mesh node's space: the joint's pose relative
        // to the mesh node, after the inverse bind matrix.
        const model::ModelSkin& skin = m_data->skins[size_t(n.skin)];
        // The instance transform applies the mesh node's matrix again, so it is taken out here; a
        // skinned vertex ends up at entity * joint * inverse bind.
        Mat4 toMesh = nodeMatrix.inverseAffine();
        m_jointScratch.resize(skin.joints.size());
        for (size_t j = 0; j < skin.joints.size(); ++j)
            m_jointScratch[j] = toMesh * m_nodeMatrices[size_t(skin.joints[j])] * skin.inverseBind[j];
        server.setInstanceJoints(d.instance, m_jointScratch);
    }
    // Furniture that never moves merges with its like (one draw for a room's
    // chairs); marked once it stands in place, as a static instance that moves
    // leaves its batch for good.
    if (!m_staticMarked && entity().isStatic()) {
        m_staticMarked = true;
        for (Draw& d : m_draws)
            if (!d.skinned) server.setInstanceStatic(d.instance, true);
    }
}

// Destroys what this renderer owns and only lets go of the shared meshes and textures. Empty
// m_draws is what makes the next visible syncRender build again.
void ModelRenderer::releaseRender(render::RenderServer& server) {
    for (Draw& d : m_draws) server.destroyInstance(d.instance);
    for (render::MaterialId m : m_materials) server.destroyMaterial(m);
    m_draws.clear();
    m_materials.clear();
    m_staticMarked = false;
    m_hasLod = false;
    m_gpu.reset();
    m_visible = false;
}

// --- level check --------------------------------------------------------------------

void ModelRenderer::checkLevel(std::vector<std::string>& faults) const {
    if (model.empty()) {
        faults.push_back("no model named");
        return;
    }
    std::string error;
    // Loads the file directly instead of through ensureLoaded, so the fault goes into the list and
    // not the log, and the renderer's state is untouched.
    if (!model::loadModelFile(model, error)) faults.push_back(error);
}

// --- socket -------------------------------------------------------------------------

void ModelSocket::describe(FieldVisitor& v) {
    v.field("node", node);
    v.field("offset", offset);
    v.field("rotation", rotation);
}

ModelRenderer* ModelSocket::owner() const {
    const uint64_t now = world().structureVersion();
    // The search up the hierarchy is repeated only when the world's structure version changes;
    // finding no renderer is cached the same way.
    if (m_ownerFor == now) return m_owner;
    m_ownerFor = now;
    m_owner = entity().getComponentInParent<ModelRenderer>();
    return m_owner;
}

void ModelSocket::follow() {
    ModelRenderer* r = owner();
    if (!r || !r->data()) return;
    // -2 means the name has not been looked up. The result replaces it, so a missing node is
    // warned about once and then skipped.
    if (m_node == -2) {
        m_node = r->data()->findNode(node);
        if (m_node < 0)
            log::warn("ModelSocket on '", entity().path(), "': model '", r->model, "' has no node '", node, "'");
    }
    if (m_node < 0) return;
    // The offset matrix is rebuilt only when one of its two fields was edited, as follow runs
    // every late update.
    if (!m_offsetMade || offset != m_madeOffset || rotation != m_madeRotation) {
        m_offsetMatrix = Mat4::trs(offset, Quat::euler(rotation), Vec3::one());
        m_madeOffset = offset;
        m_madeRotation = rotation;
        m_offsetMade = true;
    }
    // The offset applies in the node's space, so it turns and scales with the node.
    Mat4 world = r->nodeToWorld(m_node) * m_offsetMatrix;
    Vec3 pos = world.transformPoint(Vec3::zero());
    Vec3 fwd = world.transformVector(Vec3::forward()), up = world.transformVector(Vec3::up());
    // Position and rotation only; the entity keeps its own scale even if the node is scaled.
    transform().setPositionAndRotation(pos, Quat::lookRotation(fwd, up));
}

void ModelSocket::lateUpdate() { follow(); }

// --- bone ---------------------------------------------------------------------------

void ModelBone::describe(FieldVisitor& v) { v.field("node", node); }

ModelRenderer* ModelBone::owner() const {
    const uint64_t now = world().structureVersion();
    if (m_ownerFor == now) return m_owner;
    m_ownerFor = now;
    m_owner = entity().getComponentInParent<ModelRenderer>();
    return m_owner;
}

void ModelBone::lateUpdate() {
    ModelRenderer* r = owner();
    if (!r || !r->data()) return;
    if (m_node == -2) {
        m_node = r->data()->findNode(node);
        if (m_node < 0) {
            log::warn("ModelBone on '", entity().path(), "': model '", r->model, "' has no node '", node, "'");
            return;
        }
        // Taken once, at the first lookup, from where both stand then: node * offset gives the
        // bone, and bone * inverse offset gives the node. With the node at x 2 and the bone at x 5
        // the offset is 3; moving the bone to 6 later puts the node at 3.
        m_offset = r->nodeToWorld(m_node).inverseAffine() * transform().localToWorld();
    }
    if (m_node < 0) return;
    // An animated pose wins for this frame and turns the bone; otherwise the bone's own transform,
    // moved by whatever else, drives the node.
    if (r->posedThisFrame()) {
        // Turning only: the part stays where the level put it, so its collider
        // never sweeps through the level with a lunge or a stride.
        Mat4 world = r->nodeToWorld(m_node) * m_offset;
        Vec3 fwd = world.transformVector(Vec3::forward()), up = world.transformVector(Vec3::up());
        transform().setRotation(Quat::lookRotation(fwd, up));
    } else {
        // The reverse of the branch above: removing the offset from the bone's place gives where
        // the node must be.
        Mat4 nodeWorld = transform().localToWorld() * m_offset.inverseAffine();
        Vec3 fwd = nodeWorld.transformVector(Vec3::forward()), up = nodeWorld.transformVector(Vec3::up());
        r->setNodeWorld(m_node, nodeWorld.transformPoint({}), Quat::lookRotation(fwd, up));
    }
}

void ModelBone::checkLevel(std::vector<std::string>& faults) const {
    ModelRenderer* r = owner();
    if (!r) {
        faults.push_back("no ModelRenderer on this object or above it");
        return;
    }
    std::string error;
    auto data = model::loadModelFile(r->model, error);
    // A file that does not load is passed over here, as the renderer's own check reports it.
    if (data && data->findNode(node) < 0) faults.push_back("model '" + r->model + "' has no node '" + node + "'");
}

void ModelSocket::checkLevel(std::vector<std::string>& faults) const {
    ModelRenderer* r = owner();
    if (!r) {
        faults.push_back("no ModelRenderer on this object or above it");
        return;
    }
    std::string error;
    auto data = model::loadModelFile(r->model, error);
    if (!data) return;  // the renderer reports its own file
    if (data->findNode(node) < 0)
        faults.push_back("model '" + r->model + "' has no node '" + node + "'");
}

}  // namespace ah
