#include "ui/window_thread_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace sieveworks::ui {

WindowThreadQueue::WindowThreadQueue() : eventFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (eventFd_ < 0) throw std::runtime_error("Cannot create the window thread's wake-up");
    notifier_ = std::make_unique<QSocketNotifier>(eventFd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &WindowThreadQueue::runQueued);
}

WindowThreadQueue::~WindowThreadQueue() {
    notifier_.reset();
    ::close(eventFd_);
}

void WindowThreadQueue::wake() {
    const std::uint64_t one = 1;
    // A full counter (never reached) only means a wake-up is pending already.
    [[maybe_unused]] const ssize_t written = ::write(eventFd_, &one, sizeof one);
}

void WindowThreadQueue::invoke(const std::function<void()>& call) {
    if (std::this_thread::get_id() == owner_) {
        call();
        return;
    }
    bool ran = false;
    std::unique_lock lock(mutex_);
    items_.push_back({call, &ran});
    wake();
    ran_.wait(lock, [&] { return ran; });
}

void WindowThreadQueue::post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    items_.push_back({std::move(call), nullptr});
    wake();
}

void WindowThreadQueue::runQueued() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(eventFd_, &count, sizeof count);
    // One call at a time, taken under the lock and run without it: a call
    // may open a box whose event loop comes back here for the next one.
    for (;;) {
        Item item;
        {
            std::lock_guard lock(mutex_);
            if (items_.empty()) return;
            item = std::move(items_.front());
            items_.pop_front();
        }
        // The waiting worker is released on every way out of the call.
        struct Release {
            WindowThreadQueue& queue;
            bool* ran;
            ~Release() {
                if (!ran) return;
                std::lock_guard lock(queue.mutex_);
                *ran = true;
                queue.ran_.notify_all();
            }
        } release{*this, item.ran};
        item.call();
    }
}

}  // namespace sieveworks::ui
