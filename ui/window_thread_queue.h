// The window thread's queue of calls handed over by workers. The queue is the
// Qt-free CallQueue; a worker wakes the window thread by writing
// an eventfd that a QSocketNotifier watches, so no Qt synchronisation stands
// between a worker and the window thread (ThreadSanitizer cannot see Qt's).
// The calls run in whatever event loop the window thread is in, a modal
// box's included, and a call that opens a box holds back none of the calls
// queued behind it: they run in the box's loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <thread>

#include "run/call_queue.h"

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
    void wake();
    void rearm();
    void runQueued();

    const std::thread::id owner_ = std::this_thread::get_id();
    int eventFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    CallQueue queue_;  // owned by the window thread, which makes this object
};

}  // namespace sieveworks::ui
