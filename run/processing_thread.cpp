#include "run/processing_thread.h"

#include "filters/char_classes.h"

namespace sieveworks {

ProcessingThread* ProcessingThread::start(RunWindow& window,
                                          const std::vector<std::string>& fileSpecs, bool recursion,
                                          std::unique_ptr<TFilter> chain, bool testMode,
                                          int skipBinary, bool retainDate, bool promptEachFile,
                                          bool processFiles) {
    return new ProcessingThread(window, fileSpecs, recursion, std::move(chain), testMode,
                                skipBinary, retainDate, promptEachFile, processFiles);
}

ProcessingThread::ProcessingThread(RunWindow& window, const std::vector<std::string>& specs,
                                   bool recurse, std::unique_ptr<TFilter> head, bool test,
                                   int binary, bool keepDate, bool promptEach, bool overFiles)
    : window_(window),
      chain(std::move(head)),
      recursion(recurse),
      testMode(test),
      skipBinary(binary),
      retainDate(keepDate),
      promptEachFile(promptEach),
      processFiles(overFiles) {
    buildCharClasses();
    if (processFiles) {
        statusForm = &window_.createProgressView(*this);
        fileSpecs = specs;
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
        reportError(error.what());
    } catch (...) {
        reportError("Unexpected failure while processing files");
    }
    window_.post([this] {
        runFinished();
        delete this;  // joins the worker, which has nothing left to do
    });
}

void ProcessingThread::execute() {
    TFilter& tail = findChainTail(*chain);
    if (!processFiles) {
        chain->startFile();
        convertClipboard(*chain, tail);
        return;
    }
    showStatus("Building file list");
    for (const std::string& spec : fileSpecs) collectFiles(spec);
    fileSpecs.clear();
    held_.clear();

    showStatus("Processing files...");
    for (std::size_t i = 0; i < files.size() && !isCancelled(); ++i) {
        chain->startFile();
        currentFile = files[i];
        taskPercent = static_cast<int>(i * 100 / files.size());
        showCurrentFile();
        try {
            convertFile(files[i], *chain, tail);
        } catch (const StreamError& error) {
            reportError(error.what());
        }
    }
    if (isCancelled()) {
        statusText = "Interrupted.";
    } else {
        statusText = "Complete.";
        taskPercent = 100;
        showCurrentFile();
    }
    showStatus(statusText);
}

void ProcessingThread::collectFiles(const std::string& given) {
    held_.collect(given, recursion, files,
                  {[this](const std::string& text) { showStatus(text); },
                   [this](const Problem& problem) { reportProblem(problem); },
                   [this] { return isCancelled(); }});
}

void ProcessingThread::runFinished() {
    files.clear();
    chain.reset();
    if (statusForm) statusForm->finishProgressWindow();
    window_.reduceThreadcount();
}

TFilter& ProcessingThread::findChainTail(TFilter& head) { return lastStage(head); }

Answer ProcessingThread::askUser(const std::string& question) {
    Answer answer = Answer::No;
    window_.invoke([&] { answer = window_.askUser(question); });
    return answer;
}

void ProcessingThread::showStatus(const std::string& text) {
    statusText = text;
    window_.invoke([&] { statusForm->showStatus(statusText); });
}

void ProcessingThread::showFileProgress(int percent) {
    filePercent = percent;
    // A gigabyte must not cost a wait on the window thread per chunk for the
    // same figure: only a change is shown.
    if (filePercent == shownFilePercent_) return;
    shownFilePercent_ = filePercent;
    window_.invoke([&] { statusForm->showFileProgress(filePercent); });
}

void ProcessingThread::showProcessed() {
    window_.invoke([&] { statusForm->showProcessed(filesProcessed); });
}

void ProcessingThread::showSkipped() {
    window_.invoke([&] { statusForm->showSkipped(filesSkipped); });
}

void ProcessingThread::showCurrentFile() {
    window_.invoke([&] { statusForm->showCurrentFile(currentFile, taskPercent); });
}

void ProcessingThread::reportProblem(const Problem& problem) {
    window_.invoke([&] { window_.reportProblem(problem); });
}

}  // namespace sieveworks
