// The three pages of the main window, in the order Back and Next walk them.
#pragma once

#include <string_view>

namespace sieveworks {

enum class Page { filtersTab, filesTab, optionsTab };

inline constexpr int kPageCount = 3;

constexpr std::string_view pageCaption(Page page) {
    switch (page) {
        case Page::filtersTab:
            return "&Filter list";
        case Page::filesTab:
            return "Files to &Process";
        case Page::optionsTab:
            return "File &Options";
    }
    return "";
}

constexpr bool isFirstPage(Page page) { return page == Page::filtersTab; }
constexpr bool isLastPage(Page page) { return page == Page::optionsTab; }

// Ctrl+Tab and Ctrl+Shift+Tab wrap around; Back and Next stop at the ends.
constexpr Page nextPageWrapping(Page page) {
    return static_cast<Page>((static_cast<int>(page) + 1) % kPageCount);
}
constexpr Page previousPageWrapping(Page page) {
    return static_cast<Page>((static_cast<int>(page) + kPageCount - 1) % kPageCount);
}

}  // namespace sieveworks
