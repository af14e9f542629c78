// What the pages ask of the main window around them: the button rules and
// the active page. MainWindowModel implements it.
#pragma once

#include "app/pages.h"

namespace sieveworks {

class PageHost {
  public:
    virtual ~PageHost() = default;
    virtual void checkButtonsEnableStatus() = 0;
    // Makes `page` active and runs the page change (TabsChange).
    virtual void showPage(Page page) = 0;
};

}  // namespace sieveworks
