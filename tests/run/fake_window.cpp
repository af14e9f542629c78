#include "tests/run/fake_window.h"

#include <future>

namespace sieveworks::test {

class FakeWindow::View final : public ProgressView {
  public:
    View(FakeWindow& window, ProcessingThread& run) : window_(window), run_(&run) {}
    void showStatus(const std::string& text) override { event("status: " + text); }
    void showFileProgress(int percent) override { event("file: " + std::to_string(percent)); }
    void showProcessed(int count) override {
        window_.processed = count;
        event("processed: " + std::to_string(count));
    }
    void showSkipped(int count) override {
        window_.skipped = count;
        event("skipped: " + std::to_string(count));
    }
    void showCurrentFile(const std::string& path, int taskPercent) override {
        event("current: " + path + " " + std::to_string(taskPercent));
    }
    void finishProgressWindow() override {
        event("finished");
        run_ = nullptr;  // the run is about to go; the OK button only closes
    }

  private:
    void event(const std::string& text) { window_.record(text, run_); }
    FakeWindow& window_;
    ProcessingThread* run_;
};

FakeWindow::FakeWindow() {
    std::promise<void> adopted;
    thread_ = std::thread([this, &adopted] {
        queue_.adopt();
        adopted.set_value();
        queue_.runUntil([this] { return stop_; });
    });
    adopted.get_future().wait();
}

FakeWindow::~FakeWindow() {
    post([this] { stop_ = true; });
    thread_.join();
}

ProgressView& FakeWindow::createProgressView(ProcessingThread& run) {
    views_.push_back(std::make_unique<View>(*this, run));
    return *views_.back();
}

Answer FakeWindow::askUser(const std::string& question) {
    questions.push_back(question);
    record("question: " + question);
    if (onQuestion) onQuestion(question);
    if (answers.empty()) return Answer::No;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeWindow::reportProblem(const Problem& problem) {
    static constexpr const char* kLabels[] = {"unmatched: ", "warning: ", "error: "};
    const std::string label = kLabels[static_cast<int>(problem.severity)];
    if (problem.severity == Severity::Error) errors.push_back(problem.message);
    record(label + problem.message);
}

void FakeWindow::reduceThreadcount() {
    record("reduceThreadcount");
    std::lock_guard lock(mutex_);
    ++runsEnded_;
    ended_.notify_all();
}

void FakeWindow::record(const std::string& event, ProcessingThread* run) {
    events.push_back(event);
    if (onEvent && run) onEvent(event, *run);
}

void FakeWindow::startFiles(const std::vector<std::string>& specs, std::unique_ptr<TFilter> chain,
                            const RunOptions& o) {
    invoke([&] {
        ProcessingThread::start(*this, specs, o.recursion, std::move(chain), o.testMode,
                                o.skipBinary, o.retainDate, o.promptEachFile, true);
    });
}

void FakeWindow::waitForRuns(int count) {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return runsEnded_ >= count; });
}

void FakeWindow::runFiles(const std::vector<std::string>& specs, std::unique_ptr<TFilter> chain,
                          const RunOptions& options) {
    int before = 0;
    {
        std::lock_guard lock(mutex_);
        before = runsEnded_;
    }
    startFiles(specs, std::move(chain), options);
    waitForRuns(before + 1);
}

void FakeWindow::runClipboard(std::unique_ptr<TFilter> chain) {
    int before = 0;
    {
        std::lock_guard lock(mutex_);
        before = runsEnded_;
    }
    invoke([&] {
        ProcessingThread::start(*this, {}, false, std::move(chain), false, 0, false, false, false);
    });
    waitForRuns(before + 1);
}

}  // namespace sieveworks::test
