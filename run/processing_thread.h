// A processing run: one conversion over a set of files, or over the clipboard
// text, on a worker thread of its own.
//
// Created on the window thread, the run rebuilds the character classes,
// opens its progress window (runs over files), takes over the chain and
// starts its worker at once. The worker expands the file specifications
// (subdirectories first, depth first, a path held once), converts each file
// through the chain and reports through calls carried over to the window
// thread, waiting for each. Whatever happens on the worker, runFinished runs
// on the window thread at the end: it destroys the chain, turns the progress
// window's Cancel button into OK and lowers the main window's run count; then
// the run releases itself.
//
// A file's output is written to a new temporary beside it (OutputFile) and
// renamed only when complete: over the original, in one step, unless the
// original changed meanwhile; or, in test mode and for a cancelled file, to
// the output name. An output that could not be written in full is removed
// and reported, and the original is kept; every failure says the system's
// reason. Programs that run these must ignore SIGXFSZ, so that a file-size
// limit makes a short write like any other instead of ending the program
// with a temporary left behind.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "filters/filter.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "run/file_collection.h"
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
    static constexpr const char* kOutputSuffix = ".sWk";

    // Starts a run; called on the window thread, which has already raised its
    // run count. The run owns `chain` from here on and releases itself after
    // runFinished; the returned pointer is valid until then.
    static ProcessingThread* start(RunWindow& window, const std::vector<std::string>& fileSpecs,
                                   bool recursion, std::unique_ptr<TFilter> chain, bool testMode,
                                   int skipBinary, bool retainDate, bool promptEachFile,
                                   bool processFiles);

    // The progress window's Cancel button, on the window thread.
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

    int filesProcessed = 0;
    int filesSkipped = 0;

  private:
    ProcessingThread(RunWindow& window, const std::vector<std::string>& fileSpecs, bool recursion,
                     std::unique_ptr<TFilter> chain, bool testMode, int skipBinary, bool retainDate,
                     bool promptEachFile, bool processFiles);
    ~ProcessingThread();

    void run();
    void execute();
    void collectFiles(const std::string& given);
    void runFinished();

    // File and clipboard conversion.
    void convertFile(const std::string& path, TFilter& chain, TFilter& tail);
    void convertClipboard(TFilter& chain, TFilter& tail);
    static TFilter& findChainTail(TFilter& chain);
    bool checkPrompt(const std::string& path);
    bool checkBinary(const std::string& path);
    bool checkReadOnly(const std::string& path);
    static bool isBinaryFile(const std::string& path);
    static bool isReadOnly(const std::string& path) { return sieveworks::isReadOnly(path); }
    static std::optional<struct timespec> getFileDate(const std::string& path) {
        return sieveworks::getFileDate(path);
    }
    // Puts a converted file where it belongs and adds what went wrong to
    // `problems`, to be reported once the output's lock is released.
    void placeOutput(OutputFile& output, const std::string& path, const std::string& target,
                     const std::string& outputName, const FileStamp& opened,
                     const FileStatus& written, std::vector<Problem>& problems);

    // Calls carried over to the window thread.
    Answer askUser(const std::string& question);
    void showStatus(const std::string& text);
    void showFileProgress(int percent);
    void showProcessed();
    void showSkipped();
    void showCurrentFile();
    void reportError(const std::string& message) { reportProblem({Severity::Error, message}); }
    void reportProblem(const Problem& problem);

    RunWindow& window_;
    ProgressView* statusForm = nullptr;
    std::vector<std::string> fileSpecs;
    std::vector<std::string> files;
    FileCollection held_;  // the files of `files`, each known once
    std::unique_ptr<TFilter> chain;
    bool recursion;
    bool testMode;
    int skipBinary;
    bool retainDate;
    bool promptEachFile;
    bool processFiles;

    int taskPercent = 0;
    int filePercent = 0;
    int shownFilePercent_ = -1;
    std::string chunk_;  // the read buffer, reused for every file
    std::string statusText;
    std::string currentFile;
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
};

}  // namespace sieveworks
