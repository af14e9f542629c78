// What became of each file of a run, published in list order whatever order
// the files finish in, so that counts, problems and log lines come out as a
// run converting one file after the other gives them.
//
// Every file handed out must be completed exactly once, also when it was
// never started; a file not completed holds back the publication of every
// file after it. Only the results of files finished but not yet published
// are held, so a long list costs nothing here.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/problem.h"

namespace sieveworks {

struct FileOutcome {
    enum class Kind {
        NotStarted,  // the run was stopped before the file's turn
        Skipped,     // a check said no
        Failed,      // could not be opened or created: not counted
        Processed,   // converted, also when cut off or not put in place
        Fatal,       // a failure of another kind, which ends the run
    };
    Kind kind = Kind::NotStarted;
    // In the order they were met; for Failed and Fatal, the failure.
    std::vector<Problem> problems;
};

class FileOutcomes {
  public:
    // Called for each result in list order, one at a time, with the lock of
    // the results held.
    using Publish = std::function<void(const FileOutcome&)>;

    explicit FileOutcomes(Publish publish) : publish_(std::move(publish)) {}

    // From any thread, once for each of the files 0, 1, ...
    void complete(std::size_t file, FileOutcome result);
    // Waits until the files before `file` have been published.
    void waitPublished(std::size_t file);

  private:
    Publish publish_;
    std::mutex mutex_;
    std::condition_variable published_;
    std::map<std::size_t, FileOutcome> waiting_;
    std::size_t next_ = 0;
    int waiters_ = 0;  // in waitPublished, the only ones to be woken
};

}  // namespace sieveworks
