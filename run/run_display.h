// What a run shows while it goes on, carried over to the window thread
// without making the run wait.
//
// The run's threads set the values of its progress window (the status text,
// the current file with the task's percentage, the file's percentage, the two
// counts) and hand over problems, from any thread and without waiting. A
// value set to what it is already is not shown again; a value set again
// before it was shown replaces the older one, so the window thread sees the
// latest of each, taken over at most about 30 times a second (kInterval) and
// at the latest about kInterval after it was set: once the run has a view, a
// thread of the display's own looks after values that no later change
// brings along. Problems are shown one at a time, in the order they were
// reported, each as soon as the window thread is free, after the values set
// before it and before those set after it; a problem that opens a box holds
// the next one back until it is closed.
//
// Only a question waits: it comes once every problem reported before it has
// been shown, with the latest values shown too, and returns the answer. And
// finish() waits until everything handed over has been shown, so that what
// the run posts after it (its end) comes after all of it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include "platform/file_path.h"
#include "platform/problem.h"
#include "run/run_window.h"

namespace sieveworks {

class RunDisplay {
  public:
    static constexpr std::chrono::milliseconds kInterval{33};
    // The index of no file, for the current file of a run that is not on one.
    static constexpr std::size_t kNoFile = std::numeric_limits<std::size_t>::max();

    // Shows nothing but problems until it has a view.
    explicit RunDisplay(RunWindow& window) : window_(window) {}
    RunDisplay(const RunDisplay&) = delete;
    RunDisplay& operator=(const RunDisplay&) = delete;

    void showStatus(const std::string& text);
    // File number `file` of the list is the one the run is on now.
    void showCurrentFile(std::size_t file, const FilePath& path, int taskPercent);
    // How far file number `file` is; shown only while it is the current file.
    void showFileProgress(std::size_t file, int percent);
    void showProcessed(int count);
    void showSkipped(int count);
    void report(Problem problem);

    // The run's progress window; a clipboard run has none. Set before the
    // run's threads start.
    void setView(ProgressView& view);
    ~RunDisplay();

    // Asks the user on the window thread and waits for the answer.
    Answer ask(const std::string& question);
    // Waits until everything handed over so far has been shown. Nothing may
    // be handed over once it has been called.
    void finish();

  private:
    enum Field : unsigned {
        kCurrent = 1,
        kFileProgress = 2,
        kProcessed = 4,
        kSkipped = 8,
        kStatus = 16,
    };
    struct Values {
        FilePath current;
        int taskPercent = 0;
        int filePercent = 0;
        int processed = 0;
        int skipped = 0;
        std::string status;
    };
    using Clock = std::chrono::steady_clock;

    // A problem, and the values set between the one before it and it.
    struct Report {
        Values values;
        unsigned dirty = 0;
        Problem problem;
    };

    // Called with the lock held, after a change of `fields`; true when the
    // caller must post a pump.
    bool changed(unsigned fields, bool urgent);
    void post();
    // On the window thread: shows each problem after the values set before
    // it, one at a time until none is left, then the values set since.
    void pump();
    // On the window thread: the values set since they were last shown.
    void showChanged();
    // Posts a pump for values left waiting since the last one, until stopped.
    void watch();
    void stopWatching();
    void show(const Values& values, unsigned dirty);

    RunWindow& window_;
    ProgressView* view_ = nullptr;
    std::mutex mutex_;
    std::condition_variable idle_;
    Values latest_;
    unsigned dirty_ = 0;
    std::size_t currentFile_ = kNoFile;
    std::deque<Report> reports_;
    bool posted_ = false;  // a pump is queued or running
    Clock::time_point lastShown_{};
    bool stopWatching_ = false;
    std::condition_variable watching_;
    std::thread watcher_;
};

}  // namespace sieveworks
