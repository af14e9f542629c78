// Columns of UTF-8 text, for the stages that count them (tabs, word wrap):
// a character takes the columns platform/char_width.h gives it, a lone byte
// one. Well-formed text of ASCII, Latin, Greek, Cyrillic, box-drawing and
// CJK characters is counted a window (32 bytes) at a time from the bytes
// alone; only other characters are decoded and looked up one by one. A
// window's running sums (windowPrefix) tell at once which of its bytes reach
// a given column, which is how spaces to tabs finds the spaces that close a
// cell and word wrap the character that goes past the width.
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

// CJK punctuation, hiragana and the first fullwidth forms: two columns
// unless the third byte is in one of kThirdByteExceptions, which are looked
// up. The table test holds these to the generated table too.
inline constexpr ColumnRange kWideUnlessThirdByte[] = {{0xE3, 0x80, 0x82, 2},
                                                       {0xEF, 0xBC, 0xBC, 2}};
struct ByteRange {
    std::uint8_t low, high;
};
inline constexpr ByteRange kThirdByteExceptions[] = {
    {0x80, 0x80}, {0x97, 0x9A}, {0xAA, 0xAD}, {0xBF, 0xBF}};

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

// The classes of a window's characters from their first two bytes
// (kColumnRanges): a combining mark (U+0300-U+033F), one column for Latin,
// Greek, Cyrillic and box drawing, two for CJK ideographs, katakana and
// Hangul syllables; and from the third as well for CJK punctuation, hiragana
// and fullwidth forms (kWideUnlessThirdByte). Every other character is marked
// for looking up. perByte
// holds each lead byte's columns so far (1, 2 for wide, 0 for a mark, 1 for
// one to look up), continuation bytes and bytes past the window 0.
struct WindowClasses {
    WindowColumns masks;
    __m128i perByte[2];
};

// Long: the window holds characters of three or four bytes; Two: of two;
// Ideographs: its characters of three or more bytes all start with E4-E9,
// which are CJK ideographs and two columns wide but for U+4DC0-U+4DFF (E4
// B7), so their second bytes are all that is looked at. What a window lacks
// is not looked for.
template <bool Long, bool Two, bool Ideographs = false>
[[gnu::always_inline]] inline WindowClasses classifyWindowOf(const Byte* p, const Utf8Window& w) {
    WindowClasses k;
    WindowColumns& c = k.masks;
    const auto* const taken = kTaken.data() + 32 - w.length;
    unsigned one = 0;
    for (unsigned half = 0; half < 2; ++half) {
        const __m128i v = load16(p + 16 * half);
        const __m128i next = load16(p + 16 * half + 1);
        // Where `lead` stands, the next byte is a continuation (80-BF, the
        // lowest signed values), so one signed comparison bounds it.
        const auto pair = [&](int lead, int low, int high) {
            __m128i second = _mm_cmpeq_epi8(v, signedBytes(lead));
            if (low > 0x80)
                second = _mm_and_si128(second, _mm_cmpgt_epi8(next, signedBytes(low - 1)));
            if (high < 0xBF)
                second = _mm_and_si128(second, _mm_cmpgt_epi8(signedBytes(high + 1), next));
            return second;
        };
        __m128i wide = _mm_setzero_si128();
        __m128i zero = _mm_setzero_si128();
        if constexpr (Long && Ideographs) {
            wide = _mm_andnot_si128(_mm_and_si128(_mm_cmpeq_epi8(v, signedBytes(0xE4)),
                                                  _mm_cmpeq_epi8(next, signedBytes(0xB7))),
                                    bytesInRange(v, 0xE4, 0xE9));
        } else if constexpr (Long) {
            // The window may read only one byte past itself; a character
            // that starts at its last byte is not whole in it anyway.
            const __m128i third = half == 0 ? load16(p + 2) : _mm_srli_si128(load16(p + 17), 1);
            const __m128i byThird = _mm_andnot_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(third, signedBytes(0x80)),
                                          bytesInRange(third, 0x97, 0x9A)),
                             _mm_or_si128(bytesInRange(third, 0xAA, 0xAD),
                                          _mm_cmpeq_epi8(third, signedBytes(0xBF)))),
                _mm_or_si128(pair(0xE3, 0x80, 0x82), pair(0xEF, 0xBC, 0xBC)));
            // E4 but U+4DC0-U+4DFF (E4 B7).
            const __m128i e4 = _mm_andnot_si128(_mm_cmpeq_epi8(next, signedBytes(0xB7)),
                                                _mm_cmpeq_epi8(v, signedBytes(0xE4)));
            wide = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(bytesInRange(v, 0xE5, 0xE9), bytesInRange(v, 0xEB, 0xEC)),
                             _mm_or_si128(e4, pair(0xE3, 0x83, 0x83))),
                _mm_or_si128(_mm_or_si128(pair(0xEA, 0xB0, 0xBF), pair(0xED, 0x80, 0x9D)),
                             byThird));
            one |= maskOf(pair(0xE2, 0x94, 0x96)) << 16 * half;
        }
        if constexpr (Two) {
            zero = _mm_cmpeq_epi8(v, signedBytes(0xCC));
            one |= maskOf(_mm_or_si128(bytesInRange(v, 0xC3, 0xCB), bytesInRange(v, 0xCE, 0xD1)))
                   << 16 * half;
        }
        // One column for every character (every byte but a continuation),
        // one more if it is wide, one less if it is a mark: 0, 1 or 2 per
        // byte. The masks are -1 where they hold.
        const __m128i first = _mm_and_si128(_mm_cmpgt_epi8(v, signedBytes(0xBF)), _mm_set1_epi8(1));
        k.perByte[half] =
            _mm_and_si128(_mm_add_epi8(_mm_sub_epi8(first, wide), zero), load16(taken + 16 * half));
        if constexpr (Long) c.wide |= maskOf(wide) << 16 * half;
        if constexpr (Two) c.zero |= maskOf(zero) << 16 * half;
    }
    c.wide &= w.starts;
    c.zero &= w.starts;
    c.lookUp = w.starts & w.high & ~(c.wide | c.zero | one);
    return k;
}

[[gnu::always_inline]] inline WindowClasses classifyWindow(const Byte* p, const Utf8Window& w) {
    const bool two = (w.high & w.starts & ~w.longLeads) != 0;
    if (w.longLeads == 0) return classifyWindowOf<false, true>(p, w);
    const unsigned ideographs = maskOf(bytesInRange(load16(p), 0xE4, 0xE9)) |
                                maskOf(bytesInRange(load16(p + 16), 0xE4, 0xE9)) << 16;
    if ((w.longLeads & ~ideographs) == 0) {
        return two ? classifyWindowOf<true, true, true>(p, w)
                   : classifyWindowOf<true, false, true>(p, w);
    }
    return two ? classifyWindowOf<true, true>(p, w) : classifyWindowOf<true, false>(p, w);
}

// The columns of the window's characters: the known ones added up by psadbw,
// the others looked up.
[[gnu::always_inline]] inline WindowColumns windowColumns(const Byte* p, const Utf8Window& w) {
    if (w.high == 0) {
        WindowColumns c;
        c.columns = w.length;
        return c;
    }
    WindowClasses k = classifyWindow(p, w);
    const __m128i sum = _mm_add_epi64(_mm_sad_epu8(k.perByte[0], _mm_setzero_si128()),
                                      _mm_sad_epu8(k.perByte[1], _mm_setzero_si128()));
    WindowColumns& c = k.masks;
    c.columns = static_cast<unsigned>(_mm_cvtsi128_si32(sum) +
                                      _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum)));
    for (unsigned rest = c.lookUp; rest != 0; rest &= rest - 1) {
        c.columns += charColumns(decodeSequence(p + __builtin_ctz(rest))) - 1;
    }
    return c;
}

// A window's columns byte by byte: bytes[i] is the columns of the characters
// that start at or before byte i, so a character's continuation bytes repeat
// the figure of its first byte, and bytes from w.length on hold the total.
// zero marks the characters that take no column.
struct WindowPrefix {
    alignas(16) std::uint8_t bytes[32];
    unsigned columns = 0;
    unsigned zero = 0;
};

[[gnu::always_inline]] inline void windowPrefix(const Byte* p, const Utf8Window& w,
                                                WindowPrefix& prefix) {
    __m128i low, high;
    if (w.high == 0) {
        // ASCII: byte i closes column i + 1.
        const __m128i iota = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        const __m128i length = _mm_set1_epi8(static_cast<char>(w.length));
        low = _mm_min_epu8(iota, length);
        high = _mm_min_epu8(_mm_add_epi8(iota, _mm_set1_epi8(16)), length);
        prefix.zero = 0;
    } else {
        WindowClasses k = classifyWindow(p, w);
        prefix.zero = k.masks.zero;
        if (k.masks.lookUp != 0) {
            _mm_store_si128(reinterpret_cast<__m128i*>(prefix.bytes), k.perByte[0]);
            _mm_store_si128(reinterpret_cast<__m128i*>(prefix.bytes + 16), k.perByte[1]);
            for (unsigned rest = k.masks.lookUp; rest != 0; rest &= rest - 1) {
                const auto at = static_cast<unsigned>(__builtin_ctz(rest));
                const unsigned columns = charColumns(decodeSequence(p + at));
                prefix.bytes[at] = static_cast<std::uint8_t>(columns);
                if (columns == 0) prefix.zero |= 1u << at;
            }
            k.perByte[0] = _mm_load_si128(reinterpret_cast<const __m128i*>(prefix.bytes));
            k.perByte[1] = _mm_load_si128(reinterpret_cast<const __m128i*>(prefix.bytes + 16));
        }
        // Running sums in four doubling steps, the second half on top of the
        // first's total.
        low = k.perByte[0];
        high = k.perByte[1];
        low = _mm_add_epi8(low, _mm_slli_si128(low, 1));
        high = _mm_add_epi8(high, _mm_slli_si128(high, 1));
        low = _mm_add_epi8(low, _mm_slli_si128(low, 2));
        high = _mm_add_epi8(high, _mm_slli_si128(high, 2));
        low = _mm_add_epi8(low, _mm_slli_si128(low, 4));
        high = _mm_add_epi8(high, _mm_slli_si128(high, 4));
        low = _mm_add_epi8(low, _mm_slli_si128(low, 8));
        high = _mm_add_epi8(high, _mm_slli_si128(high, 8));
        const __m128i lowTotal =
            _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_unpackhi_epi8(low, low), 0xFF), 0xFF);
        high = _mm_add_epi8(high, lowTotal);
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(prefix.bytes), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(prefix.bytes + 16), high);
    prefix.columns = static_cast<unsigned>(_mm_extract_epi16(high, 7)) >> 8;
}
#else
// Without SSE2 utf8Window takes no window, so these are never reached.
inline WindowColumns windowColumns(const Byte*, const Utf8Window& w) {
    WindowColumns c;
    c.columns = w.length;
    return c;
}
struct WindowPrefix {
    std::uint8_t bytes[32];
    unsigned columns = 0;
    unsigned zero = 0;
};
inline void windowPrefix(const Byte*, const Utf8Window&, WindowPrefix& prefix) { prefix = {}; }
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
    // Characters are taken one by one up to and with a lone byte that a
    // window found.
    const Byte* byHand = p;
    while (p < end) {
        if (p >= byHand && bufferEnd - p > kWindow) {
            const Utf8Window w =
                utf8Window(p, static_cast<unsigned>(std::min<std::ptrdiff_t>(kWindow, end - p)));
            if (w.length > 0) {
                columns += windowColumns(p, w).columns;
                byHand = p + w.length + w.byHand;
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
