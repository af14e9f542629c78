/*
 * Derives the button flags from one snapshot of the page, the lists and their selections, keeping
 * no state between calls.
 */
#include "app/button_rules.h"

namespace sieveworks {

ButtonStates computeButtonStates(const ButtonStates& previous, const ButtonInputs& in) {
    ButtonStates states = previous;
    const bool onOptions = in.page == Page::optionsTab;
    states.removeVisible = !onOptions;
    states.removeAllVisible = !onOptions;

    // Two of the lines are fixed, so 5 lines mean 3 entries; a count of 2 or less gives 0, not a
    // negative number.
    const int entries = in.filterLineCount > 2 ? in.filterLineCount - 2 : 0;
    if (in.page == Page::filtersTab) {
        // The first and last lines cannot be removed: of 5 lines, only indexes 1 to 3 qualify, and
        // -1 fails too.
        states.removeEnabled =
            entries > 0 && in.filterSelected > 0 && in.filterSelected < in.filterLineCount - 1;
        states.removeAllEnabled = entries > 0;
    } else if (in.page == Page::filesTab) {
        states.removeEnabled = in.filesSelected > 0;
        states.removeAllEnabled = in.fileCount > 0;
    }

    if (in.fileCount == 0) {
        states.viewEnabled = false;
        states.beginEnabled = false;
    } else {
        states.beginEnabled = entries > 0;
        states.viewEnabled = in.filesSelected > 0;
    }
    states.clipboardEnabled = entries > 0;
    return states;
}

void setNavigationButtons(ButtonStates& states, Page page) {
    states.prevEnabled = !isFirstPage(page);
    states.nextEnabled = !isLastPage(page);
}

}  // namespace sieveworks
