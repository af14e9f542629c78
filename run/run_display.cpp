/*
 * Setters store the latest values and mark what changed in dirty_, reports queue up with a
 * snapshot, and pump() empties both on the window thread. mutex_ guards this shared state, and
 * posted_ lets one pump at a time be queued or running. Setters, report(), the watcher and
 * finish() each claim posted_ under the lock and post after releasing it; pump() gives it back and
 * wakes whoever waits on idle_.
 */
#include "run/run_display.h"

#include <optional>
#include <utility>

namespace sieveworks {

// Call it at most once: assigning over a thread that is still joinable ends the program.
void RunDisplay::setView(ProgressView& view) {
    view_ = &view;
    watcher_ = std::thread([this] { watch(); });
}

RunDisplay::~RunDisplay() { stopWatching(); }

void RunDisplay::watch() {
    std::unique_lock lock(mutex_);
    while (!stopWatching_) {
        watching_.wait_for(lock, kInterval);
        if (stopWatching_ || posted_ || dirty_ == 0 || Clock::now() - lastShown_ < kInterval)
            continue;
        posted_ = true;
        lock.unlock();
        post();
        lock.lock();
    }
}

// The flag is set under the lock, so the watcher cannot miss it between its test and its wait. The
// lock is released before the join because the watcher needs it to leave. A second call, as from
// the destructor after finish(), finds nothing to join.
void RunDisplay::stopWatching() {
    {
        std::lock_guard lock(mutex_);
        stopWatching_ = true;
    }
    watching_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

bool RunDisplay::changed(unsigned fields, bool urgent) {
    dirty_ |= fields;
    if (posted_) return false;  // the pump under way takes the change along
    // With the last pump at 0 ms, a value set at 10 ms stays in dirty_ and is left to the watcher
    // or a later change.
    if (!urgent && Clock::now() - lastShown_ < kInterval) return false;
    posted_ = true;
    return true;
}

void RunDisplay::post() {
    window_.post([this] { pump(); });
}

void RunDisplay::showStatus(const std::string& text) {
    std::unique_lock lock(mutex_);
    if (latest_.status == text) return;
    latest_.status = text;
    if (!changed(kStatus, false)) return;
    lock.unlock();
    post();
}

void RunDisplay::showCurrentFile(std::size_t file, const FilePath& path, int taskPercent) {
    std::unique_lock lock(mutex_);
    currentFile_ = file;
    if (latest_.current == path && latest_.taskPercent == taskPercent) return;
    latest_.current = path;
    latest_.taskPercent = taskPercent;
    if (!changed(kCurrent, false)) return;
    lock.unlock();
    post();
}

void RunDisplay::showFileProgress(std::size_t file, int percent) {
    std::unique_lock lock(mutex_);
    if (file != currentFile_ || latest_.filePercent == percent) return;
    latest_.filePercent = percent;
    if (!changed(kFileProgress, false)) return;
    lock.unlock();
    post();
}

void RunDisplay::showProcessed(int count) {
    std::unique_lock lock(mutex_);
    if (latest_.processed == count) return;
    latest_.processed = count;
    if (!changed(kProcessed, false)) return;
    lock.unlock();
    post();
}

void RunDisplay::showSkipped(int count) {
    std::unique_lock lock(mutex_);
    if (latest_.skipped == count) return;
    latest_.skipped = count;
    if (!changed(kSkipped, false)) return;
    lock.unlock();
    post();
}

void RunDisplay::report(Problem problem) {
    std::unique_lock lock(mutex_);
    // The report takes the dirty bits along: with 3 processed before it and 4 after, 3 is shown
    // ahead of the problem and 4 later.
    reports_.push_back({latest_, std::exchange(dirty_, 0), std::move(problem)});
    if (!changed(0, true)) return;
    lock.unlock();
    post();
}

// Must not run on the window thread, which has to be free to finish the pump awaited here.
Answer RunDisplay::ask(const std::string& question) {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !posted_; });
    }
    Answer answer = Answer::No;
    window_.invoke([&] {
        showChanged();
        answer = window_.askUser(question);
    });
    return answer;
}

void RunDisplay::finish() {
    // Stopped first, so that the watcher cannot post another pump after the last wait.
    stopWatching();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [&] { return !posted_; });
            // Values set while a pump was showing others can still be dirty once it ends, hence
            // another round.
            if (dirty_ == 0 && reports_.empty()) return;
            posted_ = true;
        }
        post();
    }
}

void RunDisplay::pump() {
    for (;;) {
        std::optional<Report> report;
        {
            std::lock_guard lock(mutex_);
            if (!reports_.empty()) {
                report.emplace(std::move(reports_.front()));
                reports_.pop_front();
            }
        }
        if (report) {
            show(report->values, report->dirty);
            // May open a box, whose event loop runs other calls meanwhile;
            // this run's later problems wait here, since no second pump is
            // posted while this one runs.
            window_.reportProblem(report->problem);
            continue;
        }
        showChanged();
        std::lock_guard lock(mutex_);
        // Tested under the same lock that clears posted_, so a new report is either seen here or
        // posts its own pump.
        if (!reports_.empty()) continue;  // reported while the values were shown
        posted_ = false;
        lastShown_ = Clock::now();
        idle_.notify_all();
        return;
    }
}

void RunDisplay::showChanged() {
    Values values;
    unsigned dirty = 0;
    {
        std::lock_guard lock(mutex_);
        dirty = std::exchange(dirty_, 0);
        if (dirty == 0) return;
        values = latest_;
    }
    show(values, dirty);
}

void RunDisplay::show(const Values& values, unsigned dirty) {
    // Without a view the values are dropped, their dirty bits already cleared, so finish() still
    // comes to an end.
    if (!view_ || dirty == 0) return;
    if (dirty & kCurrent) view_->showCurrentFile(values.current, values.taskPercent);
    if (dirty & kFileProgress) view_->showFileProgress(values.filePercent);
    if (dirty & kProcessed) view_->showProcessed(values.processed);
    if (dirty & kSkipped) view_->showSkipped(values.skipped);
    if (dirty & kStatus) view_->showStatus(values.status);
}

}  // namespace sieveworks
