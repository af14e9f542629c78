// Tab expansion and compression. A tab width below 1, which only the command
// line can give, counts as 1.
#pragma once

#include "filters/ansi_codes.h"
#include "filters/backspaces.h"

namespace sieveworks {

// Each tab becomes the spaces up to the next multiple of spacesPerTab. state
// is the current column (bytes written since the last CR or LF) modulo the tab
// width: only the place within a tab stop matters, and a file without line
// ends must not overflow the counter.
class TTabsToSpaces : public TRemoveANSIcolour {
  public:
    TTabsToSpaces(std::unique_ptr<TFilter> next, int spacesPerTab);

    bool processText(std::string_view chunk) override;

  protected:
    int spacesPerTab;
};

// Cuts each line into cells of spacesPerTab bytes (a tab counts as one) and
// turns the trailing spaces of a full cell, even a single one, into a tab.
// heldText is the cell read so far; a cell cut short by a line end or the end
// of the file is written unchanged.
class TSpacesToTabs : public TResolveBackspaces {
  public:
    TSpacesToTabs(std::unique_ptr<TFilter> next, int spacesPerTab);

    bool processText(std::string_view chunk) override;

  protected:
    int spacesPerTab;

  private:
    // Writes one full cell at dst; returns the end of what it wrote.
    char* emitCell(char* dst, const char* cell) const;
};

}  // namespace sieveworks
