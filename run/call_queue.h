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
    // Makes the calling thread the owner; the thread that constructs the
    // queue is, at first. Call it before any worker can call invoke.
    void adopt();

  private:
    struct Item {
        std::function<void()> call;
        bool* ran = nullptr;  // set when an invoke waits for it
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace sieveworks
