/*
 * Keeps the scene tree and the poses that depend on it, and tells the World about changes to
 * either. A changed local value marks the transform and its whole subtree dirty; world values are
 * recomputed only when next read, pulling from the parents as needed. Entity edits its own links
 * and flags first and then calls the World, which handles what follows from them. Two process-wide
 * counters, one for transforms and one for layers, let readers notice that something changed
 * without visiting every entity.
 */
#include "platform/core/entity.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ah {

namespace {
uint64_t g_transformVersion = 1;
}

namespace detail {
// Logs and then ends the process, whereas emptyHandleTouched below only warns and returns.
void emptyHandleFatal(std::string_view type) {
    log::error("empty handle dereferenced (", type, "): a reference the level should have set is missing");
    std::abort();
}
void emptyHandleTouched(std::string_view type) { log::warn("empty handle touched (", type, "); ignored"); }
}  // namespace detail

// --- Transform ---------------------------------------------------------------

uint64_t Transform::latestVersion() { return g_transformVersion; }

Transform* Transform::parent() const {
    Entity* p = m_entity->parent();
    return p ? &p->transform() : nullptr;
}

// Visits every descendant, even those already dirty, because each needs a new version for its
// changed world pose. A transform that already holds a slot in the world's moved list is not
// reported again.
void Transform::markDirty() {
    m_dirty = true;
    m_version = ++g_transformVersion;
    if (m_movedSlot == 0xFFFFFFFFu) m_entity->world().noteMoved(*this);
    for (Entity* c : m_entity->children()) c->transform().markDirty();
}

// Reading the parent's world values refreshes the parent first if it is dirty, so the recursion
// climbs to the nearest clean ancestor or the root. A clean transform therefore has only clean
// ancestors.
void Transform::refresh() const {
    if (!m_dirty) return;
    Mat4 local = Mat4::trs(m_localPosition, m_localRotation, m_localScale);
    if (const Transform* p = parent()) {
        m_world = p->localToWorld() * local;
        m_worldRotation = (p->rotation() * m_localRotation).normalized();
        m_worldScale = scale(p->lossyScale(), m_localScale);
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
    }
    m_dirty = false;
}

namespace {
// Bit for bit: a value written again is no change (no version, no move).
template <class T>
bool sameBits(const T& a, const T& b) {
    // Compares stored bits, not numbers: 0.0 and -0.0 count as different, while a NaN with the
    // same bits counts as unchanged.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::setLocalPosition(Vec3 p) {
    if (sameBits(p, m_localPosition)) return;
    m_localPosition = p;
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    // Normalised before the comparison, since the stored rotation is in that form too.
    q = q.normalized();
    if (sameBits(q, m_localRotation)) return;
    m_localRotation = q;
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    if (sameBits(s, m_localScale)) return;
    m_localScale = s;
    markDirty();
}

void Transform::setPosition(Vec3 p) {
    if (const Transform* par = parent()) setLocalPosition(par->inverseTransformPoint(p));
    else setLocalPosition(p);
}

void Transform::setRotation(Quat q) {
    if (const Transform* par = parent()) setLocalRotation(par->rotation().inverse() * q.normalized());
    else setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    // Both local values from the parent as it stands, then one change.
    if (const Transform* par = parent()) {
        p = par->inverseTransformPoint(p);
        q = (par->rotation().inverse() * q.normalized()).normalized();
    } else {
        q = q.normalized();
    }
    // Both values are compared and stored together so that one call marks the subtree dirty once,
    // not twice.
    if (sameBits(p, m_localPosition) && sameBits(q, m_localRotation)) return;
    m_localPosition = p;
    m_localRotation = q;
    markDirty();
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation stays
    // as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

// --- Entity --------------------------------------------------------------------

Entity::Entity(World& world, uint64_t id, std::string name)
    : m_world(&world), m_id(id), m_name(std::move(name)), m_transform(*this) {}

Entity::~Entity() {
    // Components go first so their handles empty before the entity's.
    m_components.clear();
    // The transform is a member and dies with this entity, so the world's moved list must let go
    // of it here.
    m_world->forgetMoved(m_transform);
}

namespace {
uint64_t g_layerEdits = 0;
}

uint64_t Entity::layerEdits() { return g_layerEdits; }

void Entity::setLayer(int layer) {
    assert(layer >= 0 && layer < 32);
    // Where assertions are compiled out, a bad layer is clamped: 40 becomes 31 and -1 becomes 0.
    // Only a real change counts as an edit.
    const int clamped = std::clamp(layer, 0, 31);
    if (clamped != m_layer) ++g_layerEdits;
    m_layer = clamped;
}

void Entity::setActive(bool active) {
    if (m_destroyed || m_activeSelf == active) return;
    m_activeSelf = active;
    m_world->onActiveChanged(*this);
}

Entity* Entity::child(std::string_view name) const {
    // Looks at direct children only; among equal names the earliest in the list wins.
    for (Entity* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

std::string Entity::path() const {
    if (!m_parent) return m_name;
    return m_parent->path() + "/" + m_name;
}

Entity* Entity::root() {
    Entity* e = this;
    while (e->m_parent) e = e->m_parent;
    return e;
}

void Entity::setParent(Entity* parent, bool keepWorld) {
    if (parent == m_parent) return;
    // The walk starts at the new parent itself, so parenting an entity to itself is refused as
    // well as a cycle through a descendant.
    for (Entity* p = parent; p; p = p->m_parent) {
        if (p == this) {
            log::error("cannot parent '", path(), "' under its own descendant '", parent->path(), "'");
            return;
        }
    }
    // The world pose must be read before the links change, because a refresh follows the current
    // parent.
    Vec3 wp = m_transform.position();
    Quat wr = m_transform.rotation();
    Vec3 ws = m_transform.lossyScale();

    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        m_world->removeRoot(*this);
    }
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    else m_world->addRoot(*this);

    if (keepWorld) {
        if (parent) {
            Transform& pt = parent->transform();
            // The fields are written directly, not through the setters, so that the subtree is
            // marked dirty just once, below.
            m_transform.m_localPosition = pt.inverseTransformPoint(wp);
            m_transform.m_localRotation = (pt.rotation().inverse() * wr).normalized();
            Vec3 ps = pt.lossyScale();
            // A world scale of 6 under a parent scale of 2 gives a local 3. Under a parent scale
            // near zero the world value is kept undivided.
            auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
            m_transform.m_localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        } else {
            m_transform.m_localPosition = wp;
            m_transform.m_localRotation = wr;
            m_transform.m_localScale = ws;
        }
    }
    // Needed even when the local values were left alone, since the new parent alters the world
    // pose. It comes before the calls to the world so that a pose read there is not the stale
    // cached one.
    m_transform.markDirty();
    m_world->onHierarchyChanged();
    m_world->onActiveChanged(*this);
}

Component& Entity::addComponent(std::unique_ptr<Component> c) {
    assert(c && !c->m_entity);
    // The owner is set before the world hears of the component, whose entity() and world() go
    // through this pointer. The assertion above requires a component that has no owner yet.
    c->m_entity = this;
    Component& ref = *c;
    m_components.push_back(std::move(c));
    m_world->onComponentAdded(ref);
    return ref;
}

// --- Component -----------------------------------------------------------------

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled || m_destroyed) return;
    m_enabled = enabled;
    // Without an entity there is no world to tell, so the flag is simply kept until the component
    // is added.
    if (m_entity) m_entity->world().onComponentEnabledChanged(*this);
}

const FrameTime& Component::time() const { return world().time(); }
float Component::deltaTime() const { return world().time().deltaTime; }
Random& Component::random() const { return world().random(); }

}  // namespace ah
