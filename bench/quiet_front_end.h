// A main window that shows nothing, as the console program's does: the
// benchmarks of the model drive it without a front end. Error boxes and
// problems are collected in `errors`; every question is answered No.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "filterlist/memory_panels.h"
#include "platform/clipboard.h"
#include "run/call_queue.h"
#include "run/run_window.h"

namespace sieveworks {

class QuietFrontEnd final : public WindowView,
                            public FilterListView,
                            public FileListView,
                            public MessageBoxes,
                            public StatusLine,
                            public FileDialogs,
                            public RunWindow {
  public:
    FrontEnd frontEnd() { return {*this, *this, *this, panels, *this, *this, *this, *this}; }

    void setTitle(const std::string&) override {}
    void showButtons(const ButtonStates&) override {}
    void showPage(Page) override {}
    void showWildcardText(const std::string&) override {}
    void showOptions(const FileOptions&) override {}
    void bringToUser() override {}
    void rebuildUserDefinedMenu() override {}
    void requestQuit() override {}
    void lineInserted(int, const std::string&) override {}
    void lineRemoved(int) override {}
    void lineTextChanged(int, const std::string&) override {}
    void selectionChanged(int) override {}
    void itemAppended(const std::string&) override {}
    void itemRemoved(int) override {}
    void cleared() override {}
    void showError(const std::string& message) override { errors += message + "\n"; }
    Answer ask(BoxKind, const std::string&) override { return Answer::No; }
    void setStatusText(const std::string&) override {}
    void reportProblem(const Problem& problem) override { errors += problem.message + "\n"; }
    std::optional<std::vector<std::string>> openFiles(const FileDialogSetup&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const FileDialogSetup&) override { return std::nullopt; }
    void invoke(const std::function<void()>& call) override { queue.invoke(call); }
    void post(std::function<void()> call) override { queue.post(std::move(call)); }
    ProgressView& createProgressView(ProcessingThread&) override { std::abort(); }
    Answer askUser(const std::string&) override { return Answer::No; }
    void statusBarText(const std::string&) override {}
    void beginClipboardRun() override {}
    void endClipboardRun() override {}
    void reduceThreadcount(ProcessingThread&) override {}
    Clipboard& clipboard() override { return clipboard_; }

    // The window thread is whichever thread runs the queue's calls.
    CallQueue queue;
    MemoryPanels panels;
    // Every error box and reported problem, a line each.
    std::string errors;

  private:
    MemoryClipboard clipboard_;
};

}  // namespace sieveworks
