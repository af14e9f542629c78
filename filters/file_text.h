// Text added once per file: before its first byte, or after its last. Both
// texts arrive already decoded from the printable form.
#pragma once

#include "filters/filter.h"

namespace sieveworks {

// Writes startText ahead of the first chunk of every file, an empty file
// included (the driver always delivers at least one chunk).
class TAddAtStartOfFile : public TFilter {
  public:
    TAddAtStartOfFile(std::unique_ptr<TFilter> next, std::string fileStart);

    bool processText(std::string_view chunk) override;
    void startFile() override;

  protected:
    std::string startText;
    bool startTextWritten = false;
};

// Writes endText once at endFile, also after a failed write.
class TAddAtEndOfFile : public TFilter {
  public:
    TAddAtEndOfFile(std::unique_ptr<TFilter> next, std::string fileEnd);

    bool endFile() override;

  protected:
    std::string endText;
};

}  // namespace sieveworks
