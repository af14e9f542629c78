/*
 * Plays the window's part in a run, on a thread of its own that works through queue_ until stop_
 * is set. Progress calls from a View and the window's own calls end up in record, which appends
 * them to events and passes those that have a run on to onEvent. The test thread starts runs
 * through invoke and sleeps on ended_ until reduceThreadcount has raised runsEnded_, the one count
 * that mutex_ guards. Events and answers have no lock, so a test reads them after that wait.
 */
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
    void showCurrentFile(const FilePath& path, int taskPercent) override {
        event("current: " + path + " " + std::to_string(taskPercent));
    }
    void finishProgressWindow() override {
        // Recorded while run_ is still set, so onEvent gets this last event with its run; anything
        // the view shows later is logged without reaching onEvent.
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
    // Holds the constructor back until the thread has adopted the queue, so no caller can invoke
    // or post before that.
    adopted.get_future().wait();
}

FakeWindow::~FakeWindow() {
    // The flag is set on the window thread, which is also where runUntil's condition reads it, so
    // it needs no lock.
    post([this] { stop_ = true; });
    thread_.join();
}

ProgressView& FakeWindow::createProgressView(ProcessingThread& run) {
    lastRun_ = &run;
    views_.push_back(std::make_unique<View>(*this, run));
    if (onRunCreated) onRunCreated(run);
    return *views_.back();
}

Answer FakeWindow::askUser(const std::string& question) {
    questions.push_back(question);
    record("question: " + question);
    if (onQuestion) onQuestion(question);
    // Checked after onQuestion has run, so that hook can still supply the answer to the question
    // it was given.
    if (answers.empty()) return Answer::No;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeWindow::reportProblem(const Problem& problem) {
    // Indexed by the numeric value of the severity, so the order here must follow the enum's.
    static constexpr const char* kLabels[] = {"unmatched: ", "warning: ", "error: "};
    const std::string label = kLabels[static_cast<int>(problem.severity)];
    if (problem.severity == Severity::Error) errors.push_back(problem.message);
    record(label + problem.message);
}

void FakeWindow::reduceThreadcount(ProcessingThread&) {
    // Logged before the count goes up, so a test woken by waitForRuns finds this event already in
    // the list.
    record("reduceThreadcount");
    std::lock_guard lock(mutex_);
    ++runsEnded_;
    ended_.notify_all();
}

void FakeWindow::record(const std::string& event, ProcessingThread* run) {
    events.push_back(event);
    if (onEvent && run) onEvent(event, *run);
}

void FakeWindow::startFiles(const std::vector<std::string>& specs, const ChainFactory& chains,
                            const RunOptions& options) {
    std::vector<FilePath> paths;
    for (const std::string& spec : specs) paths.emplace_back(spec);
    invoke([&] { ProcessingThread::start(*this, std::move(paths), chains, options); });
}

void FakeWindow::startFiles(const std::vector<std::string>& specs, std::unique_ptr<TFilter> chain,
                            const RunOptions& options) {
    startFiles(specs, startingWith(std::move(chain), nullptr), options);
}

void FakeWindow::waitForRuns(int count) {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return runsEnded_ >= count; });
}

void FakeWindow::runFiles(const std::vector<std::string>& specs, const ChainFactory& chains,
                          const RunOptions& options) {
    int before = 0;
    {
        // The count has to be read before the start: a quick run could otherwise end first and be
        // included in it. With 2 runs ended, this waits for the third.
        std::lock_guard lock(mutex_);
        before = runsEnded_;
    }
    startFiles(specs, chains, options);
    waitForRuns(before + 1);
}

void FakeWindow::runFiles(const std::vector<std::string>& specs, std::unique_ptr<TFilter> chain,
                          const RunOptions& options) {
    runFiles(specs, startingWith(std::move(chain), nullptr), options);
}

void FakeWindow::runClipboard(std::unique_ptr<TFilter> chain) {
    int before = 0;
    {
        std::lock_guard lock(mutex_);
        before = runsEnded_;
    }
    invoke([&] { ProcessingThread::startClipboard(*this, std::move(chain)); });
    waitForRuns(before + 1);
}

}  // namespace sieveworks::test
