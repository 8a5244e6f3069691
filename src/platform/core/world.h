// The World owns every entity, the clock, the random source and the engine
// systems (physics, navigation, routines, tweens, ...), and runs the frame.
//
// The frame, as a contract. `World::frame(dt)` runs, in this order:
//
//   when an entity becomes active (load or activation)
//       Awake of its components (once per component), then OnEnable of the
//       enabled ones. A scene load or a batch activates all of its entities
//       together: Awake for all of them in scene order, then OnEnable.
//   1. Start, once, for every enabled component on an active entity that has
//      not started. A component enabled or created during frame N starts at
//      the beginning of frame N+1 and gets no FixedUpdate/Update before that.
//   2. As many fixed steps (0.02 s) as the accumulated time holds, at most
//      kMaxFixedStepsPerFrame. Each: FixedUpdate of all -> physics step ->
//      trigger enter/stay/exit callbacks -> routines waiting for the fixed
//      step. Inside, deltaTime is the fixed step.
//   3. Input; UI events (button clicks and slider changes call their
//      operations).
//   4. Update of every enabled component on an active entity, in scene order.
//   5. Routines whose wait has ended (seconds or frames) resume.
//   6. Tweens advance; their callbacks run.
//   7. Navigation agents move their entities and refresh velocity and
//      remaining distance; animators evaluate parameters and pose entities
//      (animation events call their methods).
//   8. LateUpdate. End of frame: deferred destruction, then a requested scene
//      load replaces the scene (an asynchronous load completes at the end of
//      the frame after the request).
//   9. (window only) render, audio listener update, present.
//
// Scene order: entities marked to survive scene loads first, then the scene's
// roots in creation order, each depth first; components in the order added.
//
// Time: the frame's time is the number of frames times the frame time (a
// double, never a running sum, when the frame time is fixed as in headless
// runs). A wait or tween started in frame N first advances in frame N+1, and a
// delay d ends in the first frame whose time is at least start + d - 1e-6.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/entity.h"
#include "platform/core/random.h"

namespace ah {

struct FrameTime {
    double time = 0;             // seconds since the world started (frame or fixed-step time)
    float deltaTime = 0;         // frame time; the fixed step inside fixed-step code
    float frameDeltaTime = 0;    // the frame's own delta, whatever the phase
    float fixedDeltaTime = 0.02f;
    double frameTime = 0;        // the time of the current frame, whatever the phase
    double frameDelta = 0;       // the frame's own delta as given, unrounded (recordings keep it)
    uint64_t frameCount = 0;     // frames run so far, counting the current one
    uint64_t fixedStepCount = 0;  // fixed steps run so far
    bool inFixedStep = false;
};

// An engine facility driven by the frame. Each hook is called once per phase,
// systems in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void physicsStep(float /*fixedDt*/) {}
    virtual void physicsCallbacks() {}
    virtual void fixedStepRoutines() {}
    virtual void input(float /*dt*/) {}
    virtual void uiEvents() {}
    virtual void routines() {}
    virtual void tweens() {}
    virtual void navigation(float /*dt*/) {}
    virtual void animation(float /*dt*/) {}
    virtual void present() {}

    // An entity stopped being active in the hierarchy (deactivated, or
    // destroyed while active). Called for each entity of the subtree.
    virtual void entityDeactivated(Entity&) {}
    // A component (or all of an entity's) is about to be freed.
    virtual void componentDestroyed(Component&) {}
    virtual void entityDestroyed(Entity&) {}
    // The current scene's entities are about to be destroyed for a load.
    virtual void sceneUnloading() {}
    // Application pause and resume (World::setPaused), before components hear it.
    virtual void applicationPaused(bool /*paused*/) {}
};

// Progress of an asynchronous scene load.
struct SceneLoadOperation {
    int buildIndex = -1;
    bool isDone = false;
};

class World {
public:
    static constexpr int kMaxFixedStepsPerFrame = 8;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- entities ---------------------------------------------------------
    // Creates an active entity under `parent` (or as a scene root). Outside a
    // batch its components awaken as they are added.
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    // Marks for destruction (with all children); freed at the end of the frame.
    void destroy(Entity& e);
    void destroy(Component& c);
    // Moves a root entity (or the root of `e`) to the set that survives loads.
    void dontDestroyOnLoad(Entity& e);
    bool isPersistent(const Entity& e) const;

    // Inside a batch, activation callbacks wait until the batch ends; then all
    // entities activated during it get Awake in scene order, then OnEnable.
    // Level loading and template copies use batches. Batches nest.
    void beginBatch();
    void endBatch();

    // Name lookup over all loaded entities, active ones first; null if none.
    Entity* find(std::string_view name) const;
    // '/'-separated path of names from a root ("School/Floor1/MainDoor").
    Entity* findPath(std::string_view path) const;
    std::vector<Entity*> findAllWithTag(std::string_view tag) const;
    // Roots in scene order (persistent ones first).
    std::vector<Entity*> roots() const;
    template <class F>
    void forEachEntity(F&& f) const {
        for (Entity* r : roots()) forEachIn(*r, f);
    }
    // First component of type T on any active entity, or null. The answer
    // is kept until an entity or component comes or goes, an entity changes
    // parent or an entity's activity changes.
    template <class T>
    T* findComponent() const {
        Found& kept = m_found[std::type_index(typeid(T))];
        if (kept.structure == m_structureVersion && kept.activity == m_activityVersion)
            return static_cast<T*>(kept.component);
        T* found = nullptr;
        forEachEntity([&](Entity& e) {
            if (!found && e.activeInHierarchy()) found = e.getComponent<T>();
        });
        kept = {m_structureVersion, m_activityVersion, found};
        return found;
    }
    Entity* entityById(uint64_t id) const;

    // Transforms moved (or moved with a parent) since the last call, each
    // once and in no set order; the list empties. Lets the physics system
    // visit what gameplay moved rather than every collider.
    void takeMovedTransforms(std::vector<Transform*>& out);

    // --- scenes -----------------------------------------------------------
    // Prepares scene `index` (parse, validate) and returns how to build it, or
    // null with `error` set. A scene that fails to prepare never replaces the
    // current one.
    using ScenePreparer = std::function<std::function<void(World&)>(int index, std::string& error)>;
    void setScenePreparer(ScenePreparer preparer) { m_preparer = std::move(preparer); }
    // Replaces the current scene at the end of this frame.
    void loadScene(int buildIndex);
    // Replaces the current scene at the end of the next frame.
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex);
    // Loads at once (outside a frame: start-up, tests, the scenario runner).
    bool loadSceneNow(int buildIndex);
    // For a scene's build that finds its level bad while building (a world's
    // first load, where no scene is kept, checks as it builds): it frees what
    // it built with discardBuilt(), then calls this. The load fails, logged
    // as a failed prepare is ("scene N failed to load: error"), or not at all
    // when `error` is empty (the build has said why); the scene index and the
    // load count stay as they were.
    void failSceneBuild(std::string error);
    // Frees `e` (with its children), built inside the open batch and not yet
    // awakened, at once: it leaves the batch (nothing of it awakens when the
    // batch ends) and no callback of it runs; systems hear of it as of any
    // entity freed.
    void discardBuilt(Entity& e);
    int currentSceneIndex() const { return m_sceneIndex; }
    int sceneLoadCount() const { return m_sceneLoads; }

    void quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    // The game asks the program for its pause screen (an on-screen pause
    // button); the program takes the request after the frame. Counted, so a
    // run without a pause screen can still tell it was asked.
    void requestPauseScreen() { ++m_pauseScreenRequests; }
    uint64_t pauseScreenRequests() const { return m_pauseScreenRequests; }

    // --- frame ------------------------------------------------------------
    // Runs one frame of `dt` seconds (see the contract above).
    // A frame of any other length than the fixed frame time switches the
    // clock to a running sum (window mode, measured frame times).
    void frame(double dt);
    // One frame of the fixed frame time; the clock stays frameCount * dt.
    void frame() { frame(m_fixedFrameDt); }
    // Headless: 1/60 s unless told otherwise.
    void setFixedFrameTime(double dt) { m_fixedFrameDt = dt; }
    double fixedFrameTime() const { return m_fixedFrameDt; }
    void runFrames(int n);
    void runSeconds(double seconds);
    const FrameTime& time() const { return m_time; }
    Random& random() { return m_random; }

    // Application pause: delivered to every component; while paused, frames
    // do not advance simulated time and run nothing.
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    // While paused, a frame of the world's own interface only (a settings
    // panel shown over the held game): input and UI events, Update and
    // LateUpdate of the components that asked to run while held, then the end
    // of the frame (destruction, a requested scene load). No time passes; no
    // other component callback, routine, tween or physics step runs.
    void interfaceFrame(double dt);
    // `c` (a panel of the interface that reads keys) keeps its Update and
    // LateUpdate in interface frames, for as long as it lives.
    void runWhileHeld(Component& c) { m_heldRunners.emplace_back(&c); }

    // --- systems ----------------------------------------------------------
    template <class T, class... Args>
    T& addSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        m_systemsByType[std::type_index(typeid(T))] = s.get();
        m_systems.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* system() const {
        auto it = m_systemsByType.find(std::type_index(typeid(T)));
        return it == m_systemsByType.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- used by Entity and Component ------------------------------------
    void onComponentAdded(Component& c);
    void onComponentEnabledChanged(Component& c);
    void onActiveChanged(Entity& e);
    void onHierarchyChanged() { structureChanged(); }
    // Bumped whenever an entity or component is created or destroyed or an
    // entity changes parent: a lookup by type through the hierarchy that was
    // made at this value still holds while it stands.
    uint64_t structureVersion() const { return m_structureVersion; }
    void removeRoot(Entity& e);
    void addRoot(Entity& e);

private:
    template <class F>
    static void forEachIn(Entity& e, F& f) {
        f(e);
        for (Entity* c : e.children()) forEachIn(*c, f);
    }
    void refreshActive(Entity& e, bool parentActive, std::vector<Entity*>& activated,
                       std::vector<Entity*>& deactivated);
    void activate(const std::vector<Entity*>& entities);
    void deactivate(const std::vector<Entity*>& entities);
    void awakeAndEnable(const std::vector<Component*>& comps);
    void queueStart(Component& c);
    void runStarts();
    void rebuildOrder();
    void structureChanged() {
        m_orderDirty = true;
        ++m_structureVersion;
    }
    // A component in a frame list, with its place in m_order.
    struct Listed {
        Component* component;
        uint32_t at;
    };
    template <class F>
    void forEachUpdatable(std::vector<Listed>& order, uint8_t idleBit, F&& f);
    // Index loop: a system may be added while the systems run.
    template <class F>
    void forEachSystem(F&& f) {
        for (size_t i = 0; i < m_systems.size(); ++i) f(*m_systems[i]);
    }
    void fixedStep();
    void endOfFrame();
    void destroyMarked();
    void freeEntity(Entity& e);
    friend class Transform;
    void noteMoved(Transform& t);
    friend class Entity;
    void forgetMoved(Transform& t);
    std::vector<Transform*> m_movedTransforms;
    void markDestroyed(Entity& e);
    // False when the build called failSceneBuild().
    bool replaceScene(const std::function<void(World&)>& build, int index);

    std::unordered_map<uint64_t, std::unique_ptr<Entity>> m_entities;
    std::vector<Entity*> m_sceneRoots;
    std::vector<Entity*> m_persistentRoots;
    uint64_t m_nextId = 1;

    std::vector<Component*> m_order;
    // The started components of m_order, without those whose callback is the
    // empty default.
    std::vector<Listed> m_fixedOrder, m_updateOrder, m_lateOrder;
    bool m_orderDirty = true;   // m_order needs the hierarchy walked again
    bool m_listsDirty = true;   // the lists need making from m_order
    uint64_t m_listBuilds = 0;  // times the lists were made
    uint64_t m_structureVersion = 1;
    uint64_t m_activityVersion = 1;  // bumped when any entity's activeInHierarchy changes
    struct Found {
        uint64_t structure = 0, activity = 0;
        void* component = nullptr;  // a T*
    };
    mutable std::unordered_map<std::type_index, Found> m_found;  // findComponent's answers
    std::vector<Component*> m_startQueue;

    int m_batchDepth = 0;
    std::vector<Entity*> m_batchActivated;
    std::vector<Component*> m_batchAdded;

    std::vector<Entity*> m_pendingDestroy;
    std::vector<Component*> m_pendingComponentDestroy;

    ScenePreparer m_preparer;
    int m_sceneIndex = -1;
    int m_sceneLoads = 0;
    int m_pendingLoad = -1;
    std::function<void(World&)> m_pendingBuild;
    bool m_buildFailed = false;
    std::string m_buildError;
    std::shared_ptr<SceneLoadOperation> m_asyncOp;
    uint64_t m_asyncDueFrame = 0;

    FrameTime m_time;
    double m_fixedFrameDt = 1.0 / 60.0;
    bool m_clockIsFixed = true;
    double m_summedTime = 0;
    bool m_paused = false;
    std::vector<Handle<Component>> m_heldRunners;
    bool m_quitRequested = false;
    uint64_t m_pauseScreenRequests = 0;
    Random m_random;

    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    std::unordered_map<std::type_index, EngineSystem*> m_systemsByType;
};

}  // namespace ah
