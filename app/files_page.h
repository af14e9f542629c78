// The commands of the "Files to &Process" page: the wildcard edit and the
// file list, with Add, Browse, View, Remove, Remove All, file list files and
// files dropped on the window.
//
// Items go in as typed (relative paths and wildcards included): the long form
// of a path is the path itself here, since there are no short names. Nothing
// checks that an item exists; a run reports what it cannot find. Every
// handler runs on the window thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/file_list_model.h"
#include "app/page_host.h"
#include "app/reporting.h"

namespace sieveworks {

inline constexpr const char* kNewFileHint = "Enter wildcards here and then click [Add]";

// dialogsToFileList's setup with the given title.
FileDialogSetup fileListDialog(std::string title, bool allowMultiple);

// A path made absolute against the current directory, otherwise as given.
std::string absolutePath(const std::string& path);

class FilesPage {
  public:
    FilesPage(FileListModel& list, Reporting& reporting, MessageBoxes& boxes, FileDialogs& dialogs,
              WindowView& window, PageHost& host)
        : list_(list),
          reporting_(reporting),
          boxes_(boxes),
          dialogs_(dialogs),
          window_(window),
          host_(host) {}

    // The wildcard edit newFile. The front end reports the user's typing
    // through setNewFile; the model's own changes reach the view.
    const std::string& newFile() const { return newFile_; }
    void setNewFile(std::string text) { newFile_ = std::move(text); }
    void showNewFile(std::string text);

    // The widget's selection changed.
    void setFileSelection(const std::vector<int>& selected);

    // Adds one wildcard or path, whether or not the list holds it already. A
    // blank one (empty, or spaces and tabs only) names no file and is not
    // added: the list never holds an item that a run would take for every
    // file of a folder and below.
    void testThenAdd(const std::string& item);
    // Adds every line of a file list file but the blank ones, as one batch;
    // a file that cannot be read adds nothing and goes to logError.
    void processFile(const std::string& fileName);

    // An empty wildcard edit adds nothing; its hint says what to do instead.
    void addButtonClick();
    void browseButtonClick();
    // Copies the highest selected item into the wildcard edit.
    void fileListClick();
    void removeFile();
    void removeAllButtonClick();
    // Opens each selected item in its application, through `openFile`
    // (the shell's open); what that does with an item is not looked at.
    void viewButtonClick(const std::function<void(const std::string&)>& openFile);
    void saveToFileButtonClick();
    void loadFromFileButtonClick();
    // Paths dropped on the window by a file manager, in their order.
    void filesDropped(const std::vector<std::string>& paths);

  private:
    FileListModel& list_;
    Reporting& reporting_;
    MessageBoxes& boxes_;
    FileDialogs& dialogs_;
    WindowView& window_;
    PageHost& host_;
    std::string newFile_;
};

}  // namespace sieveworks
