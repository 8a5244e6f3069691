// Scene objects and their transforms.
//
// An Entity has a name, a tag ("Untagged" when none), a layer (0-31), its own
// active flag and the derived active-in-hierarchy flag, a static flag (static
// geometry feeds the navigation bake), a transform, children and components.
// Entities are created and destroyed only through their World.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace ah {

class Component;
class Entity;
class World;

// Local pose relative to the parent, and the world pose composed through the
// parents. World values are cached and recomputed after any change up the
// chain. Every change bumps `version()`, which the physics layer uses to see
// that gameplay moved a body.
class Transform {
public:
    explicit Transform(Entity& owner) : m_entity(&owner) {}

    Entity& entity() const { return *m_entity; }
    Transform* parent() const;

    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    Vec3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    // Raw quaternions are normalised here.
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    void setLocalScale(Vec3 s);

    Vec3 position() const {
        const Mat4& m = localToWorld();
        return {m.m[12], m.m[13], m.m[14]};
    }
    Quat rotation() const {
        if (m_dirty) refresh();
        return m_worldRotation;
    }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    // Product of the scales up the chain (exact without skew).
    Vec3 lossyScale() const {
        if (m_dirty) refresh();
        return m_worldScale;
    }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    const Mat4& localToWorld() const {
        if (m_dirty) refresh();
        return m_world;
    }
    Mat4 worldToLocal() const { return localToWorld().inverseAffine(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().transformPoint(p); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    // Turns about the world up axis (yaw) or the local axes, in degrees.
    void rotateLocal(Vec3 eulerDegrees) { setLocalRotation(m_localRotation * Quat::euler(eulerDegrees)); }
    void lookAt(Vec3 target, Vec3 up = Vec3::up());

    uint64_t version() const { return m_version; }
    // The newest version handed out to any transform: unchanged means that
    // no transform anywhere has moved since it was last read.
    static uint64_t latestVersion();

private:
    friend class Entity;
    friend class World;
    void markDirty();
    void refresh() const;  // the world values from the parent's, when dirty

    Entity* m_entity;
    uint32_t m_movedSlot = 0xFFFFFFFFu;  // place in the world's list of moved transforms
    Vec3 m_localPosition;
    Quat m_localRotation;
    Vec3 m_localScale = Vec3::one();

    mutable bool m_dirty = true;
    mutable Mat4 m_world;
    mutable Quat m_worldRotation;
    mutable Vec3 m_worldScale = Vec3::one();
    uint64_t m_version = 1;
};

class Entity final : public Anchored {
public:
    Entity(World& world, uint64_t id, std::string name);
    ~Entity() override;

    World& world() const { return *m_world; }
    // Unique for the whole run; never reused.
    uint64_t id() const { return m_id; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = tag.empty() ? "Untagged" : std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer);
    // Bumped by every change of any entity's layer, so that a reader can tell
    // when none changed.
    static uint64_t layerEdits();
    bool isStatic() const { return m_static; }
    void setStatic(bool s) { m_static = s; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Activation runs Awake (once per component) and then OnEnable of enabled
    // components over the subtree that became active; deactivation runs
    // OnDisable and ends the subtree's routines.
    void setActive(bool active);

    // Marked for destruction: no more callbacks from now on; freed (and its
    // handles emptied) at the end of the frame.
    bool destroyed() const { return m_destroyed; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    Entity* parent() const { return m_parent; }
    const std::vector<Entity*>& children() const { return m_children; }
    Entity* child(std::string_view name) const;
    // Path of names from the root, '/'-separated.
    std::string path() const;
    // Keeps the world pose unless `keepWorld` is false.
    void setParent(Entity* parent, bool keepWorld = true);
    Entity* root();

    // Components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        addComponent(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c);

    // First component of type T (or implementing interface T), or null.
    template <class T>
    T* getComponent() const {
        for (auto& c : m_components)
            if (!isGone(*c))
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!isGone(*c))
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // On this entity or its nearest ancestor that has one.
    template <class T>
    T* getComponentInParent() const {
        for (const Entity* e = this; e; e = e->m_parent)
            if (auto* t = e->getComponent<T>()) return t;
        return nullptr;
    }
    // On this entity or the first descendant (depth first) that has one.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Entity* c : m_children)
            if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    static bool isGone(const Component& c);

    World* m_world;
    uint64_t m_id;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_static = false;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // set when the world places the entity
    bool m_destroyed = false;
    bool m_persistent = false;
    Transform m_transform;
    Entity* m_parent = nullptr;
    std::vector<Entity*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace ah
