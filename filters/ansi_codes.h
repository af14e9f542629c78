// Removes ANSI escape sequences: ESC "[" parameters and a final byte.
//
// TRemoveANSIcolour is also the base of every stage that keeps a small
// per-file state machine or counter: they all keep it in `state`, which
// startFile sets back to 0 before forwarding.
#pragma once

#include "filters/filter.h"

namespace sieveworks {

class TRemoveANSIcolour : public TFilter {
  public:
    explicit TRemoveANSIcolour(std::unique_ptr<TFilter> next);

    // state 0: plain text; 1: after ESC; 2: inside ESC "[" ... up to one of
    // the fifteen final bytes "ABCDHJKRfhlmpsu". An ESC not followed by "["
    // is dropped alone; a sequence that never ends removes the rest of the
    // file. Everything inside a sequence, line ends included, disappears.
    bool processText(std::string_view chunk) override;
    void startFile() override;

  protected:
    int state = 0;
};

}  // namespace sieveworks
