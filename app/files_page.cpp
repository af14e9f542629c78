/*
 * Turns the page's commands into changes of the file list. Single items, whether typed, browsed or
 * dropped, pass through one adding step that filters out blanks, while list files are parsed first
 * and appended as a batch. After a change to the items or the selection, the host is asked to work
 * out the buttons again, and the status bar reports the outcome. Dialogs and questions come before
 * any change, so cancelling leaves the list as it was.
 */
#include "app/files_page.h"

#include <optional>

#include "app/file_list_file.h"
#include "platform/files.h"
#include "run/command_line.h"

namespace sieveworks {

FileDialogSetup fileListDialog(std::string title, bool allowMultiple) {
    FileDialogSetup setup;
    setup.title = std::move(title);
    setup.filter = "All files (*.*)|*.*|Text files (*.txt)|*.txt";
    setup.defaultExtension = ".txt";
    setup.allowMultiple = allowMultiple;
    return setup;
}

std::string absolutePath(const std::string& path) {
    if (path.starts_with('/')) return path;
    std::string folder = currentDirectory();
    if (!folder.ends_with('/')) folder += '/';
    return folder + path;
}

void FilesPage::showNewFile(std::string text) {
    newFile_ = std::move(text);
    window_.showWildcardText(newFile_);
}

void FilesPage::setFileSelection(const std::vector<int>& selected) {
    // The model takes the selection first, so that the button check after it can see the new
    // state.
    list_.setSelection(selected);
    host_.checkButtonsEnableStatus();
}

void FilesPage::testThenAdd(const std::string& item) {
    if (isBlankPattern(item)) return;
    list_.append(item);
    host_.checkButtonsEnableStatus();
    reporting_.statusBarStandardText();
}

void FilesPage::addButtonClick() {
    // Tested here as well as in testThenAdd, which would return without a word; this way the user
    // sees the hint.
    if (isBlankPattern(newFile_)) {
        reporting_.statusBarText(kNewFileHint);
        return;
    }
    testThenAdd(newFile_);
}

void FilesPage::processFile(const std::string& fileName) {
    reporting_.statusBarText("Processing " + fileName);
    std::vector<std::string> lines;
    try {
        // The list is not touched until the whole file has been read, so the early return on an
        // error has nothing to undo.
        lines = loadFileList(fileName);
    } catch (const FileListError& error) {
        reporting_.logError(error.what());
        return;
    }
    // All lines in one go, and the buttons worked out once: per line, the
    // button rules' look at the selection would make a long list quadratic.
    if (lines.empty()) return;
    list_.append(std::move(lines));
    host_.checkButtonsEnableStatus();
    reporting_.statusBarStandardText();
}

void FilesPage::browseButtonClick() {
    const auto chosen = dialogs_.openFiles(fileListDialog("File(s) to Process", true));
    if (!chosen) return;
    // The dialog's choices become items themselves; a text file picked here is not opened as a
    // list.
    for (const std::string& file : *chosen) testThenAdd(absolutePath(file));
}

void FilesPage::fileListClick() {
    const int last = list_.lastSelected();
    // With nothing selected the edit keeps its text, so a typed wildcard is not lost.
    if (last >= 0) showNewFile(list_.items()[last]);
    host_.checkButtonsEnableStatus();
}

void FilesPage::removeFile() {
    // The removal happens inside this condition; a result of 0 means that the list is unchanged
    // and the buttons need no new look.
    if (list_.removeSelected() == 0) {
        reporting_.statusBarText("No items selected for deletion");
        return;
    }
    host_.checkButtonsEnableStatus();
    reporting_.statusBarStandardText();
}

void FilesPage::removeAllButtonClick() {
    // Any answer but Yes leaves the list alone.
    if (boxes_.ask(BoxKind::Confirmation, "Clear all files - Are you sure?") != Answer::Yes) return;
    list_.clear();
    host_.checkButtonsEnableStatus();
    reporting_.statusBarStandardText();
}

void FilesPage::viewButtonClick(const std::function<void(const std::string&)>& openFile) {
    // The indexes are gathered before the first item is opened, in list order and not in the order
    // of clicking.
    const std::vector<int> selected = list_.selection();
    for (const int index : selected) openFile(list_.items()[index]);
    if (selected.empty()) {
        reporting_.statusBarText("No items selected for viewing");
    } else {
        reporting_.statusBarStandardText();
    }
}

void FilesPage::saveToFileButtonClick() {
    const std::optional<std::string> file =
        dialogs_.saveFile(fileListDialog("Save File List", false));
    if (!file) return;
    reporting_.statusBarText("Saving to " + *file);
    try {
        saveFileList(*file, list_.items());
    } catch (const FileListError& error) {
        // A failed save the user asked for gets an error box, while a failed load in processFile
        // goes to the log.
        boxes_.showError(error.what());
    }
}

void FilesPage::loadFromFileButtonClick() {
    const auto chosen = dialogs_.openFiles(fileListDialog("List File(s) to Open", true));
    if (!chosen) return;
    // processFile handles its own FileListError, so one unreadable list does not keep the others
    // from being added.
    for (const std::string& file : *chosen) processFile(absolutePath(file));
}

void FilesPage::filesDropped(const std::vector<std::string>& paths) {
    // Dropped names are taken whole: a path cut short would name another
    // file, or none.
    for (const std::string& path : paths) testThenAdd(absolutePath(path));
    // The page is shown after the items are in, whichever page the drop happened on.
    host_.showPage(Page::filesTab);
    window_.bringToUser();
}

}  // namespace sieveworks
