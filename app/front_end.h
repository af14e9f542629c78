// What the main window model needs from a front end: the desktop program
// implements these over its widgets, the console program over the terminal,
// and the tests over memory. The model calls them on the window thread only.
//
// The model reports its own changes through the views (a line added, a title,
// a page made active); a view shows them and must not report them back as
// user actions. What the user does reaches the model through its handlers.
//
// Texts are byte strings in the program's text encoding (the options'), as
// everywhere in the program; a front end converts them where they meet its
// widgets.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/button_rules.h"
#include "app/file_options.h"
#include "app/pages.h"
#include "filterlist/editor_panels.h"
#include "platform/problem.h"
#include "run/run_window.h"

namespace sieveworks {

enum class BoxKind { Confirmation, Warning };

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // An error box with the single button OK; returns once it is closed.
    virtual void showError(const std::string& message) = 0;
    // A question with Yes, No and Cancel. Closing the box without a choice
    // answers Cancel. Only Yes goes ahead.
    virtual Answer ask(BoxKind kind, const std::string& question) = 0;
};

class StatusLine {
  public:
    virtual ~StatusLine() = default;
    // The status bar's one panel, repainted at once: texts shown during long
    // operations on the window thread must become visible.
    virtual void setStatusText(const std::string& text) = 0;
    // A problem for the status bar: a failure reported while the window is
    // not interactive (the command line is being processed), or a status
    // text that reports one. The window shows it like any status text, and
    // an unmatched file pattern not at all; the console program prints it.
    virtual void reportProblem(const Problem& problem) {
        if (problem.severity != Severity::Unmatched) setStatusText(problem.message);
    }
};

// One use of the window's shared open or save dialog. The filter is written
// as pairs of a description and its patterns, every part separated by "|":
// "Filter list (*.fll)|*.fll".
struct FileDialogSetup {
    std::string title;
    std::string filter;
    std::string defaultExtension;  // with its dot: ".fll"; added to a name typed without one
    std::string fileName;          // the name the dialog starts with
    bool allowMultiple = false;    // open dialogs only

    bool operator==(const FileDialogSetup&) const = default;
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen files, in the dialog's order, or nothing when cancelled. Only
    // existing files that are not read-only can be chosen.
    virtual std::optional<std::vector<std::string>> openFiles(const FileDialogSetup& setup) = 0;
    // The chosen file, or nothing when cancelled; the dialog asks before a
    // file is overwritten and requires its folder to exist.
    virtual std::optional<std::string> saveFile(const FileDialogSetup& setup) = 0;
};

// ListBox1: one line per item, single selection (-1 for none).
class FilterListView {
  public:
    virtual ~FilterListView() = default;
    virtual void lineInserted(int index, const std::string& text) = 0;
    virtual void lineRemoved(int index) = 0;
    virtual void lineTextChanged(int index, const std::string& text) = 0;
    virtual void selectionChanged(int index) = 0;
};

// fileList. Its selection is the widget's: the front end tells the model of
// every change (FilesPage::setFileSelection). Removing items removes their
// selection with them.
class FileListView {
  public:
    virtual ~FileListView() = default;
    virtual void itemAppended(const std::string& text) = 0;
    // Many items at the end at once (a file list loaded), which a widget can
    // take in one update; by default one by one.
    virtual void itemsAppended(std::span<const std::string> texts) {
        for (const std::string& text : texts) itemAppended(text);
    }
    virtual void itemRemoved(int index) = 0;
    virtual void cleared() = 0;
};

// The rest of the main window.
class WindowView {
  public:
    virtual ~WindowView() = default;
    // The window caption and the application's title (the taskbar text).
    virtual void setTitle(const std::string& title) = 0;
    virtual void showButtons(const ButtonStates& states) = 0;
    virtual void showPage(Page page) = 0;
    // The text of the wildcard edit newFile.
    virtual void showWildcardText(const std::string& text) = 0;
    virtual void showOptions(const FileOptions& options) = 0;
    // Restores the window when it is minimised, otherwise brings it to the
    // foreground.
    virtual void bringToUser() = 0;
    // Rebuilds the translation file items of the "&User defined" menu.
    virtual void rebuildUserDefinedMenu() = 0;
    // Ends the program once control returns to the event loop.
    virtual void requestQuit() = 0;
};

// Everything the model reaches, passed in once. The run host carries a run's
// calls over to the window thread, makes its progress window and gives the
// clipboard; the model answers the rest of a run's calls itself (see
// run_bridge.h).
struct FrontEnd {
    WindowView& window;
    FilterListView& filterList;
    FileListView& fileList;
    EditorPanels& panels;
    MessageBoxes& boxes;
    StatusLine& status;
    FileDialogs& dialogs;
    RunWindow& runHost;
};

}  // namespace sieveworks
