// Encodes each file as uuencode text: the header "begin 0777 " and a name,
// lines of 45 encoded bytes ("M" and 60 characters), the last partial line,
// a zero-length line and "end", every line ended by CR LF.
//
// The header goes out with the first chunk of a file (an empty file gets one
// too). The name comes from the sink at the end of the chain: "clipboard" for
// the clipboard, else the file name part of the file being converted. Bytes
// that do not fill a line wait in lineBuffer; endFile writes them with the
// closing lines.
#pragma once

#include <array>

#include "filters/filter.h"

namespace sieveworks {

class TUUEncode : public TFilter {
  public:
    explicit TUUEncode(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

    static constexpr int kLineBytes = 45;

  protected:
    bool beginPending = true;
    std::array<unsigned char, kLineBytes> lineBuffer{};
    int lineCount = 0;

  private:
    std::string headerName() const;
};

}  // namespace sieveworks
