// A processing run: one conversion over a set of files, or over the clipboard
// text, on a worker thread of its own.
//
// Created on the window thread, the run rebuilds the character classes,
// opens its progress window (runs over files), builds its chains and starts
// its thread at once. That thread expands the paths and wildcards
// (subdirectories first, depth first, a file held once) and converts the
// files. What it shows goes to the window thread through RunDisplay, which
// never makes it wait; only a question (and, for a clipboard run, the
// clipboard) waits for the window thread. Whatever happens, runFinished runs
// on the window thread at the end, after everything the run showed: it
// destroys the chains, turns the progress window's Cancel button into OK and
// lowers the main window's run count; then the run releases itself.
//
// Several files at once. With more than one job the run converts up to that
// many files at the same time, each worker through a chain of its own built
// from the same entries, and finishers do each output's fsync, rename and
// close, so that the disk's waits overlap. The run's own thread still goes
// through the list in order: it decides for each file whether it is
// converted and asks any question about it only once every earlier file is
// done, so questions come one at a time, in list order, before their file
// starts. Every file's result is published in list order (FileOutcomes), so
// that counts, skipped files, problems and log lines come out exactly as one
// job gives them. Cancel stops every worker after its chunk under way; a file
// cut off keeps its output beside the original, files not started are not
// converted. A failure other than a stream failure stops the handing out of
// files; the files under way finish, and only the first such failure is
// reported. One job converts on the run's own thread, one file after the
// other. Standard input and the clipboard are never converted in parallel.
//
// A file's output is written to a new temporary beside it (OutputFile) and
// renamed only when complete: over the original, in one step, unless the
// original changed meanwhile; or, in test mode and for a cancelled file, to
// the output name. An output that could not be written in full is removed
// and reported, and the original is kept; every failure says the system's
// reason. Files are read and written in blocks of kBlockSize; the chain still
// gets chunks of kChunkSize. Programs that run these must ignore SIGXFSZ, so
// that a file-size limit makes a short write like any other instead of
// ending the program with a temporary left behind.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "filters/filter.h"
#include "platform/file_path.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "run/file_collection.h"
#include "run/file_outcomes.h"
#include "run/run_display.h"
#include "run/run_options.h"
#include "run/run_window.h"

namespace sieveworks {

// The input cannot be opened or the output cannot be created: the run
// reports it and goes on with the next file.
class StreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ProcessingThread {
  public:
    static constexpr std::size_t kChunkSize = 16384;
    static constexpr std::size_t kBlockSize = 16 * kChunkSize;
    static constexpr const char* kOutputSuffix = ".sWk";

    // Starts a run over files; called on the window thread, which has
    // already raised its run count. `chains` is called here, once per job.
    // The run releases itself after runFinished; the returned pointer is
    // valid until then.
    static ProcessingThread* start(RunWindow& window, std::vector<FilePath> fileSpecs,
                                   const ChainFactory& chains, const RunOptions& options);
    // Starts a run over the clipboard text, which owns `chain` from here on.
    static ProcessingThread* startClipboard(RunWindow& window, std::unique_ptr<TFilter> chain);

    // The progress window's Cancel button, on the window thread, or a Cancel
    // answer.
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

  private:
    struct Worker;
    struct Job;
    struct Finishing;
    struct Conversion;
    struct Pool;
    enum class Verdict { Skip, Convert, ConvertUnlessBinary };

    ProcessingThread(RunWindow& window, std::vector<FilePath> fileSpecs,
                     std::vector<std::unique_ptr<TFilter>> chains, const RunOptions& options,
                     bool processFiles);
    ~ProcessingThread();

    void run();
    void execute();
    void collectFiles(const FilePath& given);
    void runFinished();

    // The files, one after the other on this thread, or `workers` at once.
    void convertOneByOne(FileOutcomes& results);
    void convertAtOnce(FileOutcomes& results, std::size_t workers);
    // Counts and reports one file's result, in list order.
    void publish(const FileOutcome& result);
    bool stopping() const { return isCancelled() || failed_.load(); }
    int taskPercent(std::size_t file) const;

    // File and clipboard conversion (file_conversion.cpp).
    // The checks of file number `file`, in order: prompt, binary, read-only.
    // Before a question, `beforeQuestion` sees every earlier file through
    // and shows this one as the current file.
    Verdict checkFile(const FilePath& path, const std::function<void()>& beforeQuestion);
    // Converts a file up to its fsync, on a worker: the file's result, or
    // what is left to finish it.
    Conversion convertFile(Worker& worker, const Job& job);
    // A block read from the input: its size, or -1 and why.
    struct Block {
        long long size = 0;
        FileStatus status;
    };
    // Passes the input through the worker's chain; `first`, when given, is
    // the input's first block, read already. With `readAhead` the rest is
    // read on a thread of its own.
    FileStatus streamFile(Worker& worker, const FileHandle& input, std::uint64_t size,
                          std::size_t file, const std::optional<Block>& first, bool readAhead);
    // The fsync, the rename and the close of a converted file.
    FileOutcome finishFile(Finishing finishing);
    void convertClipboard(TFilter& chain, TFilter& tail);
    static TFilter& findChainTail(TFilter& chain);
    // The binary test: of a file's first kBinarySample bytes, of which
    // `size` were read (or -1: none).
    static constexpr long long kBinarySample = 100;
    bool isBinaryFile(const FilePath& path) const;
    bool isBinarySample(const char* start, long long size) const;
    static bool isReadOnly(const FilePath& path) { return sieveworks::isReadOnly(path.bytes()); }
    // Puts a converted file where it belongs and adds what went wrong to
    // `problems`, to be reported once the output's lock is released.
    void placeOutput(OutputFile& output, const FilePath& path, const FilePath& target,
                     const FilePath& outputName, const FileStamp& opened, const FileStatus& written,
                     std::vector<Problem>& problems);
    // Runs `step` for one file and turns its failures into the file's result.
    template <class Result, class Step>
    Result guarded(Step&& step);

    RunWindow& window_;
    ProgressView* statusForm = nullptr;
    RunDisplay display_;
    std::vector<FilePath> fileSpecs;
    std::vector<FilePath> files;
    FileCollection held_;                           // the files of `files`, each known once
    std::vector<std::unique_ptr<TFilter>> chains_;  // one per job
    const RunOptions options_;
    const bool processFiles;

    // Published counts, changed under the lock of the run's FileOutcomes.
    int filesProcessed = 0;
    int filesSkipped = 0;
    bool fatalReported_ = false;
    std::atomic<bool> cancelled_{false};
    // A failure other than a stream failure: no further file is started.
    std::atomic<bool> failed_{false};
    std::thread worker_;
};

}  // namespace sieveworks
