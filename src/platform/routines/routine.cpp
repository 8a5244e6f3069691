/*
 * Runs coroutines that belong to components and resumes them when their wait is over. A wait's
 * await_suspend records in the current RoutineEntry what it waits for and which handle to
 * continue; routines() later resumes frame and time waits, fixedStepRoutines() the fixed-step
 * ones. Stopping marks an entry dead and frees its coroutine, while sweep removes the entry itself
 * once no routine is executing. The free functions at the end reach the scheduler through the
 * owner's world.
 */
#include "platform/routines/routine.h"

#include <algorithm>

#include "platform/core/log.h"

namespace ah {

namespace {
// The entry being resumed on this thread, null outside resume. This is how a wait finds its entry
// without being passed one.
thread_local RoutineEntry* t_current = nullptr;

RoutineEntry& currentOrDie() {
    // A wait outside a routine started through the scheduler is a programmer error.
    if (!t_current) {
        log::error("a routine waited without being started by startRoutine");
        std::terminate();
    }
    return *t_current;
}

void suspendOn(std::coroutine_handle<> h, WaitKind kind, double wakeTime) {
    RoutineEntry& e = currentOrDie();
    const FrameTime& t = e.world->time();
    // The handle is that of the coroutine that waited, which can be one nested inside e.top, so
    // resume continues there and not at the top.
    e.leaf = h;
    e.wait = kind;
    e.wakeTime = wakeTime;
    e.suspendFrame = t.frameCount;
    e.suspendFixedStep = t.fixedStepCount;
}
}  // namespace

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineEntry& e = currentOrDie();
    // Stored as an absolute time on the frame clock: 0.5 seconds asked for at 2.0 wakes at 2.5.
    suspendOn(h, WaitKind::Seconds, e.world->time().frameTime + static_cast<double>(seconds));
}

void WaitFrame::await_suspend(std::coroutine_handle<> h) const { suspendOn(h, WaitKind::Frame, 0); }

void WaitFixedStep::await_suspend(std::coroutine_handle<> h) const { suspendOn(h, WaitKind::FixedStep, 0); }

RoutineEntry* RoutineScheduler::current() { return t_current; }

RoutineScheduler::~RoutineScheduler() = default;

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    if (routine.done()) return {};
    if (owner.destroyed() || !owner.entity().activeInHierarchy()) {
        log::info("routine not started: '", owner.entity().name(), "' (", owner.typeName(), ") is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = m_nextId++;
    entry->owner = &owner;
    entry->entity = &owner.entity();
    entry->world = &m_world;
    // Read before the move below hands the routine over to the entry.
    entry->leaf = routine.m_handle;
    entry->top = std::move(routine);
    // Stays valid if the routine starts others and m_entries grows, because the vector holds
    // pointers to the entries.
    RoutineEntry& ref = *entry;
    m_entries.push_back(std::move(entry));
    RoutineId id{ref.id};
    // Runs the routine up to its first wait before start returns, so a short one may already be
    // finished when the caller gets the id.
    resume(ref);
    return id;
}

void RoutineScheduler::resume(RoutineEntry& e) {
    // A routine can start another, which nests this call; restoring the saved entry lets the outer
    // routine's next wait find its own.
    RoutineEntry* saved = t_current;
    t_current = &e;
    e.running = true;
    // Cleared so that the check after the resume can tell whether a new wait was recorded.
    e.wait = WaitKind::None;
    ++m_depth;
    std::coroutine_handle<> leaf = e.leaf;
    leaf.resume();
    --m_depth;
    e.running = false;
    t_current = saved;
    // A routine that suspended without recording a wait could never become due, so it ends like a
    // finished one.
    if (e.top.done() || e.wait == WaitKind::None) e.dead = true;
    // Also covers a routine stopped while it ran: kill could only mark it then, and frees it now
    // that running is false.
    if (e.dead) kill(e);
}

void RoutineScheduler::kill(RoutineEntry& e) {
    e.dead = true;
    // The frame of a routine that is executing right now is freed once it
    // suspends (see resume).
    if (!e.running) e.top = Routine{};
}

void RoutineScheduler::sweep() {
    // Entries must not move while a routine runs: the two passes index m_entries and resume holds
    // a reference into it.
    if (m_depth > 0) return;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const auto& e) { return e->dead && !e->running; }),
                    m_entries.end());
}

void RoutineScheduler::stop(RoutineId id) {
    // Marks without erasing, so a routine may stop itself or others in mid-pass. An unknown id
    // does nothing.
    for (auto& e : m_entries)
        if (e->id == id.value) kill(*e);
}

void RoutineScheduler::stopAll(Component& owner) {
    for (auto& e : m_entries)
        if (e->owner == &owner) kill(*e);
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    // A waiting routine counts as running; a dead entry not yet swept does not.
    for (auto& e : m_entries)
        if (e->id == id.value) return !e->dead;
    return false;
}

size_t RoutineScheduler::activeCount() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->dead; }));
}

void RoutineScheduler::routines() {
    const FrameTime& t = m_world.time();
    // Routines started during this pass are not resumed in it (they waited in
    // this frame), so a plain index loop over the current size is enough.
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *m_entries[i];
        // A wait made in frame 10 is looked at from frame 11 on, so even a wait of zero seconds
        // lasts until the next frame.
        if (e.dead || e.running || e.suspendFrame >= t.frameCount) continue;
        if (e.owner->destroyed()) {
            kill(e);
            continue;
        }
        // The tolerance absorbs rounding: 0.1f widens to 0.1000000015, so a wait begun at 2.0
        // would otherwise miss a frame at 2.1.
        bool due = (e.wait == WaitKind::Frame) ||
                   (e.wait == WaitKind::Seconds && t.frameTime >= e.wakeTime - 1e-6);
        if (due) resume(e);
    }
    sweep();
}

void RoutineScheduler::fixedStepRoutines() {
    const FrameTime& t = m_world.time();
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *m_entries[i];
        if (e.dead || e.running || e.wait != WaitKind::FixedStep) continue;
        if (e.owner->destroyed()) {
            kill(e);
            continue;
        }
        // Compares steps, not frames: a wait made in step 5 ends in step 6, even when both fall in
        // one frame.
        if (e.suspendFixedStep < t.fixedStepCount) resume(e);
    }
    sweep();
}

void RoutineScheduler::entityDeactivated(Entity& ent) {
    // Matches by entity, so the routines of all its components stop.
    for (auto& e : m_entries)
        if (e->entity == &ent) kill(*e);
    sweep();
}

void RoutineScheduler::componentDestroyed(Component& c) {
    // Entries keep a raw owner pointer that the passes dereference, so they are marked dead before
    // the component goes away.
    for (auto& e : m_entries)
        if (e->owner == &c) kill(*e);
    sweep();
}

RoutineScheduler& routineScheduler(World& world) {
    // The scheduler is created on first use, one per world.
    if (auto* s = world.system<RoutineScheduler>()) return *s;
    return world.addSystem<RoutineScheduler>(world);
}

RoutineId startRoutine(Component& owner, Routine routine) {
    return routineScheduler(owner.world()).start(owner, std::move(routine));
}

void stopRoutine(Component& owner, RoutineId id) { routineScheduler(owner.world()).stop(id); }

void stopAllRoutines(Component& owner) { routineScheduler(owner.world()).stopAll(owner); }

}  // namespace ah
