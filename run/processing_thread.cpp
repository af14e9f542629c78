#include "run/processing_thread.h"

#include <algorithm>

#include "filters/char_classes.h"
#include "run/file_jobs.h"
#include "run/folder_spread.h"
#include "run/work_queue.h"

namespace sieveworks {

namespace {

// Each finisher mostly waits for its fsync. The more wait together, the more
// the disk has in hand: a journal takes many fsyncs in one commit, and a
// disk without one still overlaps their writes and flushes. On a disk
// without a journal, 128 finishers made a tree of small files 2-11% faster
// than 32 side by side; each costs a thread.
constexpr std::size_t kFinishersPerWorker = 16;
constexpr std::size_t kMostFinishers = 128;
// How far ahead of the files under way the run looks for files of other
// folders (FolderSpread): enough folders for every file that can be under
// way, within a bound on the files held for it.
constexpr std::size_t kWindowFiles = 16384;

}  // namespace

// Joins every thread of a run's parallel part on every path out: the
// workers once no further job can come, then the finishers once no further
// file can come.
struct ProcessingThread::Pool {
    explicit Pool(std::size_t workers) : jobs(workers), finishing(workers) {}
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
        jobs.close();
        for (std::thread& thread : workers) thread.join();
        finishing.close();
        for (std::thread& thread : finishers) thread.join();
    }

    WorkQueue<Job> jobs;
    WorkQueue<Finishing> finishing;
    std::vector<std::thread> workers;
    std::vector<std::thread> finishers;
};

ProcessingThread* ProcessingThread::start(RunWindow& window, std::vector<FilePath> fileSpecs,
                                          const ChainFactory& chains, const RunOptions& options) {
    RunOptions fixed = options;
    fixed.jobs = clampJobs(options.jobs);
    std::vector<std::unique_ptr<TFilter>> built;
    for (int job = 0; job < fixed.jobs; ++job) {
        built.push_back(chains());
        if (!built.back()) throw std::invalid_argument("a run needs a chain for every job");
    }
    return new ProcessingThread(window, std::move(fileSpecs), std::move(built), fixed, true);
}

ProcessingThread* ProcessingThread::startClipboard(RunWindow& window,
                                                   std::unique_ptr<TFilter> chain) {
    std::vector<std::unique_ptr<TFilter>> chains;
    chains.push_back(std::move(chain));
    return new ProcessingThread(window, {}, std::move(chains), RunOptions{}, false);
}

ProcessingThread::ProcessingThread(RunWindow& window, std::vector<FilePath> specs,
                                   std::vector<std::unique_ptr<TFilter>> chains,
                                   const RunOptions& options, bool overFiles)
    : window_(window),
      display_(window),
      chains_(std::move(chains)),
      options_(options),
      processFiles(overFiles) {
    buildCharClasses();
    if (processFiles) {
        statusForm = &window_.createProgressView(*this);
        display_.setView(*statusForm);
        fileSpecs = std::move(specs);
    }
    worker_ = std::thread([this] { run(); });
}

ProcessingThread::~ProcessingThread() {
    if (worker_.joinable()) worker_.join();
}

void ProcessingThread::run() {
    try {
        execute();
    } catch (const std::exception& error) {
        // Anything but a stream failure ends the run, but never silently and
        // never without its end on the window thread.
        display_.report({Severity::Error, error.what()});
    } catch (...) {
        display_.report({Severity::Error, "Unexpected failure while processing files"});
    }
    // The end comes after everything shown, each problem included.
    display_.finish();
    window_.post([this] {
        runFinished();
        delete this;  // joins the thread, which has nothing left to do
    });
}

void ProcessingThread::execute() {
    if (!processFiles) {
        TFilter& chain = *chains_.front();
        TFilter& tail = findChainTail(chain);
        chain.startFile();
        convertClipboard(chain, tail);
        return;
    }
    display_.showStatus("Building file list");
    for (const FilePath& spec : fileSpecs) collectFiles(spec);
    fileSpecs.clear();
    held_.clear();

    display_.showStatus("Processing files...");
    {
        FileOutcomes results([this](const FileOutcome& result) { publish(result); });
        const std::size_t workers = std::min(chains_.size(), files.size());
        if (workers <= 1) {
            convertOneByOne(results);
        } else {
            convertAtOnce(results, workers);
        }
    }
    // Reported already; like any failure of its kind it ends the run
    // without a last status.
    if (failed_) return;
    if (isCancelled()) {
        display_.showStatus("Interrupted.");
    } else {
        display_.showCurrentFile(RunDisplay::kNoFile, files.empty() ? FilePath() : files.back(),
                                 100);
        display_.showStatus("Complete.");
    }
}

void ProcessingThread::convertOneByOne(FileOutcomes& results) {
    Worker worker(*chains_.front());
    for (std::size_t i = 0; i < files.size() && !stopping(); ++i) {
        worker.chain.startFile();
        display_.showCurrentFile(i, files[i], taskPercent(i));
        const Verdict verdict = checkFile(files[i], [] {});
        if (verdict == Verdict::Skip) {
            results.complete(i, {FileOutcome::Kind::Skipped, {}});
            continue;
        }
        const Job job{i, verdict == Verdict::ConvertUnlessBinary};
        Conversion conversion = guarded<Conversion>([&] { return convertFile(worker, job); });
        if (conversion.finishing) {
            results.complete(i, guarded<FileOutcome>(
                                    [&] { return finishFile(std::move(*conversion.finishing)); }));
        } else {
            results.complete(i, std::move(*conversion.result));
        }
    }
}

void ProcessingThread::convertAtOnce(FileOutcomes& results, std::size_t workers) {
    // A file under way holds its input and its output open: on a worker, in
    // the queue to the finishers (as long as there are workers) or on a
    // finisher. The run keeps to half of what the process may open.
    const std::size_t forFinishers = openFilesAllowed() / 4;
    const std::size_t finishers =
        std::min({files.size(), kFinishersPerWorker * workers, kMostFinishers,
                  forFinishers > 2 * workers ? forFinishers - 2 * workers : 1});
    FolderSpread<Job> window(2 * (3 * workers + finishers), kWindowFiles);
    std::size_t admitted = 0;  // files checked, in list order
    std::size_t started = 0;   // of those, handed out or skipped
    {
        Pool pool(workers);
        for (std::size_t w = 0; w < workers; ++w) {
            pool.workers.emplace_back([this, &pool, &results, &window, w] {
                Worker worker(*chains_[w]);
                while (std::optional<Job> job = pool.jobs.pop()) {
                    if (stopping()) {
                        window.finished(folderOf(files[job->index].bytes()));
                        results.complete(job->index, {});
                        continue;
                    }
                    worker.chain.startFile();
                    Conversion conversion =
                        guarded<Conversion>([&] { return convertFile(worker, *job); });
                    if (conversion.finishing) {
                        (void)pool.finishing.push(std::move(*conversion.finishing));
                    } else {
                        window.finished(folderOf(files[job->index].bytes()));
                        results.complete(job->index, std::move(*conversion.result));
                    }
                }
            });
        }
        for (std::size_t f = 0; f < finishers; ++f) {
            pool.finishers.emplace_back([this, &pool, &results, &window] {
                while (std::optional<Finishing> finishing = pool.finishing.pop()) {
                    const std::size_t index = finishing->index;
                    const std::string folder(folderOf(finishing->path.bytes()));
                    FileOutcome outcome =
                        guarded<FileOutcome>([&] { return finishFile(std::move(*finishing)); });
                    window.finished(folder);
                    results.complete(index, std::move(outcome));
                }
            });
        }
        const auto handOut = [&] {
            (void)pool.jobs.waitForRoom();  // the only producer: the room stays
            Job job = window.take();
            display_.showCurrentFile(job.index, files[job.index], taskPercent(started++));
            (void)pool.jobs.push(std::move(job));
        };
        const auto beforeQuestion = [&] {
            while (!window.empty()) handOut();
            results.waitPublished(admitted);
            display_.showCurrentFile(admitted, files[admitted], taskPercent(started));
        };
        // Files in the window were never started; they are published as such,
        // so that the files after them are published too.
        const auto dropWindow = [&] {
            while (!window.empty()) {
                const Job job = window.take();
                window.finished(folderOf(files[job.index].bytes()));
                results.complete(job.index, {});
            }
        };
        try {
            while (!stopping()) {
                while (!window.full() && admitted < files.size() && !stopping()) {
                    const FilePath& path = files[admitted];
                    const Verdict verdict = checkFile(path, beforeQuestion);
                    if (verdict == Verdict::Skip) {
                        results.complete(admitted, {FileOutcome::Kind::Skipped, {}});
                        ++started;
                    } else {
                        window.add(folderOf(path.bytes()),
                                   {admitted, verdict == Verdict::ConvertUnlessBinary});
                    }
                    ++admitted;
                }
                if (window.empty()) break;
                handOut();
            }
            dropWindow();
        } catch (...) {
            failed_ = true;  // the workers start nothing more
            dropWindow();
            throw;
        }
    }  // every file handed out is done
    results.waitPublished(admitted);
}

template <class Result, class Step>
Result ProcessingThread::guarded(Step&& step) {
    try {
        return step();
    } catch (const StreamError& error) {
        return Result(FileOutcome{FileOutcome::Kind::Failed, {{Severity::Error, error.what()}}});
    } catch (const std::exception& error) {
        failed_ = true;
        return Result(FileOutcome{FileOutcome::Kind::Fatal, {{Severity::Error, error.what()}}});
    } catch (...) {
        failed_ = true;
        return Result(
            FileOutcome{FileOutcome::Kind::Fatal,
                        {{Severity::Error, "Unexpected failure while processing files"}}});
    }
}

void ProcessingThread::publish(const FileOutcome& result) {
    switch (result.kind) {
        case FileOutcome::Kind::Skipped:
            display_.showSkipped(++filesSkipped);
            break;
        case FileOutcome::Kind::Processed:
            display_.showProcessed(++filesProcessed);
            break;
        case FileOutcome::Kind::Fatal:
            // One job would have stopped at the first; files that were under
            // way beside it and failed the same way say nothing new.
            if (fatalReported_) return;
            fatalReported_ = true;
            break;
        case FileOutcome::Kind::NotStarted:
        case FileOutcome::Kind::Failed:
            break;
    }
    for (const Problem& problem : result.problems) display_.report(problem);
}

int ProcessingThread::taskPercent(std::size_t file) const {
    return static_cast<int>(file * 100 / files.size());
}

void ProcessingThread::collectFiles(const FilePath& given) {
    held_.collect(given, options_.recursion, files,
                  {[this](const std::string& text) { display_.showStatus(text); },
                   [this](const Problem& problem) { display_.report(problem); },
                   [this] { return isCancelled(); }});
}

void ProcessingThread::runFinished() {
    files.clear();
    chains_.clear();
    if (statusForm) statusForm->finishProgressWindow();
    window_.reduceThreadcount(*this);
}

TFilter& ProcessingThread::findChainTail(TFilter& head) { return lastStage(head); }

}  // namespace sieveworks
