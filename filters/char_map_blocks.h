// The inner loops of TCharMapFilter in UTF-8 (filters/char_map.h): every
// character of a text written as one byte of a single-byte code page, or
// none.
//
// Two ways give the same bytes. mapCharsByStep goes a character at a time
// and is the reference. mapCharsByBlock takes fixed blocks of 32 bytes that
// hold only ASCII and the common two- and three-byte sequences (checked from
// masks, not decoded): ASCII that the byte table keeps and characters whose
// lead byte alone decides their byte (every Cyrillic letter to "?", every
// CJK ideograph to a space, ...) are written from vector lookups, two-byte
// characters of a few other leads (Latin-1, Greek) by a lookup of their
// second byte, the rest one by one, and the bytes are packed by shuffle; a
// block with anything else, and 256 bytes from it, go by step, so text with
// lone bytes in every line goes about as fast as by step alone. Fixed blocks, because a window that
// ends where its last character ends makes every block wait for the one
// before. It needs SSSE3, which a caller checks with scan::hasShuffle().
#pragma once

#include <array>
#include <cstdint>

#include "filters/utf8_chars.h"
#include "platform/codepage.h"

namespace sieveworks {

// What a stage maps, with the lookups the loops need ready made.
struct CharMapTables {
    CharMapTables(const ByteTable& bytes, const CodePointMap& chars);

    const ByteTable& bytes;  // ASCII and lone bytes
    CodePointMap chars;      // characters of two to four bytes
    bool asciiKept;          // bytes keeps every byte below 0x80 as it is
    bool printableKept;      // ... at least CR, LF and 32 to 125
    // chars for every code point below U+0800, that of a two-byte sequence
    // being (lead & 0x1F) << 6 | (second & 0x3F).
    std::array<std::uint8_t, 0x800> below800;
    // For the leads C0 to EF: the byte every character that begins with
    // the lead maps to, or 0 when they differ or one is left out.
    alignas(16) std::array<std::uint8_t, 48> byLead;
    // For the two-byte leads C0 to DF, the row of below800 that holds their
    // characters.
    const std::uint8_t* bySecond(unsigned lead) const {
        return below800.data() + ((lead & 0x1F) << 6);
    }
};

// Writes the characters of [p, end) at dst, stopping at a sequence cut short
// by `end`, and returns where it stopped; dst is advanced past the bytes
// written.
const utf8::Byte* mapCharsByStep(const utf8::Byte* p, const utf8::Byte* end, char*& dst,
                                 const CharMapTables& t);

#if defined(__SSE2__)
// The same for a stretch that ends where fewer than 48 bytes are left
// before `end`, which it returns; the bytes from there on are for
// mapCharsByStep. Needs SSSE3. 16 bytes after the last one written at dst
// may be overwritten, and no more is written than read.
const utf8::Byte* mapCharsByBlock(const utf8::Byte* p, const utf8::Byte* end, char*& dst,
                                  const CharMapTables& t);
#endif

}  // namespace sieveworks
