// Shared core of the stages that replace each byte by one byte through a
// table: the output has the length of the chunk, NUL bytes included.
#pragma once

#include "filters/filter.h"
#include "platform/codepage.h"

namespace sieveworks {

class TByteMapFilter : public TFilter {
  public:
    bool processText(std::string_view chunk) override;

  protected:
    TByteMapFilter(std::unique_ptr<TFilter> next, const ByteTable& table);

  private:
    const ByteTable& table_;
};

}  // namespace sieveworks
