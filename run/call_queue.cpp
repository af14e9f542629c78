#include "run/call_queue.h"

namespace sieveworks {

void CallQueue::invoke(const std::function<void()>& call) {
    if (std::this_thread::get_id() == owner_) {
        call();
        return;
    }
    bool ran = false;
    std::unique_lock lock(mutex_);
    items_.push_back({call, &ran});
    changed_.notify_all();
    changed_.wait(lock, [&] { return ran; });
}

void CallQueue::post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    items_.push_back({std::move(call), nullptr});
    changed_.notify_all();
}

void CallQueue::runUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    for (;;) {
        lock.unlock();
        const bool finished = done();
        lock.lock();
        if (finished && items_.empty()) return;
        if (items_.empty()) {
            changed_.wait(lock);
            continue;
        }
        Item item = std::move(items_.front());
        items_.pop_front();
        lock.unlock();
        item.call();
        lock.lock();
        if (item.ran) {
            *item.ran = true;
            changed_.notify_all();
        }
    }
}

void CallQueue::adopt() {
    std::lock_guard lock(mutex_);
    owner_ = std::this_thread::get_id();
}

}  // namespace sieveworks
