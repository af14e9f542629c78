// Characters of UTF-8 text as the stages meet them: in chunks, with lone
// bytes among them (see platform/utf8.h for how bytes are cut into
// characters).
//
// A chunk may end inside a sequence that is well formed so far; only the
// next bytes decide whether it is one character or lone bytes. A stage keeps
// those bytes in a Utf8Carry (filters/utf8_carry.h), so the characters it
// sees never depend on where chunks were cut.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filters/utf8_carry.h"
#include "platform/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sieveworks::utf8 {

using Byte = unsigned char;

inline bool isContinuation(Byte b) { return (b & 0xC0) == 0x80; }

// utf8Step for text that ends for good at `end` (a line end or another ASCII
// byte follows, or nothing will): a sequence cut short there is lone bytes.
inline Utf8Step stepTo(const Byte* p, const Byte* end) {
    const Utf8Step step = utf8Step(p, end);
    return step.length != 0 ? step : Utf8Step{1, *p, true};
}

// The first byte from 0x80 on in [p, end), or end.
inline const Byte* findHigh(const Byte* p, const Byte* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
        if (mask != 0) return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (p < end && *p < 0x80) ++p;
    return p;
}

// The start of the last character of [begin, end), which is not empty.
// `begin` is the start of a character and [begin, end) ends for good (see
// stepTo). A lead byte always starts a character, so the last one is found
// from the end without decoding the text before it.
inline const Byte* lastCharStart(const Byte* begin, const Byte* end) {
    const Byte* last = end - 1;
    if (!isContinuation(*last)) return last;
    const Byte* lead = last;
    while (lead > begin && last - lead < 3 && isContinuation(*lead)) --lead;
    if (!isContinuation(*lead) && stepTo(lead, end).length == static_cast<std::size_t>(end - lead))
        return lead;
    return last;
}

// The end of the character that holds the byte at `at`: `at` itself when a
// character starts there. The character must lie whole in [begin, end), and
// `begin` must start a character.
inline const Byte* charEnd(const Byte* begin, const Byte* at, const Byte* end) {
    if (!isContinuation(*at)) return at;
    const Byte* lead = at;
    while (lead > begin && at - lead < 3 && isContinuation(*lead)) --lead;
    if (isContinuation(*lead)) return at;
    const Byte* const after = lead + stepTo(lead, end).length;
    return after > at ? after : at;
}

// The characters that lie whole in the first `limit` bytes (at most
// kWindow) at p, when those bytes hold only ASCII and well-formed sequences:
// the cheap way through text that needs no decoding byte by byte. Bit i of a
// mask stands for p[i].
inline constexpr unsigned kWindow = 32;

struct Utf8Window {
    unsigned length = 0;  // bytes taken, up to the last whole character; 0: decode by hand
    unsigned starts = 0;  // the bytes that start a character
    unsigned high = 0;    // the bytes from 0x80 on
    // How many bytes to decode by hand before trying another window: with
    // length 0 from the window's start, otherwise after its end (up to and
    // with the lone byte that ended it).
    unsigned byHand = 1;
    unsigned longLeads = 0;  // the characters of three or four bytes
};

inline unsigned lowBits(unsigned n) { return n >= 32 ? ~0u : (1u << n) - 1; }

inline unsigned bitCount(unsigned x) {
    // __builtin_popcount is a library call on processors the build does not
    // assume.
    x = x - (x >> 1 & 0x55555555u);
    x = (x & 0x33333333u) + (x >> 2 & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

#if defined(__SSE2__)
// Bytes as signed values: 0x80 is -128, 0xFF is -1.
inline __m128i signedBytes(int b) { return _mm_set1_epi8(static_cast<char>(b)); }
inline unsigned maskOf(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
inline __m128i load16(const Byte* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The bytes of p[0, 16) that can never be well formed where they stand, as
// far as the byte and the one after it tell: C0, C1, F5-FF, and E0, ED, F0,
// F4 followed by a byte that makes an overlong form, a surrogate or a code
// point beyond U+10FFFF.
inline unsigned neverWellFormed(const Byte* p) {
    const __m128i v = load16(p);
    const __m128i next = load16(p + 1);
    const __m128i never =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(v, signedBytes(0xFE)), signedBytes(0xC0)),
                     _mm_cmpgt_epi8(v, signedBytes(0xF4)));
    const __m128i outOfRange =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, signedBytes(0xE0)),
                                                _mm_cmpgt_epi8(signedBytes(0xA0), next)),
                                  _mm_and_si128(_mm_cmpeq_epi8(v, signedBytes(0xED)),
                                                _mm_cmpgt_epi8(next, signedBytes(0x9F)))),
                     _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, signedBytes(0xF0)),
                                                _mm_cmpgt_epi8(signedBytes(0x90), next)),
                                  _mm_and_si128(_mm_cmpeq_epi8(v, signedBytes(0xF4)),
                                                _mm_cmpgt_epi8(next, signedBytes(0x8F)))));
    return maskOf(_mm_or_si128(never, outOfRange)) & maskOf(v);
}

// utf8Window for windows that hold more than ASCII and the common sequences:
// lone bytes, four-byte sequences, and E0 or ED with their narrower second
// bytes.
[[gnu::noinline]] inline Utf8Window utf8WindowOfAnyBytes(const Byte* p, unsigned limit) {
    const __m128i low = load16(p);
    const __m128i high = load16(p + 16);
    const unsigned inLimit = lowBits(limit);
    const unsigned all = maskOf(low) | maskOf(high) << 16;
    Utf8Window w;
    w.high = all & inLimit;
    // Bits 6, 5 and 4 of every byte, moved up to bit 7 where movemask sees
    // them: a byte from 0x80 on is a continuation without bit 6, a lead of
    // three or more bytes with bit 5, of four with bit 4 too.
    const auto bitMask = [&](int shift) {
        return maskOf(_mm_sll_epi16(low, _mm_cvtsi32_si128(shift))) |
               maskOf(_mm_sll_epi16(high, _mm_cvtsi32_si128(shift))) << 16;
    };
    const unsigned bit6 = bitMask(1);
    const unsigned bit5 = bitMask(2);
    const unsigned bit4 = bitMask(3);
    const unsigned cont = all & ~bit6;
    const unsigned long3 = bit5;
    const unsigned long4 = bit5 & bit4;
    const unsigned never = neverWellFormed(p) | neverWellFormed(p + 16) << 16;
    // The bytes that are not part of a whole, well-formed character among
    // the first n, where the last character that reaches past n is left
    // out: cut says up to where.
    const auto lonesIn = [&](unsigned n, unsigned& cut) {
        const unsigned leads = all & bit6 & lowBits(n);
        const auto last = static_cast<unsigned>(31 - __builtin_clz(leads | 1u));
        const unsigned lastLength = 2 + (long3 >> last & 1u) + (long4 >> last & 1u);
        cut = leads != 0 && last + lastLength > n ? last : n;
        const unsigned taken = lowBits(cut);
        const unsigned leadsTaken = leads & taken;
        // A continuation is expected after every lead, up to three after the
        // long ones; only the last lead can reach past n, and that one is
        // left out.
        const unsigned expected =
            leadsTaken << 1 | (leadsTaken & long3) << 2 | (leadsTaken & long4) << 3;
        return (expected & ~taken) | ((cont & taken) ^ expected) | (never & taken);
    };
    unsigned cut = 0;
    const unsigned lone = lonesIn(limit, cut);
    w.byHand = 0;
    if (lone != 0) {
        // Characters that start three bytes or more before the first
        // trouble are whole and well formed.
        const auto trouble = static_cast<unsigned>(__builtin_ctz(lone));
        if (trouble < 4 || lonesIn(trouble - 3, cut) != 0 || cut == 0) {
            w.length = 0;
            w.byHand = trouble + 1;
            return w;
        }
        w.byHand = trouble + 1 - cut;
    }
    if (cut == 0) {
        // A sequence that the limit cuts short is all there is.
        w.high = 0;
        w.byHand = 1;
        return w;
    }
    const unsigned taken = lowBits(cut);
    w.length = cut;
    w.starts = ~cont & taken;
    w.high &= taken;
    w.longLeads = long3 & w.starts & w.high;
    return w;
}

// Needs kWindow + 1 readable bytes at p: the byte after each lead is looked
// at too.
[[gnu::always_inline]] inline Utf8Window utf8Window(const Byte* p, unsigned limit) {
    const __m128i low = load16(p);
    const __m128i high = load16(p + 16);
    const unsigned inLimit = lowBits(limit);
    const unsigned all = maskOf(low) | maskOf(high) << 16;
    Utf8Window w;
    w.high = all & inLimit;
    if (w.high == 0) {
        w.length = limit;
        w.starts = inLimit;
        w.byHand = 0;
        return w;
    }
    {
        // Most text holds only sequences of two bytes and of three whose
        // first byte takes any continuation (not E0 or ED): those are well
        // formed when the continuations stand exactly where their leads want
        // them, which a few masks tell.
        const auto classes = [](__m128i v, unsigned& cont, unsigned& two, unsigned& three) {
            cont = maskOf(_mm_cmpgt_epi8(signedBytes(0xC0), v));
            const __m128i twoBytes = _mm_cmpeq_epi8(
                _mm_min_epu8(_mm_sub_epi8(v, signedBytes(0xC2)), signedBytes(0xDF - 0xC2)),
                _mm_sub_epi8(v, signedBytes(0xC2)));
            const __m128i threeBytes = _mm_andnot_si128(
                _mm_cmpeq_epi8(v, signedBytes(0xED)),
                _mm_cmpeq_epi8(
                    _mm_min_epu8(_mm_sub_epi8(v, signedBytes(0xE1)), signedBytes(0xEF - 0xE1)),
                    _mm_sub_epi8(v, signedBytes(0xE1))));
            two = maskOf(twoBytes);
            three = maskOf(threeBytes);
        };
        unsigned cont0, two0, three0, cont1, two1, three1;
        classes(low, cont0, two0, three0);
        classes(high, cont1, two1, three1);
        const unsigned cont = (cont0 | cont1 << 16) & inLimit;
        unsigned two = (two0 | two1 << 16) & inLimit;
        unsigned three = (three0 | three1 << 16) & inLimit;
        if ((w.high & ~(cont | two | three)) == 0) {
            const auto expect = [&] {
                return (std::uint64_t{two} | three) << 1 | std::uint64_t{three} << 2;
            };
            unsigned cut = limit;
            if (expect() >> limit != 0) {
                // Only the last character can reach past the limit; it is
                // left out.
                cut = static_cast<unsigned>(31 - __builtin_clz(two | three));
                two &= lowBits(cut);
                three &= lowBits(cut);
            }
            const unsigned taken = lowBits(cut);
            const std::uint64_t expected = expect();
            if (cut > 0 && expected >> cut == 0 && (cont & taken) == expected) {
                w.length = cut;
                w.starts = ~cont & taken;
                w.high &= taken;
                w.longLeads = three;
                w.byHand = 0;
                return w;
            }
        }
    }
    return utf8WindowOfAnyBytes(p, limit);
}
#else
inline Utf8Window utf8Window(const Byte*, unsigned) { return {}; }
#endif

// The code point of the well-formed sequence of two to four bytes at p.
inline char32_t decodeSequence(const Byte* p) {
    if (p[0] < 0xE0) return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    if (p[0] < 0xF0)
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
           (p[3] & 0x3F);
}

}  // namespace sieveworks::utf8
