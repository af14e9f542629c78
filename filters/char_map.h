// The cores of the stages that turn characters into bytes of a single-byte
// code page and back.
//
// TCharMapFilter writes one byte, or none, for every character. In UTF-8 an
// ASCII byte and a lone byte go through a byte table, a character of two to
// four bytes through a CodePointMap (kDroppedChar there leaves it out); the
// bytes of a character that a chunk ends inside wait in cut_ for the next
// chunk, and endFile writes them as the lone bytes they then are. In
// Windows-1252 every byte goes through the byte table and nothing is held.
//
// Utf8Forms writes every byte from 0x80 on as the UTF-8 form of its character
// in a code page, and ASCII unchanged; it holds nothing.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "filters/byte_map.h"
#include "filters/char_map_blocks.h"
#include "filters/utf8_chars.h"
#include "platform/codepage.h"
#include "platform/utf8.h"

namespace sieveworks {

class TCharMapFilter : public TByteMapFilter {
  public:
    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    TCharMapFilter(std::unique_ptr<TFilter> next, const ByteTable& bytes, const CodePointMap& chars,
                   TextEncoding encoding);

  private:
    char* mapChar(const utf8::Byte* bytes, const Utf8Step& step, char* dst) const {
        const std::uint8_t b =
            step.length == 1 ? tables_.bytes[*bytes] : tables_.chars(step.codePoint);
        *dst = static_cast<char>(b);
        return dst + (step.length == 1 || b != kDroppedChar ? 1 : 0);
    }

    const TextEncoding encoding_;
    const CharMapTables tables_;
    Utf8Carry cut_;
};

class Utf8Forms {
  public:
    explicit Utf8Forms(const CharTable& chars);

    // The whole chunk converted, in `out`, which keeps its capacity.
    std::string_view convert(std::string_view chunk, std::string& out) const;

  private:
    // The UTF-8 bytes of the character of every byte (1 to 3: every
    // character of the code pages lies in the Basic Multilingual Plane),
    // and in the fourth byte how many there are; stored four at a time.
    std::array<std::uint32_t, 256> forms_;
};

}  // namespace sieveworks
