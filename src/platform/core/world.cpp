/*
 * Owns the entities, runs their components' lifecycle and drives each frame. Components are awoken
 * and enabled together, at once or when the outermost batch ends, and are queued for Start, which
 * runs at the beginning of the next frame. A flattened scene order feeds separate fixed, update
 * and late lists, which are rebuilt lazily when dirty. Destroying only marks and queues; memory is
 * released later, at the end of the frame or during a scene change. Scene loads wait for that same
 * point unless asked for immediately.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>

#include "platform/core/log.h"

namespace ah {

namespace {
constexpr double kFixedStep = 0.02;
// Lets a quotient just under a whole number, such as 2.9999999999, still count as 3 steps.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

World::World() = default;

World::~World() {
    // Systems may hold server objects that components release in their
    // destructors, so entities go first, then systems.
    m_sceneRoots.clear();
    // The root lists and m_order hold plain pointers into m_entities, so they are emptied before
    // their targets go. No onDisable or onDestroy is called from here.
    m_persistentRoots.clear();
    m_order.clear();
    m_entities.clear();
    m_systems.clear();
}

// --- entities ------------------------------------------------------------------

Entity& World::createEntity(std::string name, Entity* parent) {
    uint64_t id = m_nextId++;
    auto owned = std::make_unique<Entity>(*this, id, std::move(name));
    Entity& e = *owned;
    m_entities.emplace(id, std::move(owned));
    if (parent) {
        e.m_parent = parent;
        parent->m_children.push_back(&e);
        // The cached flag is copied directly, with no activation pass; onComponentAdded reads it
        // to decide whether a new component wakes now.
        e.m_activeInHierarchy = parent->activeInHierarchy();
    } else {
        // New roots belong to the scene, so a scene change destroys them unless dontDestroyOnLoad
        // moves them first.
        m_sceneRoots.push_back(&e);
        e.m_activeInHierarchy = true;
    }
    structureChanged();
    return e;
}

Entity* World::entityById(uint64_t id) const {
    auto it = m_entities.find(id);
    return it == m_entities.end() ? nullptr : it->second.get();
}

void World::removeRoot(Entity& e) {
    auto drop = [&](std::vector<Entity*>& v) { v.erase(std::remove(v.begin(), v.end(), &e), v.end()); };
    drop(m_sceneRoots);
    drop(m_persistentRoots);
    structureChanged();
}

void World::addRoot(Entity& e) {
    if (e.m_persistent) m_persistentRoots.push_back(&e);
    else m_sceneRoots.push_back(&e);
    structureChanged();
}

// Persistence belongs to the root, so passing a child keeps its whole tree, siblings included,
// across scene changes.
void World::dontDestroyOnLoad(Entity& e) {
    Entity* r = e.root();
    if (r->m_persistent) return;
    auto it = std::find(m_sceneRoots.begin(), m_sceneRoots.end(), r);
    if (it != m_sceneRoots.end()) m_sceneRoots.erase(it);
    r->m_persistent = true;
    m_persistentRoots.push_back(r);
    structureChanged();
}

bool World::isPersistent(const Entity& e) const {
    const Entity* r = &e;
    while (r->parent()) r = r->parent();
    return r->m_persistent;
}

// Persistent roots come first. The result is a copy, so callers may add or remove roots while
// walking it.
std::vector<Entity*> World::roots() const {
    std::vector<Entity*> out;
    out.reserve(m_persistentRoots.size() + m_sceneRoots.size());
    out.insert(out.end(), m_persistentRoots.begin(), m_persistentRoots.end());
    out.insert(out.end(), m_sceneRoots.begin(), m_sceneRoots.end());
    return out;
}

// The first active match wins; an inactive one is returned only if no active entity has the name.
Entity* World::find(std::string_view name) const {
    Entity* inactive = nullptr;
    Entity* active = nullptr;
    forEachEntity([&](Entity& e) {
        if (active || e.destroyed() || e.name() != name) return;
        if (e.activeInHierarchy()) active = &e;
        else if (!inactive) inactive = &e;
    });
    return active ? active : inactive;
}

// For "A/B/C", each root named A is tried in turn, then child B, then C. If one A lacks the rest
// of the path, the next A is tried. One leading slash is ignored.
Entity* World::findPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Entity* r : roots()) {
        if (r->destroyed() || r->name() != first) continue;
        Entity* e = r;
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        while (e && !rest.empty()) {
            size_t s = rest.find('/');
            std::string_view part = rest.substr(0, s);
            e = e->child(part);
            rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
        }
        if (e && !e->destroyed()) return e;
    }
    return nullptr;
}

std::vector<Entity*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    forEachEntity([&](Entity& e) {
        if (!e.destroyed() && e.activeInHierarchy() && e.tag() == tag) out.push_back(&e);
    });
    return out;
}

// --- activation ----------------------------------------------------------------

void World::beginBatch() { ++m_batchDepth; }

// Batches nest, and only the outermost end wakes anything. Until then, activated entities and
// added components just collect.
void World::endBatch() {
    assert(m_batchDepth > 0);
    if (--m_batchDepth > 0) return;
    // Components of entities activated in the batch, then components added to
    // already active entities, all in scene order.
    std::vector<Entity*> activated;
    // Swapped out before any callback, so that an awake which opens its own batch fills fresh
    // lists.
    activated.swap(m_batchActivated);
    std::vector<Component*> added;
    added.swap(m_batchAdded);
    rebuildOrder();
    // Sets: a level build puts thousands of components through here.
    std::unordered_set<const Entity*> activatedSet(activated.begin(), activated.end());
    std::unordered_set<const Component*> addedSet(added.begin(), added.end());
    std::vector<Component*> comps;
    // Filtering m_order gives scene order and takes a component once even if both it and its
    // entity were recorded.
    for (Component* c : m_order)
        if (activatedSet.count(&c->entity()) || addedSet.count(c)) comps.push_back(c);
    awakeAndEnable(comps);
}

// A component on an inactive entity gets no callback here; it wakes when the entity is activated.
void World::onComponentAdded(Component& c) {
    structureChanged();
    if (!c.entity().activeInHierarchy()) return;
    if (m_batchDepth > 0) {
        m_batchAdded.push_back(&c);
        return;
    }
    awakeAndEnable({&c});
}

// Two passes, so each awake in the group runs before the group's onEnable calls and components can
// rely on one another there. awake ignores m_enabled; onEnable needs it. State is checked again
// per component because an earlier callback may have destroyed, disabled or deactivated it. Flags
// are set before the calls so that a nested pass cannot repeat them.
void World::awakeAndEnable(const std::vector<Component*>& comps) {
    for (Component* c : comps) {
        if (c->m_destroyed || c->m_awake || !c->entity().activeInHierarchy()) continue;
        c->m_awake = true;
        c->awake();
    }
    for (Component* c : comps) {
        if (c->m_destroyed || !c->m_awake || !c->m_enabled || c->m_enableCalled ||
            !c->entity().activeInHierarchy())
            continue;
        c->m_enableCalled = true;
        c->onEnable();
        queueStart(*c);
    }
}

// m_enableCalled keeps onEnable and onDisable in strict alternation. While the component is asleep
// or its entity inactive, only m_enabled matters, and awakeAndEnable reads it later.
void World::onComponentEnabledChanged(Component& c) {
    if (!c.entity().activeInHierarchy() || !c.m_awake) return;
    if (c.m_enabled && !c.m_enableCalled) {
        c.m_enableCalled = true;
        c.onEnable();
        queueStart(c);
    } else if (!c.m_enabled && c.m_enableCalled) {
        c.m_enableCalled = false;
        c.onDisable();
    }
}

// Recomputes the effective state from the top down and collects only entities whose state flips.
// If a parent is switched on while its child is itself switched off, the child stays inactive and
// is not collected.
void World::refreshActive(Entity& e, bool parentActive, std::vector<Entity*>& activated,
                          std::vector<Entity*>& deactivated) {
    bool now = parentActive && e.m_activeSelf && !e.m_destroyed;
    if (now != e.m_activeInHierarchy) {
        e.m_activeInHierarchy = now;
        ++m_activityVersion;
        (now ? activated : deactivated).push_back(&e);
    }
    for (Entity* c : e.m_children) refreshActive(*c, now, activated, deactivated);
}

void World::onActiveChanged(Entity& e) {
    std::vector<Entity*> activated, deactivated;
    bool parentActive = e.parent() ? e.parent()->activeInHierarchy() : true;
    // The whole subtree's flags are settled before any callback runs, so callbacks see the final
    // state. Deactivation takes effect even inside a batch; only activation waits.
    refreshActive(e, parentActive, activated, deactivated);
    if (!deactivated.empty()) deactivate(deactivated);
    if (!activated.empty()) {
        if (m_batchDepth > 0) m_batchActivated.insert(m_batchActivated.end(), activated.begin(), activated.end());
        else activate(activated);
    }
}

void World::activate(const std::vector<Entity*>& entities) {
    // Collected first because awake may add components, which would change the list being walked.
    std::vector<Component*> comps;
    for (Entity* e : entities)
        for (auto& c : e->components()) comps.push_back(c.get());
    awakeAndEnable(comps);
}

void World::deactivate(const std::vector<Entity*>& entities) {
    for (Entity* e : entities) {
        // Indexed, with the size read again each time, because onDisable may add a component and
        // move the list's storage.
        for (size_t i = 0; i < e->components().size(); ++i) {
            Component* c = e->components()[i].get();
            if (c->m_enableCalled) {
                c->m_enableCalled = false;
                c->onDisable();
            }
        }
        forEachSystem([&](EngineSystem& s) { s.entityDeactivated(*e); });
    }
}

// The two flags allow one start per lifetime and one queue entry at a time, however often the
// component is toggled before it starts.
void World::queueStart(Component& c) {
    if (c.m_started || c.m_startQueued) return;
    c.m_startQueued = true;
    m_startQueue.push_back(&c);
}

void World::runStarts() {
    if (m_startQueue.empty()) return;
    std::vector<Component*> queue;
    // A component enabled by a start() below lands in the emptied queue and starts next frame.
    queue.swap(m_startQueue);
    // Scene order, so that Start runs in the same order as Update.
    rebuildOrder();
    std::vector<Component*> ordered;
    ordered.reserve(queue.size());
    for (Component* c : m_order)
        if (c->m_startQueued && !c->m_destroyed) ordered.push_back(c);
    // Cleared for the whole queue, including those skipped below, so that a component disabled
    // before its Start can be queued again by its next onEnable.
    for (Component* c : queue) c->m_startQueued = false;
    for (Component* c : ordered) {
        if (c->m_destroyed || c->m_started || !c->m_enabled || !c->entity().activeInHierarchy()) continue;
        c->m_started = true;
        // The update lists hold only started components, so they must be rebuilt to include this
        // one.
        m_listsDirty = true;
        c->start();
    }
}

// --- destruction ---------------------------------------------------------------

void World::markDestroyed(Entity& e) {
    // First half of destruction: sends onDisable and sets the flags through the subtree, parent
    // before children, but frees nothing, so pointers to it stay usable until freeEntity.
    if (e.m_destroyed) return;
    if (e.m_activeInHierarchy) {
        for (size_t i = 0; i < e.components().size(); ++i) {
            Component* c = e.components()[i].get();
            if (c->m_enableCalled) {
                c->m_enableCalled = false;
                c->onDisable();
            }
        }
        e.m_activeInHierarchy = false;
        forEachSystem([&](EngineSystem& s) { s.entityDeactivated(e); });
    }
    e.m_destroyed = true;
    for (auto& c : e.components()) c->m_destroyed = true;
    for (Entity* child : e.children()) markDestroyed(*child);
}

void World::destroy(Entity& e) {
    if (e.m_destroyed) return;
    markDestroyed(e);
    // Only the top of the subtree is queued; freeEntity reaches the descendants.
    m_pendingDestroy.push_back(&e);
    structureChanged();
}

void World::destroy(Component& c) {
    if (c.m_destroyed) return;
    if (c.m_enableCalled) {
        c.m_enableCalled = false;
        c.onDisable();
    }
    c.m_destroyed = true;
    m_pendingComponentDestroy.push_back(&c);
    structureChanged();
}

// The transform remembers its index in the list so that forgetMoved needs no search. Nothing here
// checks for an earlier entry, so call it only for a transform that is not listed.
void World::noteMoved(Transform& t) {
    t.m_movedSlot = uint32_t(m_movedTransforms.size());
    m_movedTransforms.push_back(&t);
}

void World::forgetMoved(Transform& t) {
    const uint32_t slot = t.m_movedSlot;
    if (slot == 0xFFFFFFFFu) return;
    // The last entry fills the gap: forgetting A in [A, B, C] leaves [C, B]. If t is itself the
    // last entry, its slot is rewritten here, which is why the slot is cleared only at the end.
    m_movedTransforms[slot] = m_movedTransforms.back();
    m_movedTransforms[slot]->m_movedSlot = slot;
    m_movedTransforms.pop_back();
    t.m_movedSlot = 0xFFFFFFFFu;
}

// Swaps buffers, so whatever the caller left in `out` is discarded. Afterwards forgetMoved no
// longer finds these transforms, so the caller must finish with them before any is freed.
void World::takeMovedTransforms(std::vector<Transform*>& out) {
    out.swap(m_movedTransforms);
    m_movedTransforms.clear();
    for (Transform* t : out) t->m_movedSlot = 0xFFFFFFFFu;
}

void World::freeEntity(Entity& e) {
    // Children first, so that every handle into the subtree empties.
    std::vector<Entity*> children = e.children();
    // Walks a copy because each child removes itself from this entity's child list as it is freed.
    for (Entity* c : children) freeEntity(*c);
    for (size_t i = 0; i < e.components().size(); ++i) {
        Component* c = e.components()[i].get();
        // onDestroy goes only to components that had awake, while systems hear of each one, since
        // they may hold data for it regardless.
        if (c->m_awake) c->onDestroy();
        forEachSystem([&](EngineSystem& s) { s.componentDestroyed(*c); });
    }
    forEachSystem([&](EngineSystem& s) { s.entityDestroyed(e); });
    if (Entity* p = e.parent()) {
        auto& sib = p->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), &e), sib.end());
    } else {
        removeRoot(e);
    }
    e.m_children.clear();
    // The map owns the entity, so `e` is dangling after this line.
    m_entities.erase(e.id());
}

void World::destroyMarked() {
    // OnDestroy may destroy more; loop until nothing is pending.
    while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
        // Everything about to be freed is marked destroyed; no pending Start
        // may outlive it.
        m_startQueue.erase(std::remove_if(m_startQueue.begin(), m_startQueue.end(),
                                          [](Component* c) { return c->m_destroyed; }),
                           m_startQueue.end());
        std::vector<Component*> comps;
        // Taken out before the callbacks, so that anything they destroy goes into a new list for
        // the next round of the loop.
        comps.swap(m_pendingComponentDestroy);
        for (Component* c : comps) {
            Entity& owner = c->entity();
            if (owner.destroyed()) continue;  // freed with its entity below
            if (c->m_awake) c->onDestroy();
            forEachSystem([&](EngineSystem& s) { s.componentDestroyed(*c); });
            auto& v = owner.m_components;
            v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; }), v.end());
        }
        std::vector<Entity*> ents;
        ents.swap(m_pendingDestroy);
        for (Entity* e : ents) {
            // A child whose ancestor is also pending is freed with it.
            bool ancestorPending = false;
            // Destroying a child and then its parent lists both; freeing each would free the child
            // twice.
            for (Entity* p = e->parent(); p; p = p->parent())
                if (std::find(ents.begin(), ents.end(), p) != ents.end()) ancestorPending = true;
            if (!ancestorPending) freeEntity(*e);
        }
        // m_order may still point at what was just freed and has to be rebuilt before it is walked
        // again.
        structureChanged();
    }
}

// --- scenes ----------------------------------------------------------------------

void World::loadScene(int buildIndex) {
    // Only records the request; endOfFrame performs it. A later call in the same frame replaces
    // the earlier one, and a negative index means no request.
    m_pendingLoad = buildIndex;
}

std::shared_ptr<SceneLoadOperation> World::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->buildIndex = buildIndex;
    std::string error;
    if (!m_preparer) {
        log::error("scene ", buildIndex, ": no scene table");
        op->isDone = true;
        return op;
    }
    // Preparation happens here, inside the call; only the swap is deferred. On failure the
    // operation is returned already done, so that a waiter does not hang.
    auto build = m_preparer(buildIndex, error);
    if (!build) {
        log::error("scene ", buildIndex, " failed to load: ", error);
        op->isDone = true;
        return op;
    }
    m_pendingBuild = std::move(build);
    m_asyncOp = op;
    // A load requested in frame 10 is swapped in at the end of frame 11.
    m_asyncDueFrame = m_time.frameCount + 1;
    return op;
}

bool World::loadSceneNow(int buildIndex) {
    if (!m_preparer) {
        log::error("scene ", buildIndex, ": no scene table");
        return false;
    }
    std::string error;
    // Prepared before anything is unloaded, so a failure here leaves the current scene running.
    auto build = m_preparer(buildIndex, error);
    if (!build) {
        log::error("scene ", buildIndex, " failed to load: ", error);
        return false;
    }
    return replaceScene(build, buildIndex);
}

// Meant for use while a scene build runs: it only raises a flag, which replaceScene reads once the
// batch has ended.
void World::failSceneBuild(std::string error) {
    m_buildFailed = true;
    m_buildError = std::move(error);
}

// Takes back an entity made in the open batch and frees it at once, not at the end of the frame.
// The batch lists must be purged between marking and freeing: they hold plain pointers, and the
// filters read the destroyed flags through them.
void World::discardBuilt(Entity& e) {
    assert(m_batchDepth > 0);
    markDestroyed(e);
    auto destroyedEntity = [](const Entity* x) { return x->m_destroyed; };
    auto destroyedComponent = [](const Component* c) { return c->m_destroyed; };
    m_batchActivated.erase(std::remove_if(m_batchActivated.begin(), m_batchActivated.end(), destroyedEntity),
                           m_batchActivated.end());
    m_batchAdded.erase(std::remove_if(m_batchAdded.begin(), m_batchAdded.end(), destroyedComponent),
                       m_batchAdded.end());
    freeEntity(e);
    structureChanged();
}

bool World::replaceScene(const std::function<void(World&)>& build, int index) {
    forEachSystem([&](EngineSystem& s) { s.sceneUnloading(); });
    std::vector<Entity*> old = m_sceneRoots;
    for (Entity* r : old) destroy(*r);
    // Frees the old scene now, so its onDestroy calls finish before the new scene is built.
    // Persistent roots are untouched.
    destroyMarked();
    const int previousIndex = m_sceneIndex;
    m_sceneIndex = index;
    ++m_sceneLoads;
    m_buildFailed = false;
    // Batching the build means that awake first runs when the whole scene exists.
    beginBatch();
    build(*this);
    endBatch();
    if (!m_buildFailed) return true;
    m_buildFailed = false;
    // Only the index and load count are rolled back; the previous scene has already been freed.
    m_sceneIndex = previousIndex;
    --m_sceneLoads;
    if (!m_buildError.empty()) log::error("scene ", index, " failed to load: ", m_buildError);
    m_buildError.clear();
    return false;
}

// --- frame -----------------------------------------------------------------------

void World::rebuildOrder() {
    // Two levels of staleness: a changed order forces new lists, while a started or idle component
    // needs only the lists rebuilt from the existing order.
    if (m_orderDirty) {
        m_order.clear();
        forEachEntity([&](Entity& e) {
            for (auto& c : e.components()) m_order.push_back(c.get());
        });
        m_orderDirty = false;
        m_listsDirty = true;
    }
    if (!m_listsDirty) return;
    // Only components that have started: Start runs at the beginning of the
    // frame, before any list is walked, so none can join a list mid-frame.
    m_fixedOrder.clear();
    m_updateOrder.clear();
    m_lateOrder.clear();
    for (uint32_t i = 0; i < m_order.size(); ++i) {
        Component* c = m_order[i];
        if (!c->m_started) continue;
        if (!(c->m_idle & Component::kIdleFixed)) m_fixedOrder.push_back({c, i});
        if (!(c->m_idle & Component::kIdleUpdate)) m_updateOrder.push_back({c, i});
        if (!(c->m_idle & Component::kIdleLate)) m_lateOrder.push_back({c, i});
    }
    m_listsDirty = false;
    // Lets a walk in forEachUpdatable notice that its list was replaced beneath it.
    ++m_listBuilds;
}

template <class F>
void World::forEachUpdatable(std::vector<Listed>& order, uint8_t idleBit, F&& f) {
    rebuildOrder();
    // Components added during the loop are not in the lists (they have not
    // started); destroyed ones stay allocated until the frame ends.
    bool foundIdle = false;
    uint64_t built = m_listBuilds;
    for (size_t i = 0; i < order.size(); ++i) {
        Component* c = order[i].component;
        // Checked at each visit because an earlier callback may have disabled, destroyed or
        // deactivated this component since the list was built.
        if (!c->m_enabled || c->m_destroyed || !c->entity().m_activeInHierarchy) continue;
        f(*c);
        foundIdle = foundIdle || (c->m_idle & idleBit);
        if (m_listBuilds != built) {
            // A batch ended inside the callback and the lists were made
            // again: go on after this component's place in scene order.
            built = m_listBuilds;
            uint32_t at = uint32_t(std::find(m_order.begin(), m_order.end(), c) - m_order.begin());
            auto next = std::upper_bound(order.begin(), order.end(), at,
                                         [](uint32_t a, const Listed& l) { return a < l.at; });
            // Steps back one because the loop adds one. If c was at place 2 and the new list holds
            // places 0, 3 and 5, `next` is index 1, so i becomes 0 and the walk resumes at place
            // 3. If `next` is the first entry, the unsigned wrap is undone by ++i.
            i = size_t(next - order.begin()) - 1;
        }
    }
    // The first call told which components have nothing to do: leave them out.
    if (foundIdle) m_listsDirty = true;
}

void World::fixedStep() {
    m_time.inFixedStep = true;
    m_time.deltaTime = m_time.fixedDeltaTime;
    // Multiplied from the step count, not accumulated, so it does not drift. frame() raises the
    // count first, so the first step has time 0.02.
    m_time.time = static_cast<double>(m_time.fixedStepCount) * kFixedStep;
    forEachUpdatable(m_fixedOrder, Component::kIdleFixed, [](Component& c) { c.fixedUpdate(); });
    // Separate passes, so all systems finish stepping before any delivers its physics callbacks.
    forEachSystem([&](EngineSystem& s) { s.physicsStep(m_time.fixedDeltaTime); });
    forEachSystem([&](EngineSystem& s) { s.physicsCallbacks(); });
    forEachSystem([&](EngineSystem& s) { s.fixedStepRoutines(); });
    m_time.inFixedStep = false;
}

void World::frame(double frameDt) {
    if (m_paused) return;
    // One frame of a different length switches the clock to the running sum from then on. Until
    // then, time is count times length, which avoids rounding build-up: adding 0.1 ten times gives
    // slightly less than 1.
    if (frameDt != m_fixedFrameDt) m_clockIsFixed = false;
    ++m_time.frameCount;
    m_summedTime += frameDt;
    double now = m_clockIsFixed ? static_cast<double>(m_time.frameCount) * frameDt : m_summedTime;
    m_time.frameTime = now;
    m_time.time = now;
    m_time.frameDeltaTime = static_cast<float>(frameDt);
    m_time.frameDelta = frameDt;
    m_time.deltaTime = m_time.frameDeltaTime;

    runStarts();

    // Total steps owed since the beginning, not for this frame: at 0.05 s it is 2, and only those
    // not yet run are executed.
    auto due = static_cast<uint64_t>(std::floor(now / kFixedStep + kTimeEpsilon));
    if (due > m_time.fixedStepCount + kMaxFixedStepsPerFrame)
        m_time.fixedStepCount = due - kMaxFixedStepsPerFrame;  // drop what cannot be caught up
    while (m_time.fixedStepCount < due) {
        ++m_time.fixedStepCount;
        fixedStep();
    }
    // The fixed steps overwrote both values with their own, so the frame's are put back before
    // input and update.
    m_time.time = now;
    m_time.deltaTime = m_time.frameDeltaTime;

    forEachSystem([&](EngineSystem& s) { s.input(m_time.deltaTime); });
    forEachSystem([&](EngineSystem& s) { s.uiEvents(); });
    forEachUpdatable(m_updateOrder, Component::kIdleUpdate, [](Component& c) { c.update(); });
    forEachSystem([&](EngineSystem& s) { s.routines(); });
    forEachSystem([&](EngineSystem& s) { s.tweens(); });
    forEachSystem([&](EngineSystem& s) { s.navigation(m_time.deltaTime); });
    forEachSystem([&](EngineSystem& s) { s.animation(m_time.deltaTime); });
    // Runs after navigation and animation, so lateUpdate sees this frame's poses.
    forEachUpdatable(m_lateOrder, Component::kIdleLate, [](Component& c) { c.lateUpdate(); });
    endOfFrame();
    forEachSystem([&](EngineSystem& s) { s.present(); });
}

void World::endOfFrame() {
    destroyMarked();
    if (m_asyncOp && m_time.frameCount >= m_asyncDueFrame) {
        // Moved into locals first, because awake code in the new scene may request another load
        // and fill these members again.
        auto op = std::move(m_asyncOp);
        auto build = std::move(m_pendingBuild);
        m_asyncOp.reset();
        m_pendingBuild = nullptr;
        replaceScene(build, op->buildIndex);
        op->isDone = true;
    }
    if (m_pendingLoad >= 0) {
        int index = m_pendingLoad;
        // Reset before loading, so that a request made by the new scene survives until the next
        // end of frame.
        m_pendingLoad = -1;
        loadSceneNow(index);
    }
}

void World::runFrames(int n) {
    for (int i = 0; i < n && !m_quitRequested; ++i) frame();
}

void World::runSeconds(double seconds) {
    // The small subtraction absorbs rounding: 60.00000001 frames gives 60, not 61, while 59.5
    // still rounds up to 60.
    auto frames = static_cast<int>(std::ceil(seconds / m_fixedFrameDt - 1e-6));
    runFrames(frames);
}

// A reduced frame that leaves the clock alone and runs no Starts, fixed steps or general updates;
// only the held runners are updated. endOfFrame still applies destruction and loadScene, but an
// async load waits for frameCount, which does not advance here.
void World::interfaceFrame(double dt) {
    forEachSystem([&](EngineSystem& s) { s.input(static_cast<float>(dt)); });
    forEachSystem([&](EngineSystem& s) { s.uiEvents(); });
    std::erase_if(m_heldRunners, [](const Handle<Component>& h) { return !h; });
    auto runners = m_heldRunners;  // a callback may add one
    // Each handle is resolved again in both passes, so a runner destroyed by an earlier callback
    // is skipped.
    for (auto& h : runners)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) c->update();
    for (auto& h : runners)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) c->lateUpdate();
    endOfFrame();
}

void World::setPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    forEachSystem([&](EngineSystem& s) { s.applicationPaused(paused); });
    // Gathered before calling, since callbacks may change the entities. Disabled components are
    // told too, provided they have had awake.
    std::vector<Component*> comps;
    forEachEntity([&](Entity& e) {
        for (auto& c : e.components())
            if (c->m_awake && !c->m_destroyed) comps.push_back(c.get());
    });
    for (Component* c : comps)
        if (!c->m_destroyed) c->onApplicationPause(paused);
}

}  // namespace ah
