// Components: the behaviour attached to an entity. Gameplay components derive
// from Component, declare their fields once in `describe`, and override the
// callbacks they need. The World calls them in the order documented in
// world.h.
#pragma once

#include <string>

#include "platform/core/entity.h"
#include "platform/core/handle.h"

namespace ah {

class Collider;
class FieldVisitor;
struct FrameTime;
class Random;

class Component : public Anchored {
public:
    Component() = default;
    ~Component() override = default;

    Entity& entity() const { return *m_entity; }
    Transform& transform() const { return m_entity->transform(); }
    World& world() const { return m_entity->world(); }

    bool enabled() const { return m_enabled; }
    // OnEnable/OnDisable run when the entity is active in the hierarchy.
    void setEnabled(bool enabled);
    // Enabled, on an active entity, and not destroyed.
    bool isActiveAndEnabled() const {
        return m_enabled && !m_destroyed && m_entity && m_entity->activeInHierarchy();
    }
    bool destroyed() const { return m_destroyed; }
    // onTriggerStay has been called and was the empty default.
    bool quietOnStay() const { return m_idle & kIdleStay; }

    // The registered type name ("Movement"), or the C++ name if unregistered.
    std::string typeName() const;

    // Declares the public fields and operations (see fields/field_visitor.h).
    virtual void describe(FieldVisitor&) {}

    // Callbacks. Awake runs once, when the entity first becomes active, even if
    // the component is disabled. Start runs once, at the beginning of the
    // first frame in which the component is enabled on an active entity.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The defaults mark the component as having no such work, so that the
    // frame stops visiting it for that callback.
    virtual void fixedUpdate() { m_idle |= kIdleFixed; }
    virtual void update() { m_idle |= kIdleUpdate; }
    virtual void lateUpdate() { m_idle |= kIdleLate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Trigger events reach every component of both entities (enabled or not)
    // while the entity is active. The default Stay marks the component as not
    // listening, so that physics can skip entities where nobody does.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) { m_idle |= kIdleStay; }
    virtual void onTriggerExit(Collider&) {}
    // Focus loss, minimising, a full-screen ad. Simulated time stands still.
    virtual void onApplicationPause(bool /*paused*/) {}

protected:
    // Convenience for gameplay code.
    const FrameTime& time() const;
    float deltaTime() const;
    Random& random() const;

private:
    friend class Entity;
    friend class World;

    Entity* m_entity = nullptr;
    bool m_enabled = true;
    bool m_awake = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool m_destroyed = false;
    static constexpr uint8_t kIdleFixed = 1, kIdleUpdate = 2, kIdleLate = 4, kIdleStay = 8;
    uint8_t m_idle = 0;  // callbacks found to be the empty defaults
};

inline bool Entity::isGone(const Component& c) { return c.destroyed(); }

}  // namespace ah
