// A window thread for programs without a window system (the console program,
// and tests): calls handed over from workers wait in a queue until the
// thread that owns the queue runs them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sieveworks {

class CallQueue {
  public:
    // From any thread: runs `call` on the owning thread and waits for it.
    // Called on the owning thread itself, it runs the call at once.
    void invoke(const std::function<void()>& call);
    // From any thread: queues `call` without waiting.
    void post(std::function<void()> call);

    // On the owning thread: runs queued calls until `done` holds.
    void runUntil(const std::function<bool()>& done);
    // For an owner that waits in an event loop of its own: `wake` is called,
    // under the queue's lock, whenever a call is queued, and the owner then
    // runs what is queued with runPending. Set it before any worker starts.
    void setWakeUp(std::function<void()> wake) { wake_ = std::move(wake); }
    // On the owning thread: runs the calls queued now, and those they queue,
    // one at a time (a call may open a box whose event loop comes back here).
    void runPending();
    // Makes the calling thread the owner; the thread that constructs the
    // queue is, at first. Call it before any worker can call invoke.
    void adopt();

  private:
    // Runs the first queued call without the lock; false when none is queued.
    // A waiting invoke is released on every way out of the call.
    bool runOne(std::unique_lock<std::mutex>& lock);
    void queued();

    struct Item {
        std::function<void()> call;
        bool* ran = nullptr;  // set when an invoke waits for it
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    std::thread::id owner_ = std::this_thread::get_id();
    std::function<void()> wake_;
};

}  // namespace sieveworks
