// Work handed to the main thread. Service SDKs answer on threads of their
// own; what they hand back is posted here and runs in the next frame's UI
// event phase, between frames like all other game code.
//
// Posting is safe from any thread, and stays safe after the world is gone:
// a poster holds the mailbox, not the system, so a late worker only drops
// its work.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/world.h"

namespace ah {

class MainThreadQueue : public EngineSystem {
public:
    struct Mailbox {
        std::mutex mutex;
        std::vector<std::function<void()>> pending;
        bool open = true;
    };
    using Poster = std::function<void(std::function<void()>)>;

    MainThreadQueue();
    ~MainThreadQueue() override;

    // Any thread.
    void post(std::function<void()> work) { poster()(std::move(work)); }
    // A function that posts here, for handing to other threads.
    Poster poster() const;
    // Runs what has been posted so far (main thread). Work posted while it
    // runs waits for the next frame.
    void drain();
    bool onMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    size_t pendingCount() const;

    void uiEvents() override { drain(); }

private:
    std::shared_ptr<Mailbox> m_mailbox;
    std::thread::id m_mainThread;
};

// The world's queue, added on first use (on the main thread).
MainThreadQueue& mainThread(World& world);

}  // namespace ah
