// Tab expansion and compression. A tab width below 1, which only the command
// line can give, counts as 1.
//
// Columns: in Windows-1252 every byte is one column. In UTF-8 a character is
// one column, an East Asian wide or fullwidth character two, a combining mark
// or other zero-width character none (platform/char_width.h); a lone byte and
// every ASCII byte, the tab included where it is not expanded, is one.
#pragma once

#include "filters/ansi_codes.h"
#include "filters/backspaces.h"
#include "filters/utf8_chars.h"

namespace sieveworks {

// Each tab becomes the spaces up to the next multiple of spacesPerTab. state
// is the current column (columns written since the last CR or LF) modulo the
// tab width: only the place within a tab stop matters, and a file without
// line ends must not overflow the counter. In UTF-8 the bytes of a character
// that the chunk ended inside are written at once; cut_ keeps them until the
// next chunk tells how many columns they take.
class TTabsToSpaces : public TRemoveANSIcolour {
  public:
    TTabsToSpaces(std::unique_ptr<TFilter> next, int spacesPerTab,
                  TextEncoding encoding = TextEncoding::Windows1252);

    bool processText(std::string_view chunk) override;
    void startFile() override;

  protected:
    int spacesPerTab;

  private:
    template <bool Utf8>
    bool expand(std::string_view chunk);

    const TextEncoding encoding_;
    Utf8Carry cut_;
};

// Cuts each line at the tab stops, every spacesPerTab columns (a tab counts
// as one), into cells, and turns the trailing spaces of a full cell, even a
// single one, into a tab. heldText is the cell read so far; a cell cut short
// by a line end or the end of the file is written unchanged.
//
// In UTF-8 a full cell stays open until a character that takes a column
// follows (or a line end, or the end of the file), so that combining marks
// stay with the character they mark: a space with a mark on it is no blank.
// A wide character that reaches across a tab stop belongs to the cell it
// starts in, which is then written unchanged, and the next cell is a column
// short. heldText keeps only what the chunk's end left undecided: a character
// cut short and the spaces of the open cell before it (at most the width);
// heldColumn_ is the column, modulo the width, where they begin.
class TSpacesToTabs : public TResolveBackspaces {
  public:
    TSpacesToTabs(std::unique_ptr<TFilter> next, int spacesPerTab,
                  TextEncoding encoding = TextEncoding::Windows1252);

    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    int spacesPerTab;

  private:
    bool compressUtf8(std::string_view chunk);

    // Writes a full cell of `size` bytes at dst, its trailing spaces as a
    // tab; returns the end of what it wrote.
    static char* emitCell(char* dst, const char* cell, std::size_t size);

    std::size_t heldColumn_ = 0;
    std::string joined_;  // the held bytes and the next chunk, when there are any
};

}  // namespace sieveworks
