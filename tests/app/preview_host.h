// A window side for the preview's tests whose window thread is the test's
// own: results the worker posts wait in a queue until the test runs them,
// so the model is only ever touched from one thread.
#pragma once

#include <stdexcept>

#include "app/preview_model.h"
#include "run/call_queue.h"
#include "run/run_window.h"

namespace sieveworks::test {

class PreviewHost final : public RunWindow {
  public:
    void invoke(const std::function<void()>& call) override { queue_.invoke(call); }
    void post(std::function<void()> call) override { queue_.post(std::move(call)); }
    ProgressView& createProgressView(ProcessingThread&) override {
        throw std::logic_error("the preview starts no run");
    }
    Answer askUser(const std::string&) override { return Answer::Cancel; }
    void statusBarText(const std::string&) override {}
    void beginClipboardRun() override {}
    void endClipboardRun() override {}
    void reportProblem(const Problem&) override {}
    void reduceThreadcount(ProcessingThread&) override {}
    Clipboard& clipboard() override { return clipboard_; }

    // Runs the posted calls until the preview shows its latest request.
    void waitFor(const PreviewModel& preview) {
        queue_.runUntil([&] { return preview.answered() == preview.requested(); });
    }

  private:
    CallQueue queue_;
    MemoryClipboard clipboard_;
};

}  // namespace sieveworks::test
