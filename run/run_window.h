// What a processing run needs from the window side. The desktop program and
// the console program each implement it.
//
// The worker never touches window objects itself: it hands a call to post(),
// which runs it on the window thread later, or to invoke(), which returns
// only once it has run, so a question's answer is there when invoke returns.
// Everything else in RunWindow and ProgressView is called on the window
// thread only. Posted calls run in the order they were posted.
#pragma once

#include <functional>
#include <string>

#include "platform/clipboard.h"
#include "platform/file_path.h"
#include "platform/problem.h"

namespace sieveworks {

class ProcessingThread;

enum class Answer { Yes, No, Cancel };

// The progress window of one run over files. A run shows the latest of each
// value, not every value it went through. It outlives the run: once
// finishProgressWindow has been called its Cancel button is an OK button
// that only closes it, and it no longer reaches the run.
class ProgressView {
  public:
    virtual ~ProgressView() = default;
    virtual void showStatus(const std::string& text) = 0;
    virtual void showFileProgress(int percent) = 0;
    virtual void showProcessed(int count) = 0;
    virtual void showSkipped(int count) = 0;
    virtual void showCurrentFile(const FilePath& path, int taskPercent) = 0;
    virtual void finishProgressWindow() = 0;
};

class RunWindow {
  public:
    virtual ~RunWindow() = default;

    // Runs `call` on the window thread and waits until it has run.
    virtual void invoke(const std::function<void()>& call) = 0;
    // Runs `call` on the window thread later, without waiting.
    virtual void post(std::function<void()> call) = 0;

    // Creates and shows the progress window of a run over files; the window
    // side owns it. Its Cancel button calls run.cancel().
    virtual ProgressView& createProgressView(ProcessingThread& run) = 0;
    // A confirmation box with Yes, No and Cancel.
    virtual Answer askUser(const std::string& question) = 0;
    // The main window's status bar.
    virtual void statusBarText(const std::string& text) = 0;
    // A clipboard run is under way from beginClipboardRun to its
    // endClipboardRun, which a guard in the run calls on every path out,
    // exceptions included. The main window's Clipboard button is off while
    // any clipboard run is under way.
    virtual void beginClipboardRun() = 0;
    virtual void endClipboardRun() = 0;
    // A problem met by the run: errors and warnings go to the main window's
    // logError; an unmatched file pattern is for front ends that fail on it.
    virtual void reportProblem(const Problem& problem) = 0;
    // One run fewer under way; may end the program.
    virtual void reduceThreadcount(ProcessingThread& run) = 0;
    // The window system's clipboard; used on the window thread only.
    virtual Clipboard& clipboard() = 0;
};

}  // namespace sieveworks
