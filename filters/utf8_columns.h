// Columns of UTF-8 text, for the stages that count them (tabs, word wrap):
// a character takes the columns platform/char_width.h gives it, a lone byte
// one. Well-formed text of ASCII, Latin, Greek, Cyrillic, box-drawing and
// CJK characters is counted a window (32 bytes) at a time from the bytes
// alone; only other characters are decoded and looked up one by one.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "filters/utf8_chars.h"
#include "platform/char_width.h"

namespace sieveworks::utf8 {

// The columns of a window's characters: all of them, and by the bits of
// their first bytes those that take two, none, or as the table says.
struct WindowColumns {
    unsigned columns = 0;
    unsigned wide = 0;
    unsigned zero = 0;
    unsigned lookUp = 0;
};

// The ranges windowColumns knows without looking up, as first byte and a
// range of second bytes; the table test holds them to the generated table.
struct ColumnRange {
    std::uint8_t lead, lowSecond, highSecond;
    unsigned columns;
};
inline constexpr ColumnRange kColumnRanges[] = {
    {0xCC, 0x80, 0xBF, 0},                                                // marks
    {0xC3, 0x80, 0xBF, 1}, {0xC4, 0x80, 0xBF, 1}, {0xC5, 0x80, 0xBF, 1},  // Latin
    {0xC6, 0x80, 0xBF, 1}, {0xC7, 0x80, 0xBF, 1}, {0xC8, 0x80, 0xBF, 1},
    {0xC9, 0x80, 0xBF, 1}, {0xCA, 0x80, 0xBF, 1}, {0xCB, 0x80, 0xBF, 1},
    {0xCE, 0x80, 0xBF, 1}, {0xCF, 0x80, 0xBF, 1},  // Greek
    {0xD0, 0x80, 0xBF, 1}, {0xD1, 0x80, 0xBF, 1},  // Cyrillic
    {0xE2, 0x94, 0x96, 1},                         // box drawing, blocks
    {0xE3, 0x83, 0x83, 2},                         // katakana
    {0xE4, 0x80, 0xB6, 2}, {0xE4, 0xB8, 0xBF, 2},  // CJK, not U+4DC0-U+4DFF
    {0xE5, 0x80, 0xBF, 2}, {0xE6, 0x80, 0xBF, 2}, {0xE7, 0x80, 0xBF, 2},
    {0xE8, 0x80, 0xBF, 2}, {0xE9, 0x80, 0xBF, 2}, {0xEA, 0xB0, 0xBF, 2},
    {0xEB, 0x80, 0xBF, 2}, {0xEC, 0x80, 0xBF, 2},  // Hangul
    {0xED, 0x80, 0x9D, 2},
};

// The columns of every character with a given first byte where the ranges
// above cover all of its second bytes; kLookUp where the table must say.
inline constexpr unsigned kLookUp = 0xFF;
inline constexpr auto kLeadColumns = [] {
    std::array<std::uint8_t, 256> columns{};
    for (auto& c : columns) c = kLookUp;
    for (unsigned b = 0; b < 0x80; ++b) columns[b] = 1;
    for (const auto& range : kColumnRanges) {
        if (range.lowSecond == 0x80 && range.highSecond == 0xBF) {
            columns[range.lead] = static_cast<std::uint8_t>(range.columns);
        }
    }
    return columns;
}();

// The columns of the character `step` found at p; most need no table.
inline unsigned columnsOf(const Byte* p, const Utf8Step& step) {
    if (step.lone) return 1;
    const unsigned known = kLeadColumns[*p];
    return known != kLookUp ? known : charColumns(step.codePoint);
}

// The length of the character at p (0: a sequence that `end` cuts short,
// unless `final` says it is lone bytes) and its columns. Two- and three-byte
// sequences whose lead allows every continuation byte are checked here
// directly; the rest go through utf8Step.
inline std::size_t charColumnsAt(const Byte* p, const Byte* end, bool final, unsigned& columns) {
    const Byte lead = *p;
    if (lead < 0x80) {
        columns = 1;
        return 1;
    }
    const auto left = end - p;
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && isContinuation(p[1])) {
        const unsigned known = kLeadColumns[lead];
        columns = known != kLookUp ? known : charColumns(decodeSequence(p));
        return 2;
    }
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && left >= 3 && isContinuation(p[1]) &&
        isContinuation(p[2])) {
        const unsigned known = kLeadColumns[lead];
        columns = known != kLookUp ? known : charColumns(decodeSequence(p));
        return 3;
    }
    const Utf8Step step = final ? stepTo(p, end) : utf8Step(p, end);
    if (step.length != 0) columns = columnsOf(p, step);
    return step.length;
}

#if defined(__SSE2__)
inline __m128i bytesInRange(__m128i v, int low, int high) {
    const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(static_cast<char>(high - low))),
                          offset);
}

// 0xFF for the first n of 32 bytes, from kTaken + 32 - n.
inline constexpr std::array<std::uint8_t, 64> kTaken = [] {
    std::array<std::uint8_t, 64> t{};
    for (std::size_t i = 0; i < 32; ++i) t[i] = 0xFF;
    return t;
}();

// From the first two bytes alone (kColumnRanges): a combining mark
// (U+0300-U+033F), one column for Latin, Greek, Cyrillic and box drawing,
// two for CJK ideographs, katakana and Hangul syllables. Every other
// character is looked up.
inline WindowColumns windowColumns(const Byte* p, const Utf8Window& w) {
    WindowColumns c;
    if (w.high == 0) {
        c.columns = w.length;
        return c;
    }
    const auto* const taken = kTaken.data() + 32 - w.length;
    __m128i sum = _mm_setzero_si128();
    unsigned one = 0;
    for (unsigned half = 0; half < 2; ++half) {
        const __m128i v = load16(p + 16 * half);
        const __m128i next = load16(p + 16 * half + 1);
        const __m128i cont = _mm_cmpeq_epi8(_mm_and_si128(v, signedBytes(0xC0)), signedBytes(0x80));
        const auto pair = [&](int lead, int low, int high) {
            return _mm_and_si128(_mm_cmpeq_epi8(v, signedBytes(lead)),
                                 bytesInRange(next, low, high));
        };
        const __m128i wide = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(bytesInRange(v, 0xE5, 0xE9), bytesInRange(v, 0xEB, 0xEC)),
                         _mm_or_si128(pair(0xE4, 0x80, 0xB6), pair(0xE4, 0xB8, 0xBF))),
            _mm_or_si128(_mm_or_si128(pair(0xEA, 0xB0, 0xBF), pair(0xED, 0x80, 0x9D)),
                         pair(0xE3, 0x83, 0x83)));
        const __m128i zero = _mm_cmpeq_epi8(v, signedBytes(0xCC));
        // One column for every character, one more if it is wide, one less
        // if it is a mark: 0, 1 or 2 per byte, added up by psadbw.
        const __m128i ones = _mm_set1_epi8(1);
        const __m128i perByte = _mm_and_si128(
            _mm_sub_epi8(_mm_add_epi8(_mm_andnot_si128(cont, ones), _mm_and_si128(wide, ones)),
                         _mm_and_si128(zero, ones)),
            load16(taken + 16 * half));
        sum = _mm_add_epi64(sum, _mm_sad_epu8(perByte, _mm_setzero_si128()));
        c.wide |= maskOf(wide) << 16 * half;
        c.zero |= maskOf(zero) << 16 * half;
        one |= maskOf(_mm_or_si128(
                   _mm_or_si128(bytesInRange(v, 0xC3, 0xCB), bytesInRange(v, 0xCE, 0xD1)),
                   pair(0xE2, 0x94, 0x96)))
               << 16 * half;
    }
    c.wide &= w.starts;
    c.zero &= w.starts;
    c.lookUp = w.starts & w.high & ~(c.wide | c.zero | one);
    c.columns = static_cast<unsigned>(_mm_cvtsi128_si32(sum) +
                                      _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum)));
    for (unsigned rest = c.lookUp; rest != 0; rest &= rest - 1) {
        c.columns += charColumns(decodeSequence(p + __builtin_ctz(rest))) - 1;
    }
    return c;
}
#else
inline WindowColumns windowColumns(const Byte*, const Utf8Window& w) {
    WindowColumns c;
    c.columns = w.length;
    return c;
}
#endif

// The columns of the window's characters that start at the given bits.
inline unsigned columnsIn(const Byte* p, const Utf8Window& w, const WindowColumns& c,
                          unsigned bits) {
    unsigned columns =
        bitCount(w.starts & ~c.lookUp & bits) + bitCount(c.wide & bits) - bitCount(c.zero & bits);
    for (unsigned rest = c.lookUp & bits; rest != 0; rest &= rest - 1) {
        columns += charColumns(decodeSequence(p + __builtin_ctz(rest)));
    }
    return columns;
}

// Adds the columns of the characters from p on to `columns`, up to `end`,
// and returns where it stopped: at end, or, unless `final` says nothing
// after end can finish a character, in front of a sequence end cuts short.
// Bytes up to bufferEnd (not before end) may be read.
inline const Byte* addColumns(const Byte* p, const Byte* const end, const Byte* const bufferEnd,
                              bool final, std::size_t& columns) {
    // After a window that held lone bytes, characters are taken one by one
    // up to its end.
    const Byte* byHand = p;
    while (p < end) {
        if (p >= byHand && bufferEnd - p > kWindow) {
            const Utf8Window w =
                utf8Window(p, static_cast<unsigned>(std::min<std::ptrdiff_t>(kWindow, end - p)));
            if (w.length > 0) {
                columns += windowColumns(p, w).columns;
                p += w.length;
                continue;
            }
            byHand = p + w.byHand;
        }
        const Utf8Step step = *p < 0x80 ? Utf8Step{1, *p, false}
                              : final   ? stepTo(p, end)
                                        : utf8Step(p, end);
        if (step.length == 0) break;
        columns += columnsOf(p, step);
        p += step.length;
    }
    return p;
}

}  // namespace sieveworks::utf8
