// Character set conversions, one byte for one byte (or none, for
// TRemoveBinary). None of them keeps state from chunk to chunk.
#pragma once

#include "filters/byte_map.h"

namespace sieveworks {

// Windows-1252 to IBM 437; characters without a counterpart go to a best fit.
class TANSItoOEM : public TByteMapFilter {
  public:
    explicit TANSItoOEM(std::unique_ptr<TFilter> next);
};

class TOEMtoANSI : public TByteMapFilter {
  public:
    explicit TOEMtoANSI(std::unique_ptr<TFilter> next);
};

class TASCIItoEBCDIC : public TByteMapFilter {
  public:
    explicit TASCIItoEBCDIC(std::unique_ptr<TFilter> next);
};

// The exact inverse of TASCIItoEBCDIC.
class TEBCDICtoASCII : public TByteMapFilter {
  public:
    explicit TEBCDICtoASCII(std::unique_ptr<TFilter> next);
};

// PC drawing characters to "+", "-", "|", shades to ".", "x", "X"; other
// bytes outside printable ASCII (and "~") to spaces; CR and LF stay.
class TTranslateDrawing : public TByteMapFilter {
  public:
    explicit TTranslateDrawing(std::unique_ptr<TFilter> next);
};

// Keeps bytes 32 to 126, CR and LF; removes every other byte.
class TRemoveBinary : public TFilter {
  public:
    explicit TRemoveBinary(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

extern const ByteTable kAsciiToEbcdic;
extern const ByteTable kEbcdicToAscii;
extern const ByteTable kDrawingToAscii;

}  // namespace sieveworks
