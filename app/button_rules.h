// The visibility and enabled state of the bottom buttons and of the files
// page's View button, worked out from the lists, their selections and the
// active page. A pure function, so each rule can be checked on its own.
#pragma once

#include "app/pages.h"

namespace sieveworks {

struct ButtonStates {
    bool removeVisible = true;
    bool removeEnabled = false;
    bool removeAllVisible = true;
    bool removeAllEnabled = false;
    bool prevEnabled = false;
    bool nextEnabled = true;
    bool beginEnabled = true;
    bool clipboardEnabled = true;
    bool viewEnabled = false;

    bool operator==(const ButtonStates&) const = default;
};

struct ButtonInputs {
    Page page = Page::filtersTab;
    int filterLineCount = 2;  // the fixed lines included
    int filterSelected = -1;  // line index, -1 for none
    int fileCount = 0;
    int filesSelected = 0;
};

// checkButtonsEnableStatus. Back and Next are not touched (the page change
// sets them), nor Remove and Remove All on "File &Options", where they are
// hidden and keep their state for when another page returns.
ButtonStates computeButtonStates(const ButtonStates& previous, const ButtonInputs& inputs);

// The page change's part: Back unless on the first page, Next unless on the
// last.
void setNavigationButtons(ButtonStates& states, Page page);

}  // namespace sieveworks
