// Backspaces (byte 8): removed, or applied to the text before them.
//
// TResolveBackspaces is also the base of the stages that hold back a run of
// text (a line to wrap, a tab cell): they keep it in `heldText`, which
// startFile empties and endFile passes on as one chunk before forwarding.
#pragma once

#include "filters/filter.h"
#include "platform/utf8.h"

namespace sieveworks {

// A backspace byte is never part of a UTF-8 sequence, so removing them is the
// same in both text encodings.
class TRemoveBackspaces : public TFilter {
  public:
    explicit TRemoveBackspaces(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

class TResolveBackspaces : public TFilter {
  public:
    explicit TResolveBackspaces(std::unique_ptr<TFilter> next,
                                TextEncoding encoding = TextEncoding::Windows1252);

    // A backspace deletes the last held character, whatever it is (a line
    // end included), and is never written itself. The stage holds the last
    // 91 to 100 bytes it read (fewer after backspaces): once more than 100
    // are held, the oldest 10 go out and are beyond reach; surplus
    // backspaces vanish.
    //
    // In Windows-1252 a character is a byte. In UTF-8 a backspace deletes a
    // whole character, and when the oldest 10 bytes end inside a character,
    // the rest of that character goes out with them, so no character is ever
    // half written. The bytes it took beyond the 10 still count as held for
    // the limit (releasedAhead_), so that what goes out when depends only on
    // the text, not on how it was cut into chunks.
    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    std::string heldText;
    const TextEncoding encoding;

  private:
    std::size_t releasedAhead_ = 0;
};

}  // namespace sieveworks
