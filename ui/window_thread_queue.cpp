#include "ui/window_thread_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <thread>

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

void WindowThreadQueue::invoke(const std::function<void()>& call) {
    if (std::this_thread::get_id() == owner_) {
        call();
        return;
    }
    queue_.invoke([this, &call] {
        rearm();
        call();
    });
}

void WindowThreadQueue::post(std::function<void()> call) {
    queue_.post([this, call = std::move(call)] {
        rearm();
        call();
    });
}

void WindowThreadQueue::rearm() {
    // The wake-up that brought this call here has been read, and the call
    // may open a box: without a fresh one, the calls queued behind it would
    // wait for the box to close, or for some later call to wake the thread.
    // After the last call of a batch this costs one wake-up that finds
    // nothing to run.
    wake();
}

void WindowThreadQueue::runQueued() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(eventFd_, &count, sizeof count);
    queue_.runPending();
}

}  // namespace sieveworks::ui
