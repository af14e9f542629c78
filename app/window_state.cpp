/*
 * Composes the title from the file name and the changed flag, and hands it to the view.
 */
#include "app/window_state.h"

namespace sieveworks {

std::string applicationTitle(std::string_view filterListFileName, bool filterListChanged) {
    std::string title = "Sieveworks";
    if (!filterListFileName.empty()) {
        title += " - ";
        title += filterListFileName;
    }
    // Independent of the file name: a changed list without a file gives "Sieveworks (modified)".
    if (filterListChanged) title += " (modified)";
    return title;
}

void WindowState::setFilterListChanged(bool changed) {
    if (changed == filterListChanged_) return;
    filterListChanged_ = changed;
    setApplicationTitle();
}

void WindowState::setApplicationTitle() {
    view_.setTitle(applicationTitle(filterListFileName, filterListChanged_));
}

}  // namespace sieveworks
