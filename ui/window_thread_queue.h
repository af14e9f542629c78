// The window thread's queue of calls handed over by workers. The queue is a
// plain std::mutex-guarded deque; a worker wakes the window thread by writing
// an eventfd that a QSocketNotifier watches, so no Qt synchronisation stands
// between a worker and the window thread (ThreadSanitizer cannot see Qt's).
// The calls run in whatever event loop the window thread is in, a modal
// box's included.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sieveworks::ui {

class WindowThreadQueue final : public QObject {
    Q_OBJECT
  public:
    // On the window thread, which becomes the queue's owner.
    WindowThreadQueue();
    ~WindowThreadQueue() override;

    // From any thread: runs `call` on the window thread and waits until it has
    // run. On the window thread itself it runs at once.
    void invoke(const std::function<void()>& call);
    // From any thread: runs `call` on the window thread later.
    void post(std::function<void()> call);

  private:
    struct Item {
        std::function<void()> call;
        bool* ran = nullptr;  // set when an invoke waits for it
    };
    void wake();
    void runQueued();

    int eventFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::mutex mutex_;
    std::condition_variable ran_;
    std::deque<Item> items_;
    const std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace sieveworks::ui
