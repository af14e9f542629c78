/*
 * Connects the File menu to the filter list, its file format and the window's title and changed
 * flag. The menu commands choose a file name and then go through the shared load and save steps,
 * which turn file errors into messages. Loading only inserts, so opening a file depends on the
 * list being reset beforehand. It also clears the changed flag, so a command that wants the flag
 * set must do that afterwards.
 */
#include "app/filter_list_document.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "filterlist/filter_list_file.h"

namespace sieveworks {

FileDialogSetup filterListDialog(std::string title, bool allowMultiple) {
    FileDialogSetup setup;
    setup.title = std::move(title);
    setup.filter = "Filter list (*.fll)|*.fll";
    setup.defaultExtension = ".fll";
    setup.allowMultiple = allowMultiple;
    return setup;
}

bool FilterListDocument::saveFilterList(const std::string& fileName) {
    // Puts a pending panel edit into the entries before they are written; without it the file
    // would miss the user's latest change.
    list_.commitEditedEntry();
    try {
        saveFilterListFile(fileName, list_.entries());
    } catch (const FilterListError& error) {
        boxes_.showError(error.what());
        return false;
    }
    return true;
}

void FilterListDocument::loadFilterList(const std::string& fileName) {
    list_.commitEditedEntry();
    try {
        // The whole file is loaded before the first insert, so a FilterListError from reading it
        // leaves no half-inserted entries.
        std::vector<std::unique_ptr<TListObject>> loaded = loadFilterListFile(fileName);
        int at = std::min(list_.selected() >= 1 ? list_.selected() : 1, list_.count());
        // Advancing the position after each insert keeps the file's order; a fixed position would
        // reverse it. Each entry's ownership moves to the list.
        for (std::unique_ptr<TListObject>& entry : loaded) list_.insert(at++, std::move(entry));
        host_.checkButtonsEnableStatus();
        state_.setFilterListChanged(false);
    } catch (const FilterListError& error) {
        reporting_.logError(error.what());
        page_.resetFilterList();
    }
    list_.showSelectedEntry();
}

void FilterListDocument::New1Click() {
    // The question comes first, so any answer but Yes leaves filters, files and title untouched.
    if (boxes_.ask(BoxKind::Confirmation, "Clear all filters and files - Are you sure?") !=
        Answer::Yes)
        return;
    files_.clear();
    host_.checkButtonsEnableStatus();
    reporting_.statusBarStandardText();
    list_.commitEditedEntry();
    page_.resetFilterList();
    state_.filterListFileName.clear();
    state_.setFilterListChanged(false);
    state_.setApplicationTitle();
    list_.showSelectedEntry();
}

void FilterListDocument::Loadfilterlist1Click() {
    const auto chosen = dialogs_.openFiles(filterListDialog("Open Filter List", true));
    // The check for an empty choice also protects front() below, which needs at least one element.
    if (!chosen || chosen->empty()) return;
    const std::string file = chosen->front();
    // loadFilterList adds to what is there, so the reset is what makes Open replace the old list.
    page_.resetFilterList();
    reporting_.statusBarText("Opening filter list " + file);
    loadFilterList(file);
    state_.filterListFileName = file;
    state_.setApplicationTitle();
}

void FilterListDocument::Insertfilterlist1Click() {
    const auto chosen = dialogs_.openFiles(filterListDialog("Insert Filter List", true));
    if (!chosen || chosen->empty()) return;
    const std::string file = chosen->front();
    reporting_.statusBarText("Inserting filter list " + file);
    if (list_.selected() <= 0) {
        // The edit is committed before the selection moves, while the panel's line is still the
        // selected one.
        list_.commitEditedEntry();
        list_.select(1);
        list_.showSelectedEntry();
    }
    loadFilterList(file);
    // Must follow the load, which clears the flag: the inserted entries are not yet in the current
    // list's own file.
    state_.setFilterListChanged(true);
}

void FilterListDocument::Savefilterlist1Click() {
    if (state_.filterListFileName.empty()) {
        // SaveAs1Click updates the name, flag and title itself, so nothing is left to do after it.
        SaveAs1Click();
        return;
    }
    reporting_.statusBarText("Saving filter list to " + state_.filterListFileName);
    // A failed save leaves the flag as it was, so unsaved changes still show as unsaved.
    if (saveFilterList(state_.filterListFileName)) state_.setFilterListChanged(false);
}

void FilterListDocument::SaveAs1Click() {
    FileDialogSetup setup = filterListDialog("Save Filter List", false);
    // Offers the current name in the dialog; it is empty for a list that has none yet.
    setup.fileName = state_.filterListFileName;
    const std::optional<std::string> file = dialogs_.saveFile(setup);
    // Cancelling returns before the name, flag or title is touched.
    if (!file) return;
    reporting_.statusBarText("Saving filter list to " + *file);
    const bool written = saveFilterList(*file);
    state_.filterListFileName = *file;
    if (written) state_.setFilterListChanged(false);
    state_.setApplicationTitle();
}

}  // namespace sieveworks
