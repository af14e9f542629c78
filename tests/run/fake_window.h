// A window side for run tests: its own window thread runs every call the
// worker carries over, and records what each showed, in order. A run shows
// the latest of each value, not every one it went through, so tests that
// must act at a point of a conversion do it from the worker's side
// (worker_hook.h) or from a question, which the worker waits for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "run/call_queue.h"
#include "run/processing_thread.h"
#include "run/run_window.h"

namespace sieveworks::test {

class FakeWindow final : public RunWindow {
  public:
    FakeWindow();
    ~FakeWindow() override;

    void invoke(const std::function<void()>& call) override { queue_.invoke(call); }
    void post(std::function<void()> call) override { queue_.post(std::move(call)); }
    ProgressView& createProgressView(ProcessingThread& run) override;
    Answer askUser(const std::string& question) override;
    void statusBarText(const std::string& text) override { record("statusbar: " + text); }
    void beginClipboardRun() override { record("clipboard button off"); }
    void endClipboardRun() override { record("clipboard button on"); }
    void reportProblem(const Problem& problem) override;
    void reduceThreadcount(ProcessingThread& run) override;
    Clipboard& clipboard() override { return clipboard_; }

    // Starts a run on the window thread and waits for its end. One chain
    // serves a run of one job; a run of more takes a factory.
    void runFiles(const std::vector<std::string>& specs, std::unique_ptr<TFilter> chain,
                  const RunOptions& options = {});
    void runFiles(const std::vector<std::string>& specs, const ChainFactory& chains,
                  const RunOptions& options);
    void runClipboard(std::unique_ptr<TFilter> chain);
    // Starts a run on the window thread without waiting; waitForRuns waits
    // until `count` runs in all have ended.
    void startFiles(const std::vector<std::string>& specs, std::unique_ptr<TFilter> chain,
                    const RunOptions& options = {});
    void startFiles(const std::vector<std::string>& specs, const ChainFactory& chains,
                    const RunOptions& options);
    void waitForRuns(int count);
    // The run created last; set on the window thread before its threads
    // start, so they may read it too.
    ProcessingThread* lastRun() const { return lastRun_.load(); }

    // Read on the test thread once the runs have ended.
    std::vector<std::string> events;  // "status: ...", "processed: 1", ...
    std::vector<std::string> questions;
    std::vector<std::string> errors;
    std::deque<Answer> answers;  // taken in turn; No once used up
    int processed = 0;
    int skipped = 0;
    // Runs on the window thread at every event, with the run it belongs to.
    std::function<void(const std::string& event, ProcessingThread& run)> onEvent;
    // Runs on the window thread while a question is open.
    std::function<void(const std::string& question)> onQuestion;
    // Runs on the window thread when a run over files is created, before its
    // threads start.
    std::function<void(ProcessingThread& run)> onRunCreated;

  private:
    class View;
    void record(const std::string& event, ProcessingThread* run = nullptr);

    CallQueue queue_;
    MemoryClipboard clipboard_;
    std::atomic<ProcessingThread*> lastRun_{nullptr};
    std::vector<std::unique_ptr<View>> views_;
    std::mutex mutex_;
    std::condition_variable ended_;
    int runsEnded_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace sieveworks::test
