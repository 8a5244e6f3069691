/*
 * Collects posted work in a shared mailbox under one mutex and runs it in batches from drain.
 * Closing the mailbox in the destructor makes posters that outlive the queue discard their work.
 */
#include "platform/services/main_thread.h"

namespace ah {

MainThreadQueue::MainThreadQueue() : m_mailbox(std::make_shared<Mailbox>()), m_mainThread(std::this_thread::get_id()) {}

MainThreadQueue::~MainThreadQueue() {
    std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->open = false;
    m_mailbox->pending.clear();
}

MainThreadQueue::Poster MainThreadQueue::poster() const {
    return [box = m_mailbox](std::function<void()> work) {
        std::lock_guard lock(box->mutex);
        if (box->open) box->pending.push_back(std::move(work));
    };
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(m_mailbox->mutex);
        // Swapping the batch out lets it run unlocked; work that posts again would otherwise
        // deadlock on this mutex.
        work.swap(m_mailbox->pending);
    }
    for (auto& w : work)
        if (w) w();
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(m_mailbox->mutex);
    return m_mailbox->pending.size();
}

MainThreadQueue& mainThread(World& world) {
    if (auto* q = world.system<MainThreadQueue>()) return *q;
    return world.addSystem<MainThreadQueue>();
}

}  // namespace ah
