// The console program's front end: the main window's interfaces over the
// terminal. Standard output carries converted data only; everything else
// goes to standard error: errors and texts that report a problem, one summary
// line per run, and a progress line only when standard error is a terminal.
// A question is asked on the terminal when standard input is one and is not
// the data; otherwise it is answered No and the file is skipped with a note.
// Nothing is converted on the way out: a path is shown as the file system's
// bytes and a text as the user gave it (forTerminal). The exit status follows
// the severity of the problems reported, never their words.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "filterlist/memory_panels.h"
#include "platform/clipboard.h"
#include "run/call_queue.h"

namespace sieveworks {

// A message as the terminal gets it: its bytes unchanged, since paths are the
// file system's bytes and texts the user's own, except that CR LF becomes LF.
std::string forTerminal(const std::string& text);

class Console final : public WindowView,
                      public FilterListView,
                      public FileListView,
                      public MessageBoxes,
                      public StatusLine,
                      public FileDialogs,
                      public RunWindow {
  public:
    Console();
    ~Console() override;

    FrontEnd frontEnd();

    // Whether a question may be asked on the terminal: standard input is one
    // and no argument made it the data.
    void setStandardInputIsData(bool isData) { stdinIsData_ = isData; }
    bool errorReported() const { return errorReported_; }
    void reportError(const std::string& message) { reportProblem({Severity::Error, message}); }

    // Runs the calls that runs carry over until `runs` runs have ended.
    void waitForRuns(int runs);
    int runsEnded() const { return runsEnded_; }
    // From any thread: has every run over files that is under way cancelled
    // (on the console's thread, once it takes the calls of its runs again);
    // false when none is under way.
    bool cancelRuns();

    // WindowView: nothing to show.
    void setTitle(const std::string&) override {}
    void showButtons(const ButtonStates&) override {}
    void showPage(Page) override {}
    void showWildcardText(const std::string&) override {}
    void showOptions(const FileOptions&) override {}
    void bringToUser() override {}
    void rebuildUserDefinedMenu() override {}
    void requestQuit() override {}
    // The lists are not shown either.
    void lineInserted(int, const std::string&) override {}
    void lineRemoved(int) override {}
    void lineTextChanged(int, const std::string&) override {}
    void selectionChanged(int) override {}
    void itemAppended(const std::string&) override {}
    void itemsAppended(std::span<const std::string>) override {}
    void itemRemoved(int) override {}
    void cleared() override {}

    void showError(const std::string& message) override { reportError(message); }
    Answer ask(BoxKind kind, const std::string& question) override;
    void setStatusText(const std::string& text) override;
    // Every problem is printed; all but a warning make the exit status 1.
    void reportProblem(const Problem& problem) override;
    std::optional<std::vector<std::string>> openFiles(const FileDialogSetup&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const FileDialogSetup&) override { return std::nullopt; }

    // RunWindow: the console's main thread is the window thread.
    void invoke(const std::function<void()>& call) override { queue_.invoke(call); }
    void post(std::function<void()> call) override { queue_.post(std::move(call)); }
    ProgressView& createProgressView(ProcessingThread& run) override;
    Answer askUser(const std::string& question) override {
        return ask(BoxKind::Confirmation, question);
    }
    void statusBarText(const std::string& text) override { setStatusText(text); }
    void beginClipboardRun() override {}
    void endClipboardRun() override {}
    void reduceThreadcount(ProcessingThread&) override { ++runsEnded_; }
    Clipboard& clipboard() override { return clipboard_; }

  private:
    class Progress;

    CallQueue queue_;
    MemoryPanels panels_;
    MemoryClipboard clipboard_;
    std::vector<std::unique_ptr<Progress>> views_;
    bool stdinIsData_ = false;
    bool errorReported_ = false;
    int runsEnded_ = 0;
    std::atomic<int> runsUnderWay_{0};
    bool progressShown_ = false;
    friend class Progress;
    void clearProgressLine();
};

}  // namespace sieveworks
