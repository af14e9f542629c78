// The pieces the case filters share: the Windows-1252 case tables of title
// case, and the case of letters by arithmetic on 16 or 32 bytes at a time
// (SSE2, AVX2 where the processor has it). Internal to filters/case_*.cpp.
#pragma once

#include <cstdint>

#include "filters/case_filters.h"
#include "platform/codepage.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace sieveworks::case_detail {

// Small letters become capitals, capitals small, anything else stays.
const ByteTable& toggleTable();

// The table of upper, lower or toggle case.
const ByteTable& changeTable(CaseChange change);

// Title case byte by byte: whether a byte starts a word or goes on with one,
// and the byte upper-cased (cased[0]) or lower-cased (cased[1]).
struct TitleTables {
    std::uint8_t starts[256];
    std::uint8_t continues[256];
    const std::uint8_t* cased[2];
    bool blockRulesHold;
};

const TitleTables& titleTables();

#if defined(__SSE2__)
bool haveAvx2();

// The Windows-1252 letters by arithmetic, sixteen bytes at a time: A-Z and
// 0xC0-0xDE without 0xD7 once bit 0x20 is cleared; 0x8A, 0x8C, 0x8E once bit
// 0x10 is cleared; 0x9F and 0xFF. The two cases of a letter differ in `flip`
// (0x20, 0x10 or 0x60), set in the lower-case form and clear in the upper.
struct TitleClasses {
    __m128i flip;
    unsigned letters;
    unsigned continues;
};

inline __m128i set1(int b) { return _mm_set1_epi8(static_cast<char>(b)); }

// Bytes in [low, low + count) of v, as a signed compare after moving low to
// -128.
inline __m128i inRange(__m128i v, int low, int count) {
    return _mm_cmplt_epi8(_mm_add_epi8(v, set1(0x80 - low)), set1(-128 + count));
}

inline TitleClasses classifyTitle(__m128i v) {
    const __m128i folded = _mm_and_si128(v, set1(0xDF));
    const __m128i block = _mm_or_si128(
        inRange(folded, 'A', 26),
        _mm_andnot_si128(_mm_cmpeq_epi8(folded, set1(0xD7)), inRange(folded, 0xC0, 31)));
    const __m128i folded10 = _mm_and_si128(v, set1(0xEF));
    const __m128i scattered = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(folded10, set1(0x8A)), _mm_cmpeq_epi8(folded10, set1(0x8C))),
        _mm_cmpeq_epi8(folded10, set1(0x8E)));
    const __m128i yDiaeresis =
        _mm_or_si128(_mm_cmpeq_epi8(v, set1(0x9F)), _mm_cmpeq_epi8(v, set1(0xFF)));
    const __m128i letter = _mm_or_si128(_mm_or_si128(block, scattered), yDiaeresis);
    const __m128i other =
        _mm_or_si128(inRange(v, '0', 10),
                     _mm_or_si128(_mm_cmpeq_epi8(v, set1('_')), _mm_cmpeq_epi8(v, set1('\''))));
    TitleClasses classes;
    classes.flip = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(block, set1(0x20)), _mm_and_si128(scattered, set1(0x10))),
        _mm_and_si128(yDiaeresis, set1(0x60)));
    classes.letters = static_cast<unsigned>(_mm_movemask_epi8(letter));
    classes.continues = classes.letters | static_cast<unsigned>(_mm_movemask_epi8(other));
    return classes;
}

// 0xFF in each byte whose bit is set in the 16-bit mask.
inline __m128i expandMask(unsigned mask) {
    __m128i t = _mm_cvtsi32_si128(static_cast<int>(mask));
    t = _mm_unpacklo_epi8(t, t);
    t = _mm_unpacklo_epi16(t, t);
    t = _mm_unpacklo_epi32(t, t);
    const __m128i bits = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    return _mm_cmpeq_epi8(_mm_and_si128(t, bits), bits);
}

// The letters among 64 bytes that begin a word, given the bytes' letters
// and word bytes as bit masks; `inside` (0 or 1) tells whether the byte
// before them left a word open, and is set to whether the last of them does.
//
// Inside a run of word bytes, the word begins at the run's first letter; the
// bytes before it (digits, "_", apostrophes) are outside. Those leading bytes
// are found with one addition: a carry entered at the start of each run of
// non-letter word bytes ripples through exactly that run and stops at the
// first letter or at the run's end.
//
// Bit j of inWord tells whether byte j leaves a word open. It depends only on
// the bits up to j, so a block that ends early reads its state below the end.
inline std::uint64_t titleCapitals(std::uint64_t letters, std::uint64_t continues,
                                   std::uint64_t inside, std::uint64_t& inWord) {
    const std::uint64_t nonLetters = continues & ~letters;
    const std::uint64_t runStarts = nonLetters & ~((continues << 1) | inside);
    const std::uint64_t leading = nonLetters & ~(nonLetters + runStarts);
    inWord = continues & ~leading;
    return letters & ~((inWord << 1) | inside);
}

inline std::uint64_t titleCapitals(std::uint64_t letters, std::uint64_t continues,
                                   std::uint64_t& inside) {
    std::uint64_t inWord;
    const std::uint64_t capitals = titleCapitals(letters, continues, inside, inWord);
    inside = inWord >> 63;
    return capitals;
}

// The same, 32 bytes at a time.
__attribute__((target("avx2"))) inline __m256i set1x(int b) {
    return _mm256_set1_epi8(static_cast<char>(b));
}

__attribute__((target("avx2"))) inline __m256i inRange(__m256i v, int low, int count) {
    return _mm256_cmpgt_epi8(set1x(-128 + count), _mm256_add_epi8(v, set1x(0x80 - low)));
}

struct WideTitleClasses {
    __m256i flip;
    std::uint32_t letters;
    std::uint32_t continues;
};

__attribute__((target("avx2"))) inline WideTitleClasses classifyTitle(__m256i v) {
    const __m256i folded = _mm256_and_si256(v, set1x(0xDF));
    const __m256i block = _mm256_or_si256(
        inRange(folded, 'A', 26),
        _mm256_andnot_si256(_mm256_cmpeq_epi8(folded, set1x(0xD7)), inRange(folded, 0xC0, 31)));
    const __m256i folded10 = _mm256_and_si256(v, set1x(0xEF));
    const __m256i scattered =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(folded10, set1x(0x8A)),
                                        _mm256_cmpeq_epi8(folded10, set1x(0x8C))),
                        _mm256_cmpeq_epi8(folded10, set1x(0x8E)));
    const __m256i yDiaeresis =
        _mm256_or_si256(_mm256_cmpeq_epi8(v, set1x(0x9F)), _mm256_cmpeq_epi8(v, set1x(0xFF)));
    const __m256i letter = _mm256_or_si256(_mm256_or_si256(block, scattered), yDiaeresis);
    const __m256i other = _mm256_or_si256(
        inRange(v, '0', 10),
        _mm256_or_si256(_mm256_cmpeq_epi8(v, set1x('_')), _mm256_cmpeq_epi8(v, set1x('\''))));
    WideTitleClasses classes;
    classes.flip = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(block, set1x(0x20)),
                                                   _mm256_and_si256(scattered, set1x(0x10))),
                                   _mm256_and_si256(yDiaeresis, set1x(0x60)));
    classes.letters = static_cast<std::uint32_t>(_mm256_movemask_epi8(letter));
    classes.continues = classes.letters | static_cast<std::uint32_t>(_mm256_movemask_epi8(other));
    return classes;
}

__attribute__((target("avx2"))) inline __m256i expandWideMask(std::uint32_t mask) {
    const __m256i spread =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(mask)),
                            _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2,
                                             2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
    const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bits), bits);
}

#endif

}  // namespace sieveworks::case_detail
