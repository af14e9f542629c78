// Case conversions over the Windows-1252 case mapping. A byte with no other
// case is not a letter: it is never changed and, in title case, ends a word.
#pragma once

#include "filters/ansi_codes.h"
#include "filters/byte_map.h"

namespace sieveworks {

class TConvertToUpperCase : public TByteMapFilter {
  public:
    explicit TConvertToUpperCase(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

class TConvertToLowerCase : public TByteMapFilter {
  public:
    explicit TConvertToLowerCase(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

// Small letters become capitals and capitals small.
class TConvertToToggleCase : public TByteMapFilter {
  public:
    explicit TConvertToToggleCase(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

// A word starts at a letter (not a digit) and goes on through letters,
// digits, "_" and apostrophes; its first letter is upper-cased, the rest
// lower-cased. state 0: outside a word; 1: inside one. A word split between
// chunks is capitalised once.
class TConvertToTitleCase : public TRemoveANSIcolour {
  public:
    explicit TConvertToTitleCase(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

// The first letter of the file and the first letter after every "." are
// upper-cased; nothing else changes. "!" and "?" do not end a sentence.
// state 0: looking for the first letter of a sentence; 1: inside one.
class TConvertToSentenceCase : public TRemoveANSIcolour {
  public:
    explicit TConvertToSentenceCase(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

}  // namespace sieveworks
