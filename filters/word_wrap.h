// Word wrap at a fixed column. heldText is the current line read so far; once
// it grows past columnWidth it is broken after its last space (the space stays
// on the first line) or, with no space in it, after columnWidth bytes. The
// inserted line end is always CR LF; a tab counts as one column. The held line
// is written unchanged at a line end or the end of the file. A width below 1,
// which only the command line can give, counts as 1.
#pragma once

#include "filters/backspaces.h"

namespace sieveworks {

class TWordWrap : public TResolveBackspaces {
  public:
    TWordWrap(std::unique_ptr<TFilter> next, int columnWidth);

    bool processText(std::string_view chunk) override;

  protected:
    int columnWidth;
};

}  // namespace sieveworks
