/*
 * Turns glTF files into ModelData in the world's conventions and shares the results within the
 * process. loadModel lets tinygltf parse the file, then runs the readers in a fixed order: nodes,
 * materials, meshes, skins, animations. Later readers lean on what earlier ones stored: meshes
 * check their material numbers, and skins check joint numbers through the nodes. A fault met on
 * the way is thrown as Fault and leaves loadModel as null with a one-line error. loadModelFile
 * adds a cache under a mutex, and two process-wide slots hold the asset root and the draw data
 * choice.
 */
#include <tiny_gltf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/model/model_data.h"

namespace ah::model {

// Compares full paths and returns the first match, so of two siblings with the same name only the
// one with the lower index can be found. Returns -1 when no path matches.
int ModelData::findNode(std::string_view path) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].path == path) return int(i);
    return -1;
}

// The pointer leads into `animations`, so it lasts only as long as this ModelData and an unchanged
// list. With duplicate names the first clip wins; null means no such clip.
const ModelAnimation* ModelData::findAnimation(std::string_view name) const {
    for (const ModelAnimation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {

// The fault of a file, thrown inside the loader and turned into one line.
struct Fault {
    std::string text;
};

// Gives up the whole load: the text travels as a Fault to loadModel, which puts the file name in
// front. Since it never returns, the lines after a failed check may rely on what was checked.
[[noreturn]] void fail(std::string text) { throw Fault{std::move(text)}; }

// Mirroring X turns glTF's right-handed frame into the world's left-handed one.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// A turn about X looks the same in the mirror, while turns about Y and Z change direction, so only
// y and z are negated. For example, 90 degrees about Y becomes -90 degrees about Y.
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
Mat4 mirror(const Mat4& m) {
    // S * m * S with S = diag(-1, 1, 1, 1): negate row 0 and column 0 (the
    // diagonal element twice, so it keeps its sign).
    Mat4 r = m;
    // The matrix is stored column by column, so row 0 is elements 0, 4, 8 and 12, and column 0 is
    // elements 0 to 3. The X translation in element 12 is therefore negated once, like a mirrored
    // point.
    for (int c = 0; c < 4; ++c) r.m[c * 4 + 0] = -r.m[c * 4 + 0];
    for (int row = 0; row < 4; ++row) r.m[0 * 4 + row] = -r.m[0 * 4 + row];
    return r;
}

// Reads accessor `index` as `want` floats per element (normalised integers
// to [0, 1], plain integers as their value).
std::vector<float> readFloats(const tinygltf::Model& m, int index, int want, const std::string& what) {
    // The readers pass indices straight from the file, so the accessor, its view and its buffer
    // are each range-checked here before use. `what` names the place in the model for the error
    // text.
    if (index < 0 || size_t(index) >= m.accessors.size()) fail(what + ": accessor " + std::to_string(index) + " does not exist");
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    int comps = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    if (comps != want)
        fail(what + ": accessor " + std::to_string(index) + " has " + std::to_string(comps) + " components, " +
             std::to_string(want) + " expected");
    std::vector<float> out(a.count * size_t(want), 0.0f);
    if (a.bufferView < 0) return out;  // all zero, as the format says
    if (size_t(a.bufferView) >= m.bufferViews.size()) fail(what + ": buffer view " + std::to_string(a.bufferView) + " does not exist");
    const tinygltf::BufferView& view = m.bufferViews[size_t(a.bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size()) fail(what + ": buffer " + std::to_string(view.buffer) + " does not exist");
    const tinygltf::Buffer& buf = m.buffers[size_t(view.buffer)];
    int csize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (csize <= 0) fail(what + ": accessor " + std::to_string(index) + " has an unknown component type");
    size_t elem = size_t(csize) * size_t(comps);
    // A byteStride of 0 means tightly packed elements; otherwise the view interleaves several
    // attributes and the stride leads from one element to the next.
    size_t stride = view.byteStride ? view.byteStride : elem;
    size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 10 three-float elements at
    // stride 32 take 32 * 9 + 12 = 300 bytes. The range must fit both the buffer and the view, so
    // an accessor cannot run on into the data of the next view. A count of 0 is let through first,
    // because count - 1 would wrap round.
    if (a.count > 0 && (start + stride * (a.count - 1) + elem > buf.data.size() ||
                        a.byteOffset + stride * (a.count - 1) + elem > view.byteLength))
        fail(what + ": accessor " + std::to_string(index) + " reads past the end of its buffer");
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buf.data.data() + start + stride * i;
        for (int c = 0; c < comps; ++c) {
            const unsigned char* q = p + size_t(c) * size_t(csize);
            float v = 0;
            switch (a.componentType) {
                // Values are copied out with memcpy because the stride and offsets come from the
                // file and need not leave them aligned for their type.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = float(*q); if (a.normalized) v /= 255.0f; break;
                // Signed integers have one more negative step than positive ones: -128 / 127 would
                // be just under -1, so it is clamped to -1.
                case TINYGLTF_COMPONENT_TYPE_BYTE: v = float(int8_t(*q)); if (a.normalized) v = std::max(v / 127.0f, -1.0f); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s; std::memcpy(&s, q, 2); v = float(s); if (a.normalized) v /= 65535.0f; break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s; std::memcpy(&s, q, 2); v = float(s); if (a.normalized) v = std::max(v / 32767.0f, -1.0f); break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u; std::memcpy(&u, q, 4); v = float(u); break;
                }
                default: fail(what + ": accessor " + std::to_string(index) + " has an unsupported component type");
            }
            // NaN and infinity stop here, so the readers' later comparisons, such as key order and
            // weight sums, work on ordinary numbers.
            if (!std::isfinite(v)) fail(what + ": accessor " + std::to_string(index) + " holds a value that is not finite");
            out[i * size_t(want) + size_t(c)] = v;
        }
    }
    return out;
}

// Expects an index of 0 or more, which readMeshes has tested. The at() calls throw
// std::out_of_range for an accessor, view or buffer that does not exist, including a view of -1;
// loadModel catches that and reports it.
std::vector<uint32_t> readIndices(const tinygltf::Model& m, int index, const std::string& what) {
    const tinygltf::Accessor& a = m.accessors.at(size_t(index));
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        // Read exactly: floats lose integers above 2^24.
        const tinygltf::BufferView& view = m.bufferViews.at(size_t(a.bufferView));
        const tinygltf::Buffer& buf = m.buffers.at(size_t(view.buffer));
        size_t stride = view.byteStride ? view.byteStride : 4;
        size_t start = view.byteOffset + a.byteOffset;
        if (a.count > 0 && start + stride * (a.count - 1) + 4 > buf.data.size())
            fail(what + ": accessor " + std::to_string(index) + " reads past the end of its buffer");
        std::vector<uint32_t> out(a.count);
        for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], buf.data.data() + start + stride * i, 4);
        return out;
    }
    // Byte and short indices go through floats without loss, as their largest value, 65535, is far
    // below 2^24.
    std::vector<float> f = readFloats(m, index, 1, what);
    return std::vector<uint32_t>(f.begin(), f.end());
}

// Takes the name from the glTF node and not from ModelData, so it also serves for a child that
// readNodes has not reached yet.
std::string nodeName(const tinygltf::Model& m, size_t i) {
    return m.nodes[i].name.empty() ? "node" + std::to_string(i) : m.nodes[i].name;
}

void readNodes(const tinygltf::Model& m, ModelData& out) {
    // All nodes exist before the loop starts, because a node writes its index into its children's
    // `parent`, and a child may come later in the list than its parent.
    out.nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& n = m.nodes[i];
        ModelNode& o = out.nodes[i];
        o.name = nodeName(m, i);
        o.mesh = n.mesh;
        o.skin = n.skin;
        // Only the upper end is tested: -1 stands for no mesh or no skin and passes. Later code
        // indexes the mesh and skin lists with these numbers without testing the upper end again.
        if (n.mesh >= int(m.meshes.size())) fail("node '" + o.name + "' names mesh " + std::to_string(n.mesh) + ", which does not exist");
        if (n.skin >= int(m.skins.size())) fail("node '" + o.name + "' names skin " + std::to_string(n.skin) + ", which does not exist");
        if (n.matrix.size() == 16) {
            // Decomposed, so that animation can replace its parts.
            float a[16];
            for (int k = 0; k < 16; ++k) a[k] = float(n.matrix[size_t(k)]);
            // The matrix is stored by columns: the first three are the rotated and scaled axes,
            // and elements 12 to 14 are the translation. Each column's length is the scale along
            // that axis.
            Vec3 c0{a[0], a[1], a[2]}, c1{a[4], a[5], a[6]}, c2{a[8], a[9], a[10]};
            Vec3 s{c0.magnitude(), c1.magnitude(), c2.magnitude()};
            // A column of length 0 has no direction, and the division by its length below would
            // give no usable rotation.
            if (s.x <= 0 || s.y <= 0 || s.z <= 0) fail("node '" + o.name + "' has a degenerate matrix");
            c0 = c0 * (1 / s.x); c1 = c1 * (1 / s.y); c2 = c2 * (1 / s.z);
            // Rotation matrix to quaternion (right-handed values).
            float tr = c0.x + c1.y + c2.z;
            Quat q;
            // Each branch divides by four times the component it finds first, so the branch is
            // chosen to make that component large. For half a turn about X the diagonal is 1, -1,
            // -1 and the trace -1, so w is 0 and cannot be the divisor; the second branch gets k =
            // sqrt(4) * 2 = 4 and the quaternion (1, 0, 0, 0).
            if (tr > 0) {
                float k = std::sqrt(tr + 1) * 2;
                q = {(c1.z - c2.y) / k, (c2.x - c0.z) / k, (c0.y - c1.x) / k, k / 4};
            } else if (c0.x > c1.y && c0.x > c2.z) {
                float k = std::sqrt(1 + c0.x - c1.y - c2.z) * 2;
                q = {k / 4, (c1.x + c0.y) / k, (c2.x + c0.z) / k, (c1.z - c2.y) / k};
            } else if (c1.y > c2.z) {
                float k = std::sqrt(1 + c1.y - c0.x - c2.z) * 2;
                q = {(c1.x + c0.y) / k, k / 4, (c2.y + c1.z) / k, (c2.x - c0.z) / k};
            } else {
                float k = std::sqrt(1 + c2.z - c0.x - c1.y) * 2;
                q = {(c2.x + c0.z) / k, (c2.y + c1.z) / k, k / 4, (c0.y - c1.x) / k};
            }
            // The parts are mirrored one by one after the split, as in the branch below, so both
            // ways of writing a node give the same result.
            o.translation = mirror(Vec3{a[12], a[13], a[14]});
            o.rotation = mirror(q.normalized());
            o.scale = s;
        } else {
            if (n.translation.size() == 3)
                o.translation = mirror(Vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
            if (n.rotation.size() == 4)
                o.rotation = mirror(Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]),
                                         float(n.rotation[3])}.normalized());
            // Scale is not mirrored: negating X before and after scaling along the axes cancels
            // out.
            if (n.scale.size() == 3) o.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
        }
        for (int c : n.children) {
            if (c < 0 || size_t(c) >= m.nodes.size()) fail("node '" + o.name + "' has a child " + std::to_string(c) + " that does not exist");
            // A parent already set means a second node claims this child, or the same node lists
            // it twice. Either would make the single `parent` index and the path ambiguous.
            if (out.nodes[size_t(c)].parent >= 0 || size_t(c) == i) fail("node '" + nodeName(m, size_t(c)) + "' has more than one parent");
            out.nodes[size_t(c)].parent = int(i);
        }
    }
    // Paths from the roots; a cycle has no root and is caught by the depth limit.
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        std::string path = out.nodes[i].name;
        int p = out.nodes[i].parent;
        for (size_t depth = 0; p >= 0; ++depth) {
            // A proper chain of n nodes has at most n - 1 steps up, so going past n proves a loop.
            // Two nodes that are each other's child are caught at depth 3.
            if (depth > out.nodes.size()) fail("node '" + out.nodes[i].name + "' is its own ancestor");
            path = out.nodes[size_t(p)].name + "/" + path;
            p = out.nodes[size_t(p)].parent;
        }
        out.nodes[i].path = path;
    }
}

// Images inside the buffer are decoded; one named by uri only has its header
// read (the renderer decodes the file once for every model that names it).
bool readImage(tinygltf::Image* image, const int index, std::string* err, std::string* warn, int reqWidth,
               int reqHeight, const unsigned char* bytes, int size, void* user) {
    // An empty uri means the bytes come from inside the model, so tinygltf's own decoder fills in
    // the pixels.
    if (image->uri.empty()) return tinygltf::LoadImageData(image, index, err, warn, reqWidth, reqHeight, bytes, size, user);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 26 bytes cover the signature, the chunk length and name, and the header up to the bit
    // depth at byte 24, so the fixed offsets read below lie inside the data.
    if (size < 26 || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        *err += "image file '" + image->uri + "' is not a PNG";
        return false;
    }
    // PNG stores its numbers with the highest byte first: 0, 0, 2, 0 gives 512.
    auto be32 = [&](int at) {
        return int(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3]);
    };
    image->width = be32(16);
    image->height = be32(20);
    image->bits = bytes[24];
    image->component = 4;
    return true;
}

// Images come first, because a material's texture is checked against out.images. Each image adds
// one entry to `images` and one to `imageFiles`, so the glTF image number works for both lists.
void readMaterials(const tinygltf::Model& m, const std::filesystem::path& file, ModelData& out) {
    for (const tinygltf::Image& img : m.images) {
        if (!img.uri.empty()) {
            // tinygltf keeps the uri and reads nothing when the file is missing.
            if (img.width <= 0 || img.height <= 0) fail("image file '" + img.uri + "' is missing beside the model");
            if (img.bits != 8) fail("image file '" + img.uri + "' has " + std::to_string(img.bits) + " bits a channel; 8 expected");
            out.images.push_back(render::Image{img.width, img.height, render::PixelFormat::Rgba8, {}});
            out.imageFiles.push_back((file.parent_path() / img.uri).lexically_normal().string());
            continue;
        }
        if (img.image.empty() || img.width <= 0 || img.height <= 0) fail("image '" + img.name + "' could not be decoded");
        // The copy below takes one byte a channel, so an image with 16 bits a channel would be
        // read at the wrong places.
        if (img.bits != 8) fail("image '" + img.name + "' has " + std::to_string(img.bits) + " bits a channel; 8 expected");
        render::Image o{img.width, img.height, render::PixelFormat::Rgba8, {}};
        o.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
        int comps = img.component;
        for (size_t p = 0; p < size_t(img.width) * size_t(img.height); ++p) {
            // Widens every pixel to four channels. Grey is repeated into red, green and blue, so
            // grey 90 with alpha 40 becomes 90, 90, 90, 40; without an alpha channel the pixel is
            // opaque.
            const unsigned char* s = &img.image[p * size_t(comps)];
            uint8_t* d = &o.pixels[p * 4];
            d[0] = s[0];
            d[1] = comps >= 3 ? s[1] : s[0];
            d[2] = comps >= 3 ? s[2] : s[0];
            d[3] = comps == 4 ? s[3] : comps == 2 ? s[1] : 255;
        }
        out.images.push_back(std::move(o));
        out.imageFiles.emplace_back();
    }
    for (const tinygltf::Material& mat : m.materials) {
        ModelMaterial o;
        o.name = mat.name;
        const auto& pbr = mat.pbrMetallicRoughness;
        auto lin = [](double v) { return float(v); };  // factors are linear already
        if (pbr.baseColorFactor.size() == 4)
            o.baseColor = {lin(pbr.baseColorFactor[0]), lin(pbr.baseColorFactor[1]), lin(pbr.baseColorFactor[2]),
                           lin(pbr.baseColorFactor[3])};
        if (pbr.baseColorTexture.index >= 0) {
            if (size_t(pbr.baseColorTexture.index) >= m.textures.size())
                fail("material '" + mat.name + "' names texture " + std::to_string(pbr.baseColorTexture.index) + ", which does not exist");
            // A material names a texture, and the texture names the image; the image number is
            // what gets stored.
            int src = m.textures[size_t(pbr.baseColorTexture.index)].source;
            if (src < 0 || size_t(src) >= out.images.size())
                fail("material '" + mat.name + "': its texture has no image");
            o.image = src;
        }
        if (mat.emissiveFactor.size() == 3)
            o.emission = {float(mat.emissiveFactor[0]), float(mat.emissiveFactor[1]), float(mat.emissiveFactor[2]), 1};
        // Squaring keeps rough surfaces dull and lets the shine rise quickly near smooth.
        // Roughness 1 gives specular 0.05 and shininess 4, roughness 0.5 gives 0.2 and 34, and
        // roughness 0 gives 0.65 and 124.
        float smooth = 1.0f - std::clamp(float(pbr.roughnessFactor), 0.0f, 1.0f);
        o.specular = 0.05f + 0.6f * smooth * smooth;
        o.shininess = 4.0f + 120.0f * smooth * smooth;
        o.doubleSided = mat.doubleSided;
        out.materials.push_back(std::move(o));
    }
}

// Runs after readMaterials, whose list the material numbers are checked against. Joint numbers are
// only copied here, since a mesh does not know its skin; readSkins checks them.
void readMeshes(const tinygltf::Model& m, ModelData& out) {
    for (size_t mi = 0; mi < m.meshes.size(); ++mi) {
        const tinygltf::Mesh& mesh = m.meshes[mi];
        ModelMesh o;
        o.name = mesh.name.empty() ? "mesh" + std::to_string(mi) : mesh.name;
        for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
            const tinygltf::Primitive& prim = mesh.primitives[pi];
            std::string what = "mesh '" + o.name + "' primitive " + std::to_string(pi);
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
                fail(what + ": only triangle lists are supported");
            auto attr = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            if (attr("POSITION") < 0) fail(what + ": no POSITION");
            ModelPrimitive p;
            p.mesh.name = o.name + "#" + std::to_string(pi);
            std::vector<float> pos = readFloats(m, attr("POSITION"), 3, what + " POSITION");
            p.mesh.positions.reserve(pos.size() / 3);
            for (size_t i = 0; i + 2 < pos.size(); i += 3) p.mesh.positions.push_back(mirror(Vec3{pos[i], pos[i + 1], pos[i + 2]}));
            size_t count = p.mesh.positions.size();
            // The attributes are parallel lists with one element a vertex, so each must match the
            // number of positions. The error counts in elements, not floats: 30 floats of NORMAL
            // are 10 elements.
            auto sameCount = [&](const std::vector<float>& v, int per, const char* name) {
                if (v.size() != count * size_t(per))
                    fail(what + ": " + name + " has " + std::to_string(v.size() / size_t(per)) + " elements for " +
                         std::to_string(count) + " vertices");
            };
            if (attr("NORMAL") >= 0) {
                std::vector<float> n = readFloats(m, attr("NORMAL"), 3, what + " NORMAL");
                sameCount(n, 3, "NORMAL");
                p.mesh.normals.reserve(count);
                for (size_t i = 0; i + 2 < n.size(); i += 3) {
                    Vec3 v = mirror(Vec3{n[i], n[i + 1], n[i + 2]});
                    // A zero normal has no direction to normalise, so it becomes straight up.
                    p.mesh.normals.push_back(v.sqrMagnitude() > 0 ? v.normalized() : Vec3::up());
                }
            }
            if (attr("TEXCOORD_0") >= 0) {
                std::vector<float> t = readFloats(m, attr("TEXCOORD_0"), 2, what + " TEXCOORD_0");
                sameCount(t, 2, "TEXCOORD_0");
                p.mesh.uvs.reserve(count);
                // Flips v to count from the bottom: 0.25 from the top becomes 0.75.
                for (size_t i = 0; i + 1 < t.size(); i += 2) p.mesh.uvs.push_back({t[i], 1.0f - t[i + 1]});
            }
            if (attr("JOINTS_0") >= 0 || attr("WEIGHTS_0") >= 0) {
                if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0) fail(what + ": JOINTS_0 and WEIGHTS_0 come together");
                std::vector<float> j = readFloats(m, attr("JOINTS_0"), 4, what + " JOINTS_0");
                std::vector<float> w = readFloats(m, attr("WEIGHTS_0"), 4, what + " WEIGHTS_0");
                sameCount(j, 4, "JOINTS_0");
                sameCount(w, 4, "WEIGHTS_0");
                p.mesh.weights.reserve(count);
                p.mesh.joints.reserve(count);
                for (size_t i = 0; i < count; ++i) {
                    Vec4 wi{w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]};
                    float sum = wi.x + wi.y + wi.z + wi.w;
                    // A sum of 0 would make the division below meaningless, so the vertex is
                    // refused. Other sums are scaled to 1: weights 2, 1, 1, 0 become 0.5, 0.25,
                    // 0.25, 0.
                    if (sum <= 0) fail(what + ": vertex " + std::to_string(i) + " has no joint weight");
                    p.mesh.weights.push_back({wi.x / sum, wi.y / sum, wi.z / sum, wi.w / sum});
                    p.mesh.joints.push_back({j[i * 4], j[i * 4 + 1], j[i * 4 + 2], j[i * 4 + 3]});
                }
            }
            if (prim.indices >= 0) {
                p.mesh.indices = readIndices(m, prim.indices, what + " indices");
            } else {
                // Without an index list the vertices are taken in order, three to a triangle;
                // writing the indices out lets the corner swap below treat both cases alike.
                p.mesh.indices.resize(count);
                for (uint32_t i = 0; i < uint32_t(count); ++i) p.mesh.indices[i] = i;
            }
            // The mirror turns every triangle inside out; swapping two corners
            // turns it back (front faces have cross(b - a, c - a) outwards).
            for (size_t i = 0; i + 2 < p.mesh.indices.size(); i += 3) std::swap(p.mesh.indices[i + 1], p.mesh.indices[i + 2]);
            p.material = prim.material;
            if (p.material >= int(out.materials.size())) fail(what + ": material " + std::to_string(p.material) + " does not exist");
            // Checked last, on the finished mesh after mirroring and swapping; an empty text means
            // that no fault was found.
            std::string fault = p.mesh.validate();
            if (!fault.empty()) fail(what + ": " + fault);
            o.primitives.push_back(std::move(p));
        }
        out.meshes.push_back(std::move(o));
    }
}

// Runs after readNodes and readMeshes, since the check at its end goes from each node to its mesh
// and its skin.
void readSkins(const tinygltf::Model& m, ModelData& out) {
    for (size_t si = 0; si < m.skins.size(); ++si) {
        const tinygltf::Skin& skin = m.skins[si];
        ModelSkin o;
        o.name = skin.name.empty() ? "skin" + std::to_string(si) : skin.name;
        std::string what = "skin '" + o.name + "'";
        if (skin.joints.size() > size_t(render::kMaxJoints))
            fail(what + " has " + std::to_string(skin.joints.size()) + " joints; at most " +
                 std::to_string(render::kMaxJoints) + " are drawn");
        for (int j : skin.joints) {
            if (j < 0 || size_t(j) >= m.nodes.size()) fail(what + " names joint node " + std::to_string(j) + ", which does not exist");
            o.joints.push_back(j);
        }
        if (skin.inverseBindMatrices >= 0) {
            std::vector<float> f = readFloats(m, skin.inverseBindMatrices, 16, what + " inverse bind matrices");
            // Matrices and joints are matched by position, so the counts must agree; otherwise the
            // copy below would read past the floats or leave matrices unused.
            if (f.size() != o.joints.size() * 16) fail(what + ": inverse bind matrix count differs from its joint count");
            for (size_t j = 0; j < o.joints.size(); ++j) {
                Mat4 mat;
                std::copy(f.begin() + long(j * 16), f.begin() + long(j * 16 + 16), mat.m);
                o.inverseBind.push_back(mirror(mat));
            }
        } else {
            // Keeps `inverseBind` as long as `joints`, so that one joint number serves both lists.
            o.inverseBind.assign(o.joints.size(), Mat4{});
        }
        out.skins.push_back(std::move(o));
    }
    // A skinned mesh's joint indices must lie inside its node's skin.
    for (const ModelNode& n : out.nodes) {
        // Only a node joins a mesh to a skin, so a mesh used by several nodes is checked against
        // each of their skins. With 20 joints, numbers 0 to 19 pass and 20 fails.
        if (n.mesh < 0 || n.skin < 0) continue;
        auto jointCount = float(out.skins[size_t(n.skin)].joints.size());
        for (const ModelPrimitive& p : out.meshes[size_t(n.mesh)].primitives)
            for (size_t i = 0; i < p.mesh.joints.size(); ++i) {
                Vec4 j = p.mesh.joints[i];
                if (j.x >= jointCount || j.y >= jointCount || j.z >= jointCount || j.w >= jointCount)
                    fail("mesh '" + out.meshes[size_t(n.mesh)].name + "' vertex " + std::to_string(i) +
                         " names a joint outside skin '" + out.skins[size_t(n.skin)].name + "'");
            }
    }
}

void readAnimations(const tinygltf::Model& m, ModelData& out) {
    for (size_t ai = 0; ai < m.animations.size(); ++ai) {
        const tinygltf::Animation& anim = m.animations[ai];
        ModelAnimation o;
        o.name = anim.name.empty() ? "animation" + std::to_string(ai) : anim.name;
        for (size_t ci = 0; ci < anim.channels.size(); ++ci) {
            const tinygltf::AnimationChannel& ch = anim.channels[ci];
            std::string what = "animation '" + o.name + "' channel " + std::to_string(ci);
            // Skipped before the node and sampler checks, so a morph channel does not make the
            // model fail. The other channels keep their number from the file in error texts.
            if (ch.target_path == "weights") continue;  // morph targets are not drawn
            if (ch.target_node < 0 || size_t(ch.target_node) >= m.nodes.size()) fail(what + ": no target node");
            if (ch.sampler < 0 || size_t(ch.sampler) >= anim.samplers.size()) fail(what + ": no sampler");
            const tinygltf::AnimationSampler& s = anim.samplers[size_t(ch.sampler)];
            ModelChannel c;
            c.node = ch.target_node;
            c.step = s.interpolation == "STEP";
            bool cubic = s.interpolation == "CUBICSPLINE";
            std::vector<float> times = readFloats(m, s.input, 1, what + " times");
            for (size_t i = 1; i < times.size(); ++i)
                if (times[i] < times[i - 1]) fail(what + ": key times decrease at key " + std::to_string(i));
            c.times = times;
            int per = ch.target_path == "rotation" ? 4 : 3;
            if (ch.target_path == "translation") c.kind = ModelChannelKind::Translation;
            else if (ch.target_path == "rotation") c.kind = ModelChannelKind::Rotation;
            else if (ch.target_path == "scale") c.kind = ModelChannelKind::Scale;
            else fail(what + ": unknown target path '" + ch.target_path + "'");
            // The component count is part of the check: a rotation whose values have three
            // components is refused inside readFloats.
            std::vector<float> v = readFloats(m, s.output, per, what + " values");
            size_t keys = times.size();
            // A cubic spline keeps (in-tangent, value, out-tangent) per key: the values are read, linearly.
            size_t expect = keys * size_t(per) * (cubic ? 3 : 1);
            if (v.size() != expect) fail(what + ": " + std::to_string(v.size() / size_t(per)) + " values for " + std::to_string(keys) + " keys");
            for (size_t k = 0; k < keys; ++k) {
                // With cubic keys the value is the middle of three entries: for key 1 of a
                // translation it starts at float (1 * 3 + 1) * 3 = 12, after the three entries of
                // key 0 and key 1's in-tangent.
                const float* e = &v[(cubic ? k * 3 + 1 : k) * size_t(per)];
                // Each key adds one entry to `quats` or `vec3s`, depending on the channel's kind,
                // so a key's index in `times` also finds its value. Translations are mirrored and
                // scales are not, as for the nodes.
                if (per == 4) c.quats.push_back(mirror(Quat{e[0], e[1], e[2], e[3]}.normalized()));
                else if (c.kind == ModelChannelKind::Translation) c.vec3s.push_back(mirror(Vec3{e[0], e[1], e[2]}));
                else c.vec3s.push_back({e[0], e[1], e[2]});
            }
            // The clip lasts as long as its longest channel; a channel without keys adds nothing.
            if (!times.empty()) o.length = std::max(o.length, times.back());
            o.channels.push_back(std::move(c));
        }
        out.animations.push_back(std::move(o));
    }
}

// Empties what only drawing reads, once the whole model has been checked.
void dropDrawData(ModelData& out) {
    for (ModelMesh& mesh : out.meshes)
        for (ModelPrimitive& p : mesh.primitives) {
            // A fresh MeshData that takes over only the name replaces the old one, so a field
            // later added to MeshData is dropped as well unless it is carried over here.
            render::MeshData lean;
            lean.name = std::move(p.mesh.name);
            p.mesh = std::move(lean);
        }
    // Swapping with an empty vector gives the memory back, while clear() would keep the capacity.
    // Width and height stay.
    for (render::Image& img : out.images) std::vector<uint8_t>().swap(img.pixels);
    out.drawData = false;
}

// Atomic, because loads on any thread read the switch while another may set it.
std::atomic<bool>& keepDrawDataSlot() {
    static std::atomic<bool> keep{true};
    return keep;
}

// The default is worked out at the first call and then kept, so a later change of AH_ROOT or of
// the working directory has no effect; setModelAssetRoot replaces the path. An empty AH_ROOT
// counts as not set.
std::filesystem::path& rootSlot() {
    static std::filesystem::path root = [] {
        const char* env = std::getenv("AH_ROOT");
        return env && *env ? std::filesystem::path(env) : std::filesystem::current_path();
    }();
    return root;
}

}  // namespace

std::shared_ptr<const ModelData> loadModel(const std::filesystem::path& file, std::string& error) {
    error.clear();
    std::error_code ec;
    // The error_code form does not throw; a missing file, a directory and an unreadable path all
    // end in the same message.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": no such model file";
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    // Must be set before loading, since tinygltf calls it while it parses the images.
    loader.SetImageLoader(readImage, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    std::string ext = file.extension().string();
    // Lower-cased so that ".GLB" is read as binary too; every other extension is read as JSON
    // text.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    bool ok = ext == ".glb" ? loader.LoadBinaryFromFile(&m, &err, &warn, file.string())
                            : loader.LoadASCIIFromFile(&m, &err, &warn, file.string());
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        std::replace(err.begin(), err.end(), '\n', ' ');
        error = file.string() + ": not a readable glTF 2.0 model (" + (err.empty() ? std::string("no detail") : err) + ")";
        return nullptr;
    }
    auto out = std::make_shared<ModelData>();
    out->source = file.string();
    try {
        readNodes(m, *out);
        readMaterials(m, file, *out);
        readMeshes(m, *out);
        readSkins(m, *out);
        readAnimations(m, *out);
        // Inside the try and after every reader, so a model read without draw data has passed the
        // same checks.
        if (!keepDrawDataSlot()) dropDrawData(*out);
    } catch (const Fault& f) {
        error = file.string() + ": " + f.text;
        return nullptr;
    } catch (const std::out_of_range&) {
        error = file.string() + ": an index points outside its list";
        return nullptr;
    }
    return out;
}

// Affects later reads only: models already handed out stay as they are, and loadModelFile reads a
// lean one again when draw data is next wanted.
void setModelDrawDataKept(bool keep) { keepDrawDataSlot() = keep; }
bool modelDrawDataKept() { return keepDrawDataSlot(); }

void setModelAssetRoot(std::filesystem::path root) { rootSlot() = std::move(root); }
std::filesystem::path modelAssetRoot() { return rootSlot(); }

std::filesystem::path resolveModelFile(const std::string& file) {
    std::filesystem::path p(file);
    return p.is_absolute() ? p : rootSlot() / p;
}

// The cache is keyed by the resolved path, so a relative and an absolute spelling can share one
// entry. Failures are kept as well, with null data and their error, so a broken model is not
// parsed again until its file changes.
std::shared_ptr<const ModelData> loadModelFile(const std::string& file, std::string& error) {
    struct Entry {
        std::filesystem::file_time_type stamp;
        std::shared_ptr<const ModelData> data;
        std::string error;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> cache;
    std::filesystem::path path = resolveModelFile(file);
    std::error_code ec;
    // Taken before the file is read: if it is written during the load, the entry keeps the older
    // time and the next call reads the file again.
    auto stamp = std::filesystem::last_write_time(path, ec);
    // Held through the load, so two threads asking for the same model read it once; the second
    // waits and finds the entry.
    std::lock_guard lock(mutex);
    auto it = cache.find(path.string());
    // True only when a lean copy is held and draw data is now wanted. The other way round, a full
    // copy serves a process that does not draw.
    const bool lacksDrawData = it != cache.end() && it->second.data && !it->second.data->drawData && keepDrawDataSlot();
    if (it != cache.end() && !ec && it->second.stamp == stamp && !lacksDrawData) {
        error = it->second.error;
        return it->second.data;
    }
    std::shared_ptr<const ModelData> data = loadModel(path, error);
    // Puts the caller's path in place of the resolved one that loadModel wrote before the first ":
    // ", so the message shows the name used in the level.
    if (!error.empty()) error = file + ": " + error.substr(error.find(": ") + 2);
    // Without a time stamp there is nothing to compare later, so a missing file is not remembered
    // and is looked for at each call. Replacing an entry leaves earlier holders with their old
    // model through their shared_ptr.
    if (!ec) cache[path.string()] = {stamp, data, error};
    return data;
}

}  // namespace ah::model
