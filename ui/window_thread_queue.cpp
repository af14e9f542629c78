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
    queue_.setWakeUp([this] { wake(); });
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

void WindowThreadQueue::invoke(const std::function<void()>& call) { queue_.invoke(call); }

void WindowThreadQueue::post(std::function<void()> call) { queue_.post(std::move(call)); }

void WindowThreadQueue::runQueued() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(eventFd_, &count, sizeof count);
    queue_.runPending();
}

}  // namespace sieveworks::ui
