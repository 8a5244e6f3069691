// Models: what is drawn and animated, read from glTF 2.0 files (.gltf with
// embedded or neighbouring buffers, or .glb). Colliders, joints, triggers and
// navigation inputs are not part of a model; they stay in the level files.
//
// Everything is converted to the world's conventions on load (see math.h):
// glTF is right-handed, so X is mirrored (positions, normals, translations,
// rotations, inverse bind matrices) and each triangle's corners are swapped
// so that its front face still faces out; texture rows are flipped to the
// renderer's v = 0 at the bottom.
//
// Node paths are the names from a scene root down, joined by '/'
// ("Hips/Spine/Head"); an unnamed node is "node<index>".
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace ah::model {

struct ModelNode {
    std::string name;
    std::string path;
    int parent = -1;  // index into ModelData::nodes, -1 for a scene root
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    int mesh = -1;  // index into ModelData::meshes
    int skin = -1;  // index into ModelData::skins
};

struct ModelMaterial {
    std::string name;
    Color baseColor{1, 1, 1, 1};  // linear
    int image = -1;               // index into ModelData::images; -1 = plain
    Color emission{0, 0, 0, 1};   // linear
    float specular = 0.15f;       // from the roughness: smooth surfaces shine
    float shininess = 24.0f;
    bool doubleSided = false;
};

struct ModelPrimitive {
    render::MeshData mesh;  // joints, when skinned, index the node's skin
    int material = -1;      // index into ModelData::materials; -1 = plain white
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;        // node indices
    std::vector<Mat4> inverseBind;  // per joint
};

enum class ModelChannelKind { Translation, Rotation, Scale };

struct ModelChannel {
    int node = -1;
    ModelChannelKind kind = ModelChannelKind::Rotation;
    std::vector<float> times;   // seconds, increasing
    std::vector<Vec3> vec3s;    // translation, scale
    std::vector<Quat> quats;    // rotation
    bool step = false;          // hold each key until the next
};

struct ModelAnimation {
    std::string name;
    float length = 0;  // the last key's time
    std::vector<ModelChannel> channels;
};

struct ModelData {
    std::string source;  // the path it was read from, for messages
    // False when read without what only drawing needs (see
    // setModelDrawDataKept): every primitive's vertices and indices and
    // every image's pixels are empty; nodes, skins, materials, clips and the
    // image sizes are all there.
    bool drawData = true;
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<render::Image> images;  // RGBA8, top row first
    // Per image: the file an image names by uri (resolved beside the model),
    // or empty when its PNG is inside the buffer. A file image is shared by
    // every model naming it (the furniture's sheet), so it is not decoded per
    // model: its entry in `images` has the file's size and no pixels, and the
    // renderer reads the file once for all of them (and again once it is written).
    std::vector<std::string> imageFiles;
    std::vector<ModelSkin> skins;
    std::vector<ModelAnimation> animations;

    int findNode(std::string_view path) const;
    const ModelAnimation* findAnimation(std::string_view name) const;
};

// Reads and checks a model. On failure returns null and sets `error` to one
// line naming the file and the fault.
std::shared_ptr<const ModelData> loadModel(const std::filesystem::path& file, std::string& error);

// Where model paths are found: an absolute path as it is, a relative one
// ("assets/models/teacher.gltf") under this root. Default: $AH_ROOT, else the
// working directory. The application sets it to its root.
void setModelAssetRoot(std::filesystem::path root);
std::filesystem::path modelAssetRoot();
std::filesystem::path resolveModelFile(const std::string& file);

// A model by its level path, read once per process and shared (read again
// when the file changes on disk, or when draw data is wanted and the shared
// copy was read without it). Null with `error` set when it cannot be used.
std::shared_ptr<const ModelData> loadModelFile(const std::string& file, std::string& error);

// Whether models are read with their draw data (the default). A process that
// never draws (headless) sets it off: the file is read and checked in full
// either way, so a broken model is the same fault, but the vertices and
// pixels are let go once checked. A renderer turns it on again.
void setModelDrawDataKept(bool keep);
bool modelDrawDataKept();

}  // namespace ah::model
