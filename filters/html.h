// Removes HTML and SGML tags: everything from a "<" up to and including the
// next ">", across line ends and chunks. Quotes, comments and entities get
// no special treatment; a ">" outside a tag stays; an unclosed "<" removes
// the rest of the file.
#pragma once

#include "filters/ansi_codes.h"

namespace sieveworks {

class TRemoveHTML : public TRemoveANSIcolour {
  public:
    explicit TRemoveHTML(std::unique_ptr<TFilter> next);

    // state 0: outside a tag; 1: inside one.
    bool processText(std::string_view chunk) override;
};

}  // namespace sieveworks
