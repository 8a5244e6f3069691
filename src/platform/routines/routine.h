// Timed routines on C++20 coroutines.
//
//   Routine Kill() {
//       ...;  co_await seconds(0.4f);
//       ...;  co_await nextFrame();
//       ...;  co_await nextFixedStep();
//       co_await Other();      // runs Other to its end, then continues
//   }
//   startRoutine(*this, Kill());
//
// Contract:
//   - Starting runs the body at once, inside the call, up to its first wait.
//   - A routine belongs to the component it is started on (whoever starts it)
//     and ends when that component's entity is deactivated or destroyed, or
//     the component itself is destroyed. Disabling the component does not end
//     it. Starting one on an inactive entity does nothing and logs a line.
//   - A wait begun in frame N ends no earlier than frame N+1; `seconds(d)`
//     ends in the first frame whose time is at least the frame time at the
//     wait plus d (within 1e-6). Routines resume after Update; fixed-step
//     waits resume after the physics step's trigger callbacks.
//   - A routine that ends its own entity keeps running until its next wait,
//     then is gone.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/world.h"

namespace ah {

class RoutineScheduler;
struct RoutineEntry;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto cont = h.promise().continuation;
                return cont ? cont : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::coroutine_handle<> continuation;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = o.m_handle;
            o.m_handle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    bool done() const { return !m_handle || m_handle.done(); }

    // Awaiting a routine runs it as a sub-routine of the awaiting one.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        m_handle.promise().continuation = parent;
        return m_handle;
    }
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    Handle m_handle;
};

// What a suspended routine waits for.
enum class WaitKind { None, Seconds, Frame, FixedStep };

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float s) { return {s}; }
inline WaitFrame nextFrame() { return {}; }
inline WaitFixedStep nextFixedStep() { return {}; }

// Identifies a started routine, to stop it early.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

struct RoutineEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    Entity* entity = nullptr;
    World* world = nullptr;
    Routine top;
    std::coroutine_handle<> leaf;  // the innermost suspended coroutine
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    uint64_t suspendFrame = 0;
    uint64_t suspendFixedStep = 0;
    bool running = false;
    bool dead = false;
};

class RoutineScheduler : public EngineSystem {
public:
    explicit RoutineScheduler(World& world) : m_world(world) {}
    ~RoutineScheduler() override;

    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(Component& owner);
    bool isRunning(RoutineId id) const;
    size_t activeCount() const;

    void routines() override;
    void fixedStepRoutines() override;
    void entityDeactivated(Entity& e) override;
    void componentDestroyed(Component& c) override;

    // The routine being resumed right now; waits record themselves on it.
    static RoutineEntry* current();

private:
    void resume(RoutineEntry& e);
    void kill(RoutineEntry& e);
    void sweep();

    World& m_world;
    std::vector<std::unique_ptr<RoutineEntry>> m_entries;
    uint64_t m_nextId = 1;
    int m_depth = 0;
};

// Starts `routine` on `owner` through the world's scheduler (added on first use).
RoutineId startRoutine(Component& owner, Routine routine);
void stopRoutine(Component& owner, RoutineId id);
void stopAllRoutines(Component& owner);
RoutineScheduler& routineScheduler(World& world);

}  // namespace ah
