// Character set conversions. In Windows-1252 they change one byte for one
// byte (or none, for TRemoveBinary) and keep no state from chunk to chunk. In
// UTF-8 the stages that read characters (ANSI to OEM, IBM drawing) keep the
// bytes of a character that a chunk ended inside (see filters/char_map.h);
// ASCII to EBCDIC, EBCDIC to ASCII and remove binary work on bytes in both
// encodings.
#pragma once

#include "filters/byte_map.h"
#include "filters/char_map.h"

namespace sieveworks {

// To IBM 437; characters without a counterpart go to a best fit. Reads
// Windows-1252, or in UTF-8 characters (a lone byte as Windows-1252); a
// combining mark is left out, its letter having its best fit already.
class TANSItoOEM : public TCharMapFilter {
  public:
    explicit TANSItoOEM(std::unique_ptr<TFilter> next,
                        TextEncoding encoding = TextEncoding::Windows1252);
};

// From IBM 437, to Windows-1252 with a best fit for what it lacks, or in
// UTF-8 to the character of every byte: nothing is lost, box drawing
// included. Holds nothing in either encoding.
class TOEMtoANSI : public TByteMapFilter {
  public:
    explicit TOEMtoANSI(std::unique_ptr<TFilter> next,
                        TextEncoding encoding = TextEncoding::Windows1252);

    bool processText(std::string_view chunk) override;

  private:
    const TextEncoding encoding_;
    const Utf8Forms forms_;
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
// bytes outside printable ASCII (and "~") to spaces; CR and LF stay. In UTF-8
// the box-drawing and block characters (U+2500-U+259F) give the same ASCII
// as their code page 437 bytes (kUnicodeToDrawing), every other character of
// two or more bytes one space, and a lone byte what it gives in Windows-1252.
class TTranslateDrawing : public TCharMapFilter {
  public:
    explicit TTranslateDrawing(std::unique_ptr<TFilter> next,
                               TextEncoding encoding = TextEncoding::Windows1252);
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
