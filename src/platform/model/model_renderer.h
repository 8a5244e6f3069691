// ModelRenderer draws a model file at its entity and keeps the model's pose;
// ModelSocket makes an entity follow one node of a model above it (a hand
// holding an item, a camera at the eyes); ModelBone ties an entity (a rag
// doll's body part) to a node both ways.
//
// Contract:
// - The model loads when the component awakens; a missing or broken file is
//   logged once and draws nothing. The level check reports it with the
//   object's path, as it reports a socket's node the model lacks.
// - The pose starts at the file's rest values. An Animator on the same entity
//   poses the nodes by their paths (PoseTarget); clips may come from the file
//   (anim_controller.h, "source").
// - Drawn while enabled on an active object. Each mesh node becomes one
//   server instance per primitive at entity * node; a skinned node takes the
//   joint matrices of its skin, computed from the pose before each draw.
// - A mesh node named "<name>_LOD1" is the coarse version of the model's
//   other mesh nodes: while the active camera is farther than lodDistance
//   from the entity only the LOD1 nodes draw, nearer only the others. A model
//   without such nodes always draws all of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/pose_target.h"
#include "platform/level/level.h"
#include "platform/model/model_data.h"
#include "platform/render/render_components.h"

namespace ah {

class ModelRenderer final : public Component, public PoseTarget, public RenderProvider, public LevelCheckable {
public:
    // --- fields ---
    std::string model;        // e.g. "assets/models/teacher.gltf", relative to the game's root
    bool castShadows = true;
    Color tint{1, 1, 1, 1};   // multiplies every material's base colour
    float lodDistance = 14;   // units from the camera beyond which the coarse nodes draw

    ~ModelRenderer() override;
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;
    void checkLevel(std::vector<std::string>& faults) const override;

    // The loaded model (null when it could not be loaded).
    const model::ModelData* data() const { return m_data.get(); }
    // A node's transform relative to this entity, and in the world.
    Mat4 nodeToEntity(int node) const;
    Mat4 nodeToWorld(int node) const;
    // Poses `node` so that it lies at this world pose (scale aside).
    void setNodeWorld(int node, Vec3 position, Quat rotation);
    // Whether an animator wrote the pose in the current frame.
    bool posedThisFrame() const;
    // Whether the coarse nodes were the ones drawn last (a drawing detail:
    // not a field, so a window's world hashes as a headless one does).
    bool drawingLod() const { return m_far; }
    // A glow over every material (an item the player looks at): on adds
    // `color` as emission, off gives each material back its own.
    void setGlow(bool on, Color color);
    bool glowing() const { return m_glow; }

    // --- PoseTarget ---
    int findPosePart(std::string_view path) const override;
    Vec3 posePosition(int part) const override;
    Quat poseRotation(int part) const override;
    Vec3 poseScale(int part) const override;
    void setPosePosition(int part, Vec3 v) override;
    void setPoseRotation(int part, Quat q) override;
    void setPoseScale(int part, Vec3 v) override;

    // --- RenderProvider ---
    void syncRender(render::RenderServer& server, RenderSharedResources& shared) override;
    void releaseRender(render::RenderServer& server) override;

private:
    struct Local {
        Vec3 t;
        Quat r;
        Vec3 s{1, 1, 1};
    };
    struct Draw {
        int node = -1;
        int material = -1;  // the model's material, -1: none
        int lod = 0;        // 1: a coarse node (its name ends in "_LOD1")
        render::InstanceId instance;
        bool skinned = false;
    };
    bool ensureLoaded() const;
    void computePose() const;  // every node's matrix, where stale
    // One node's matrix (and its ancestors'), computed from m_pose when stale:
    // a socket or a bone asks for its own chain, not the whole model.
    const Mat4& nodeMatrix(size_t node) const;

    mutable std::shared_ptr<const model::ModelData> m_data;
    mutable bool m_loadTried = false;
    mutable std::string m_loadedName;  // the model field the data was loaded for
    mutable std::string m_loadError;
    mutable std::vector<Local> m_pose;
    mutable std::vector<Mat4> m_nodeMatrices;  // node to entity
    mutable std::vector<uint64_t> m_nodeStamp;  // the pose version each matrix was computed for
    mutable uint64_t m_poseVersion = 1;  // bumped by every change, for the draw
    uint64_t m_drawnPoseVersion = 0;
    void markPoseChanged() const { ++m_poseVersion; }
    uint64_t m_posedFrame = 0;  // the frame an animator last wrote the pose

    std::vector<Draw> m_draws;
    std::shared_ptr<void> m_gpu;  // the model's shared server resources
    const model::ModelData* m_drawnData = nullptr;  // what m_draws were made for
    std::vector<render::MaterialId> m_materials;
    std::vector<Mat4> m_jointScratch;
    bool m_visible = false;
    bool m_hasLod = false;  // the model has coarse nodes
    bool m_far = false;     // the coarse nodes are the ones shown
    bool m_staticMarked = false;  // its rigid instances handed to the static batches
    bool m_glow = false;
    Color m_glowColor{1, 1, 1, 1};
    bool m_glowDirty = false;  // the server's materials lag the glow
    void applyGlow(render::RenderServer& server);
    uint64_t m_drawnVersion = 0;
    RenderScene* m_scene = nullptr;
};

class ModelSocket final : public Component, public LevelCheckable {
public:
    std::string node;  // a node path of the nearest ModelRenderer on this entity or above it
    Vec3 offset;       // in the node's frame
    Vec3 rotation;     // Euler degrees, in the node's frame

    void describe(FieldVisitor& v) override;
    void lateUpdate() override;
    void checkLevel(std::vector<std::string>& faults) const override;
    // Places the entity now (LateUpdate does it every frame).
    void follow();

private:
    ModelRenderer* owner() const;
    mutable int m_node = -2;  // -2 until resolved
    mutable ModelRenderer* m_owner = nullptr;
    mutable uint64_t m_ownerFor = 0;  // the world's structure version m_owner was found at
    // The offset as a matrix, for the offset and rotation it was made from.
    Mat4 m_offsetMatrix;
    Vec3 m_madeOffset, m_madeRotation;
    bool m_offsetMade = false;
};

// A body part of the level (a rag doll's bone: its collider, rigid body and
// joint stay level data) tied to a node of the nearest ModelRenderer above
// it. While an animator poses the model, the part turns with its node (it
// keeps its authored place, so its collider never sweeps through the level
// with a lunge); in a frame nobody posed the model (the rag doll has taken
// over), the node follows the part. The offset between the two is the one they have at rest,
// when the bone first runs.
class ModelBone final : public Component, public LevelCheckable {
public:
    std::string node;  // a node path of the model

    void describe(FieldVisitor& v) override;
    void lateUpdate() override;
    void checkLevel(std::vector<std::string>& faults) const override;

private:
    ModelRenderer* owner() const;
    int m_node = -2;  // -2 until resolved
    mutable ModelRenderer* m_owner = nullptr;
    mutable uint64_t m_ownerFor = 0;  // the world's structure version m_owner was found at
    Mat4 m_offset;    // the part in its node's frame
};

}  // namespace ah
