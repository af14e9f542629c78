// Case conversions.
//
// In Windows-1252 every byte is a character and follows the Windows-1252 case
// pairs: a byte with no other case is not a letter, is never changed and, in
// title case, ends a word. The output has the length of the input.
//
// In UTF-8 a well-formed sequence is one character and follows Unicode's
// simple (one-to-one) case mappings, which may change its length; every other
// byte is a lone Windows-1252 character and keeps the Windows-1252 pairs. A
// letter is a character with a case or of a letter category (é, ß, Ж, 中); a
// word goes on through letters, decimal digits, marks, "_" and the
// apostrophes "'" and U+2019. A sequence cut by the end of a chunk is held
// (`carry`) until the next chunk decides it; endFile writes what is still
// held as lone bytes. startFile empties it.
#pragma once

#include "filters/ansi_codes.h"
#include "filters/utf8_carry.h"
#include "platform/utf8.h"

namespace sieveworks {

enum class CaseChange { Upper, Lower, Toggle };

// Upper, lower and toggle case: every character alone.
class TChangeCase : public TFilter {
  public:
    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    TChangeCase(std::unique_ptr<TFilter> next, CaseChange change, TextEncoding encoding);

    const CaseChange change;
    const TextEncoding encoding;
    Utf8Carry carry;
};

class TConvertToUpperCase : public TChangeCase {
  public:
    explicit TConvertToUpperCase(std::unique_ptr<TFilter> next,
                                 TextEncoding encoding = TextEncoding::Windows1252);
};

class TConvertToLowerCase : public TChangeCase {
  public:
    explicit TConvertToLowerCase(std::unique_ptr<TFilter> next,
                                 TextEncoding encoding = TextEncoding::Windows1252);
};

// Small letters become capitals and capitals small: a character whose upper
// case differs from it takes that, any other its lower case.
class TConvertToToggleCase : public TChangeCase {
  public:
    explicit TConvertToToggleCase(std::unique_ptr<TFilter> next,
                                  TextEncoding encoding = TextEncoding::Windows1252);
};

// A word starts at a letter (not a digit) and goes on through letters,
// digits, "_" and apostrophes; its first letter is capitalised (title case in
// UTF-8, which differs from upper case for the digraphs such as "ǆ"), the rest
// lower-cased. state 0: outside a word; 1: inside one. A word split between
// chunks is capitalised once.
class TConvertToTitleCase : public TRemoveANSIcolour {
  public:
    explicit TConvertToTitleCase(std::unique_ptr<TFilter> next,
                                 TextEncoding encoding = TextEncoding::Windows1252);

    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    const TextEncoding encoding;
    Utf8Carry carry;
};

// The first letter of the file and the first letter after every "." are
// capitalised; nothing else changes. "!" and "?" do not end a sentence.
// state 0: looking for the first letter of a sentence; 1: inside one. Only
// while looking is a cut sequence held: inside a sentence the bytes pass as
// they are up to the next ".", which is never part of a longer character.
class TConvertToSentenceCase : public TRemoveANSIcolour {
  public:
    explicit TConvertToSentenceCase(std::unique_ptr<TFilter> next,
                                    TextEncoding encoding = TextEncoding::Windows1252);

    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    const TextEncoding encoding;
    Utf8Carry carry;

  private:
    bool processUtf8(std::string_view chunk);
};

}  // namespace sieveworks
