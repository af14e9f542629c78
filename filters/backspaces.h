// Backspaces (byte 8): removed, or applied to the text before them.
//
// TResolveBackspaces is also the base of the stages that hold back a run of
// text (a line to wrap, a tab cell): they keep it in `heldText`, which
// startFile empties and endFile passes on as one chunk before forwarding.
#pragma once

#include "filters/filter.h"

namespace sieveworks {

class TRemoveBackspaces : public TFilter {
  public:
    explicit TRemoveBackspaces(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

class TResolveBackspaces : public TFilter {
  public:
    explicit TResolveBackspaces(std::unique_ptr<TFilter> next);

    // A backspace deletes the last held byte, whatever it is (a line end
    // included), and is never written itself. The stage holds the last 91 to
    // 100 bytes it read (fewer after backspaces): once more than 100 are held,
    // the oldest 10 go out and are beyond reach; surplus backspaces vanish.
    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    std::string heldText;
};

}  // namespace sieveworks
