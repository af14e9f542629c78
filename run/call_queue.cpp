/*
 * Lets other threads have calls run on the owner thread, in the order queued. invoke() waits until
 * its call has run, while post() returns at once; the owner takes calls out through runUntil() or
 * runPending().
 */
#include "run/call_queue.h"

namespace sieveworks {

void CallQueue::invoke(const std::function<void()>& call) {
    // Queued from the owner itself, the call would wait for the very thread that has to run it.
    if (std::this_thread::get_id() == owner_) {
        call();
        return;
    }
    bool ran = false;
    std::unique_lock lock(mutex_);
    items_.push_back({call, &ran});
    queued();
    changed_.wait(lock, [&] { return ran; });
}

void CallQueue::post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    items_.push_back({std::move(call), nullptr});
    queued();
}

// Called with mutex_ held, so wake_ must not call back into the queue.
void CallQueue::queued() {
    changed_.notify_all();
    if (wake_) wake_();
}

bool CallQueue::runOne(std::unique_lock<std::mutex>& lock) {
    if (items_.empty()) return false;
    Item item = std::move(items_.front());
    items_.pop_front();
    lock.unlock();
    {
        // A destructor sets the flag so that the waiting invoke() is released even when the call
        // throws.
        struct Release {
            CallQueue& queue;
            bool* ran;
            ~Release() {
                if (!ran) return;
                std::lock_guard relock(queue.mutex_);
                *ran = true;
                queue.changed_.notify_all();
            }
        } release{*this, item.ran};
        item.call();
    }
    lock.lock();
    return true;
}

void CallQueue::runUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // done() runs unlocked so that it may use the queue itself. A call queued meanwhile is not
        // missed, since items_ is checked under the lock before waiting.
        lock.unlock();
        const bool finished = done();
        lock.lock();
        if (finished && items_.empty()) return;
        if (items_.empty()) {
            changed_.wait(lock);
            continue;
        }
        runOne(lock);
    }
}

void CallQueue::runPending() {
    std::unique_lock lock(mutex_);
    while (runOne(lock)) {
    }
}

void CallQueue::adopt() {
    std::lock_guard lock(mutex_);
    owner_ = std::this_thread::get_id();
}

}  // namespace sieveworks
