// Text written at the start of every line: a fixed prefix, or a line number.
// Every line gets it when its first byte (or its line end) arrives, for LF,
// CR LF and CR line ends alike, an empty line included; nothing is written
// after the last line end of a text. state 0: at a line start, prefix not yet
// written; 1: a CR has just ended a line (an LF may follow); 2: inside a line.
// Both derive from TRemoveBlanksFromSOL for its place in the class tree only.
#pragma once

#include <array>
#include <cstdint>

#include "filters/blanks.h"

namespace sieveworks {

class TAddQuotesToSOL : public TRemoveBlanksFromSOL {
  public:
    // The prefix is cut to 255 characters and decoded from the printable form
    // here (the entry has decoded it once already, so a backslash in the
    // output is typed as four). Throws ConversionError for a malformed group.
    TAddQuotesToSOL(std::unique_ptr<TFilter> next, std::string_view linePrefix);

    bool processText(std::string_view chunk) override;

  protected:
    std::string linePrefix;

  private:
    static constexpr std::size_t kShortPrefix = 16;
    std::array<char, kShortPrefix> shortPrefix_{};
};

// The number is written in decimal, padded with zeros to five characters at
// least (a minus sign comes first: -5 is "-0005"), then a space. Each file
// starts again at lineNumberStart.
class TAddLineNumbers : public TRemoveBlanksFromSOL {
  public:
    TAddLineNumbers(std::unique_ptr<TFilter> next, std::int64_t lineNumberStart,
                    std::int64_t lineNumberInc);

    bool processText(std::string_view chunk) override;
    void startFile() override;

  protected:
    std::int64_t lineNumberStart;
    std::int64_t lineNumberInc;
    std::int64_t nextNumber;

  private:
    // Room a number takes in the buffer while it is written: a sign, up to
    // 20 digits and the space fit, with slack.
    static constexpr std::size_t kNumberRoom = 32;
    char* writeNumber(char* dst);
};

}  // namespace sieveworks
