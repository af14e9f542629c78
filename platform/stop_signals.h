// SIGINT, SIGTERM and SIGHUP as a request to stop at a safe point, for a
// program whose work must not be cut off midway: a run's temporary output is
// removed by its guard, an original is never left half replaced.
//
// Make one StopSignals first thing in main, before any other thread starts:
// it blocks the three signals in every thread and takes them on a thread of
// its own. A signal that was ignored when the program started (nohup, a
// background job) stays ignored. The first signal goes to the StopHandler
// in place, on that thread; the handler asks the work under way to stop and
// returns whether there was any. When there was none, when no handler is in
// place, or when a second signal comes, the signal takes its default action
// at once. Once the work has stopped, endIfReceived() ends the process as the
// first signal would have, so that the caller sees how it ended.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace sieveworks {

class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first stop signal received, 0 while none has come.
    int received() const { return received_.load(); }
    // Ends the process by the first stop signal, if one has come.
    void endIfReceived() const;

  private:
    friend class StopHandler;
    void watch();

    sigset_t watched_{};
    sigset_t ignored_{};  // ignored when the program started
    sigset_t previousMask_{};
    std::mutex mutex_;
    std::function<bool(int)> handler_;  // under mutex_
    std::atomic<int> received_{0};
    std::atomic<bool> stopping_{false};
    std::thread watcher_;
};

// Hands the first stop signal to `stop` for as long as it lives. `stop` runs
// on the watching thread and returns whether work was under way that will
// now stop by itself.
class StopHandler {
  public:
    StopHandler(StopSignals& watched, std::function<bool(int)> stop);
    ~StopHandler();
    StopHandler(const StopHandler&) = delete;
    StopHandler& operator=(const StopHandler&) = delete;

  private:
    StopSignals& signals_;
};

}  // namespace sieveworks
