// The main window's own state besides its controls, and its title.
//
// filterListChanged is written only through setFilterListChanged, which
// refreshes the title when the flag flips; whoever changes
// filterListFileName calls setApplicationTitle itself, since the flag may
// stay as it is.
#pragma once

#include <string>
#include <string_view>

#include "app/front_end.h"

namespace sieveworks {

// "Sieveworks", then " - " and the full path when the list has a file, then
// " (modified)" when it has changed.
std::string applicationTitle(std::string_view filterListFileName, bool filterListChanged);

class WindowState {
  public:
    explicit WindowState(WindowView& view) : view_(view) {}

    bool filterListChanged() const { return filterListChanged_; }
    void setFilterListChanged(bool changed);
    void setApplicationTitle();

    std::string filterListFileName;
    // False while the command line is being processed: failures then go to
    // the status bar and the log file instead of a message box.
    bool interactive = true;
    int threadCount = 0;  // runs under way
    bool quitWhenDone = false;

  private:
    WindowView& view_;
    bool filterListChanged_ = false;
};

}  // namespace sieveworks
