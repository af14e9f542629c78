// Conversions between Windows-1252 and UTF-8, the two text encodings. Both
// work the same whichever encoding the program has: they are what a user
// runs on files from Windows and back.
#pragma once

#include "filters/char_map.h"

namespace sieveworks {

// Every byte as the UTF-8 form of its Windows-1252 character; ASCII stays.
// Exact: the five bytes the code page leaves undefined become the C1
// controls of the same number, so TUTF8toWindows1252 gives every byte back.
// Holds nothing.
class TWindows1252toUTF8 : public TFilter {
  public:
    explicit TWindows1252toUTF8(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;

  private:
    const Utf8Forms forms_;
};

// Every UTF-8 character as its Windows-1252 byte, or the best fit of
// TANSItoOEM for a character the code page lacks (a letter with a diacritic
// to its base letter, a box-drawing line to "+", "-" or "|", anything else to
// "?"; a combining mark and the byte order mark are left out). ASCII and
// lone bytes pass unchanged. The bytes of a character that a chunk ends
// inside are held for the next chunk (filters/char_map.h).
class TUTF8toWindows1252 : public TCharMapFilter {
  public:
    explicit TUTF8toWindows1252(std::unique_ptr<TFilter> next);
};

}  // namespace sieveworks
