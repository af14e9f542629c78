// Removal of blanks (space and tab) and of empty lines. Line ends are whatever
// CR and LF bytes the text holds; none of these stages converts them.
#pragma once

#include "filters/ansi_codes.h"

namespace sieveworks {

// Drops the blanks that open a line. state 0: at a line start; 1: inside a
// line.
class TRemoveBlanksFromSOL : public TRemoveANSIcolour {
  public:
    explicit TRemoveBlanksFromSOL(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

// Drops the blanks that close a line. Blanks are held in pendingBlanks until
// the next byte tells whether they were trailing; those still held when the
// file ends close the last line and are dropped. state 0: none held; 1: some.
class TRemoveBlanksFromEOL : public TRemoveANSIcolour {
  public:
    explicit TRemoveBlanksFromEOL(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
    void startFile() override;

  protected:
    std::string pendingBlanks;
};

// Drops empty lines (no byte at all before the line end); a line of blanks
// stays. state 0: line start, nothing written for it; 1: a CR read at a line
// start and dropped; 2: inside a line with content; 3: the CR that ended a
// line with content has been written.
class TRemoveBlankLines : public TRemoveANSIcolour {
  public:
    explicit TRemoveBlankLines(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

// Every run of blanks, a single tab included, becomes one space. state 0:
// outside a run; 1: inside one.
class TRemoveMultipleWhitespace : public TRemoveANSIcolour {
  public:
    explicit TRemoveMultipleWhitespace(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

}  // namespace sieveworks
