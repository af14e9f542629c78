// Word wrap at a fixed column. heldText is the current line read so far; once
// it grows past columnWidth columns it is broken after its last space (the
// space stays on the first line) or, with no space in it, before the
// character that went past the column (after it, when that character alone
// is wider than the column). The inserted line end is always CR LF; a tab
// counts as one column. The held line is written unchanged at a line end or
// the end of the file. A width below 1, which only the command line can give,
// counts as 1.
//
// In Windows-1252 every byte is one column. In UTF-8 columns are counted as
// for tabs (filters/tabs.h) and a line is never broken inside a character:
// heldColumns_, heldSpace_ and heldSpaceColumns_ keep what the held line's
// columns and last space are, and cut_ the bytes of a character that the
// chunk ended inside.
#pragma once

#include "filters/backspaces.h"
#include "filters/utf8_chars.h"

namespace sieveworks {

class TWordWrap : public TResolveBackspaces {
  public:
    TWordWrap(std::unique_ptr<TFilter> next, int columnWidth,
              TextEncoding encoding = TextEncoding::Windows1252);

    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    int columnWidth;

  private:
    bool wrapUtf8(std::string_view chunk);
    void clearHeldLine();

    std::size_t heldColumns_ = 0;
    std::size_t heldSpace_ = 0;  // bytes up to and with the last space; 0 for none
    std::size_t heldSpaceColumns_ = 0;
    Utf8Carry cut_;
};

}  // namespace sieveworks
