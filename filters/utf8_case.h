// Case changes of UTF-8 text for the case filters, character by character
// and, where the processor allows, 32 bytes at a time. A well-formed
// sequence follows Unicode's simple mappings; ASCII and lone bytes follow
// the Windows-1252 tables. Internal to filters/case_filters.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/byte_scan.h"
#include "filters/case_filters.h"
#include "filters/utf8_carry.h"

namespace sieveworks::case_detail {

// Room for the output of `size` bytes of input: a character grows by at most
// half, and a block store may write 32 bytes past the output's end.
constexpr std::size_t utf8Room(std::size_t size) { return size + size / 2 + 40; }

// The bytes where a letter may begin: ASCII letters and every byte above
// 0x7F, which the character that begins there decides on.
constexpr scan::ByteSet makeLetterStarts() {
    scan::ByteSet set;
    for (int b = 0; b < 256; ++b) {
        if (b >= 0x80 || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            set.insert(static_cast<unsigned char>(b));
    }
    return set;
}

inline constexpr scan::ByteSet kLetterStarts = makeLetterStarts();

// Each of these writes the character at `bytes` (`ch`, complete) at out, as
// it says, and returns the end of what it wrote.
char* changeCharacter(const Utf8Step& ch, const unsigned char* bytes, char* out, CaseChange change);
// Title case; `inside` is 1 inside a word and follows the character.
char* titleCharacter(const Utf8Step& ch, const unsigned char* bytes, char* out,
                     std::uint64_t& inside);
// The capital that begins a word or a sentence.
char* capitalise(const Utf8Step& ch, const unsigned char* bytes, char* out);

// The complete characters of `text`, changed, at out; returns the end of the
// output.
char* changeCaseUtf8(const Utf8Span& text, char* out, CaseChange change);
char* titleCaseUtf8(const Utf8Span& text, char* out, std::uint64_t& inside);

}  // namespace sieveworks::case_detail
