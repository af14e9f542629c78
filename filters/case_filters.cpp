#include "filters/case_filters.h"

#include <cstring>

#include "filters/byte_scan.h"
#include "filters/byte_translate.h"
#include "filters/char_classes.h"
#include "platform/unicode_case.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace sieveworks {

namespace {

ByteTable makeToggleTable() {
    ByteTable table{};
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<std::uint8_t>(b);
        const std::uint8_t u = ansiUpper(c);
        table[c] = u != c ? u : ansiLower(c);
    }
    return table;
}

const ByteTable& toggleTable() {
    static const ByteTable table = makeToggleTable();
    return table;
}

struct TitleTables {
    std::uint8_t starts[256];
    std::uint8_t continues[256];
    const std::uint8_t* cased[2];
    bool blockRulesHold;
};

#if defined(__SSE2__)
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

// Title-cases 64 bytes: each capital gets its upper-case form, every other
// letter its lower-case one.
inline void titleBlock(const unsigned char* in, char* dst, std::uint64_t& inside) {
    __m128i v[4];
    __m128i flip[4];
    std::uint64_t letters = 0;
    std::uint64_t continues = 0;
    for (int k = 0; k < 4; ++k) {
        v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * k));
        const TitleClasses classes = classifyTitle(v[k]);
        flip[k] = classes.flip;
        letters |= static_cast<std::uint64_t>(classes.letters) << (16 * k);
        continues |= static_cast<std::uint64_t>(classes.continues) << (16 * k);
    }
    const std::uint64_t capitals = titleCapitals(letters, continues, inside);
    for (int k = 0; k < 4; ++k) {
        const __m128i capital = expandMask(static_cast<unsigned>(capitals >> (16 * k)) & 0xFFFFu);
        const __m128i lower = _mm_or_si128(v[k], flip[k]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k),
                         _mm_xor_si128(lower, _mm_and_si128(flip[k], capital)));
    }
}

// The same 64 bytes as two halves of 32.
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

__attribute__((target("avx2"))) std::size_t titleBlocksAvx2(const unsigned char* in, char* dst,
                                                            std::size_t n, std::uint64_t& inside) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32));
        const WideTitleClasses lowClasses = classifyTitle(low);
        const WideTitleClasses highClasses = classifyTitle(high);
        const std::uint64_t letters =
            lowClasses.letters | static_cast<std::uint64_t>(highClasses.letters) << 32;
        const std::uint64_t continues =
            lowClasses.continues | static_cast<std::uint64_t>(highClasses.continues) << 32;
        const std::uint64_t capitals = titleCapitals(letters, continues, inside);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(dst + i),
            _mm256_xor_si256(
                _mm256_or_si256(low, lowClasses.flip),
                _mm256_and_si256(lowClasses.flip,
                                 expandWideMask(static_cast<std::uint32_t>(capitals)))));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(dst + i + 32),
            _mm256_xor_si256(
                _mm256_or_si256(high, highClasses.flip),
                _mm256_and_si256(highClasses.flip,
                                 expandWideMask(static_cast<std::uint32_t>(capitals >> 32)))));
    }
    return i;
}

bool haveAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// Upper, lower or toggle case by the same arithmetic, 32 bytes at a time;
// returns how many bytes it did.
__attribute__((target("avx2"))) std::size_t changeCaseAvx2(const unsigned char* in, char* dst,
                                                           std::size_t n, CaseChange change) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i flip = classifyTitle(bytes).flip;
        const __m256i changed = change == CaseChange::Upper   ? _mm256_andnot_si256(flip, bytes)
                                : change == CaseChange::Lower ? _mm256_or_si256(bytes, flip)
                                                              : _mm256_xor_si256(bytes, flip);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), changed);
    }
    return i;
}

// The rules above, byte by byte. The block path runs only while they agree
// with the case tables and character classes, so that a change to those
// falls back to the table loop instead of going wrong.
bool blockRulesMatch(const TitleTables& t) {
    for (int b = 0; b < 256; ++b) {
        const unsigned folded = static_cast<unsigned>(b) & 0xDF;
        const bool block = (folded >= 'A' && folded <= 'Z') ||
                           (folded >= 0xC0 && folded <= 0xDE && folded != 0xD7);
        const unsigned folded10 = static_cast<unsigned>(b) & 0xEF;
        const bool scattered = folded10 == 0x8A || folded10 == 0x8C || folded10 == 0x8E;
        const bool yDiaeresis = b == 0x9F || b == 0xFF;
        const unsigned flip = block ? 0x20 : scattered ? 0x10 : yDiaeresis ? 0x60 : 0;
        const bool letter = flip != 0;
        const bool other = (b >= '0' && b <= '9') || b == '_' || b == '\'';
        if (t.starts[b] != (letter ? 1 : 0) || t.continues[b] != (letter || other ? 1 : 0) ||
            kAnsiUpper[static_cast<std::size_t>(b)] != (static_cast<unsigned>(b) & ~flip) ||
            kAnsiLower[static_cast<std::size_t>(b)] != (static_cast<unsigned>(b) | flip))
            return false;
    }
    return true;
}
#endif

const TitleTables& titleTables() {
    static const TitleTables tables = [] {
        TitleTables t{};
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<std::uint8_t>(b);
            t.starts[b] = letterChars().contains(c) ? 1 : 0;
            t.continues[b] = wordChars().contains(c) || c == '\'' ? 1 : 0;
        }
        t.cased[0] = kAnsiUpper.data();
        t.cased[1] = kAnsiLower.data();
#if defined(__SSE2__)
        t.blockRulesHold = blockRulesMatch(t);
#endif
        return t;
    }();
    return tables;
}

const ByteTable& changeTable(CaseChange change) {
    return change == CaseChange::Upper   ? kAnsiUpper
           : change == CaseChange::Lower ? kAnsiLower
                                         : toggleTable();
}

// The whole chunk through `table`, by arithmetic where the processor and
// the case rules allow.
std::string_view changeCase(std::string_view chunk, char* dst, CaseChange change,
                            const ByteTable& table) {
    const auto* in = scan::bytes(chunk.data());
    const std::size_t n = chunk.size();
    std::size_t done = 0;
#if defined(__SSE2__)
    if (titleTables().blockRulesHold && haveAvx2()) done = changeCaseAvx2(in, dst, n, change);
#endif
    translateBytes(in + done, reinterpret_cast<std::uint8_t*>(dst) + done, n - done, table);
    return {dst, n};
}

// ---- UTF-8 ----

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

constexpr scan::ByteSet kLetterStarts = makeLetterStarts();

// Room for the output of `size` bytes of input: a character grows by at most
// half, and a block store may write 32 bytes past the output's end.
constexpr std::size_t utf8Room(std::size_t size) { return size + size / 2 + 40; }

// A character's bytes, copied, or its code point mapped by `delta`.
inline char* writeMapped(const Utf8Step& ch, const unsigned char* bytes, std::int32_t delta,
                         char* out) {
    if (delta == 0) {
        std::memcpy(out, bytes, ch.length);
        return out + ch.length;
    }
    return appendUtf8(out, ch.codePoint + static_cast<char32_t>(delta));
}

// One character upper-, lower- or toggle-cased. ASCII and lone bytes go
// through the Windows-1252 table, which is Unicode's mapping on ASCII.
inline char* changeCharacter(const Utf8Step& ch, const unsigned char* bytes, char* out,
                             CaseChange change, const ByteTable& table) {
    if (ch.length == 1) {
        *out = static_cast<char>(table[bytes[0]]);
        return out + 1;
    }
    const UnicodeCase& c = unicodeCase(ch.codePoint);
    const std::int32_t delta = change == CaseChange::Upper   ? c.upper
                               : change == CaseChange::Lower ? c.lower
                               : c.upper != 0                ? c.upper
                                                             : c.lower;
    return writeMapped(ch, bytes, delta, out);
}

// One character of title case; `inside` is 1 inside a word.
inline char* titleCharacter(const Utf8Step& ch, const unsigned char* bytes, char* out,
                            std::uint64_t& inside) {
    if (ch.length == 1) {
        const TitleTables& t = titleTables();
        const unsigned char c = bytes[0];
        *out = static_cast<char>(t.cased[inside][c]);
        inside = t.starts[c] | (inside & t.continues[c]);
        return out + 1;
    }
    const UnicodeCase& c = unicodeCase(ch.codePoint);
    out = writeMapped(ch, bytes, inside ? c.lower : c.title, out);
    const std::uint64_t letter = (c.classes & kUnicodeLetter) != 0;
    const std::uint64_t continues = (c.classes & kUnicodeWord) != 0 || ch.codePoint == 0x2019;
    inside = letter | (inside & continues);
    return out;
}

// The capital that begins a sentence or a word.
inline char* capitalise(const Utf8Step& ch, const unsigned char* bytes, char* out) {
    if (ch.length == 1) {
        *out = static_cast<char>(kAnsiUpper[bytes[0]]);
        return out + 1;
    }
    return writeMapped(ch, bytes, unicodeCase(ch.codePoint).title, out);
}

#if defined(__SSE2__)
// Blocks of 32 bytes go through at once when they hold only characters
// whose mapping is arithmetic: ASCII; the Latin-1 letters (C3 80-BE), whose
// second byte flips bit 0x20, and the other characters of C2 and C3, which
// stay; and three-byte characters from caseless ranges, which stay: the lead
// bytes E3-E9, EB and EC (U+3000-U+9FFF, U+B000-U+CFFF: CJK symbols, kana,
// CJK, Hangul) and EF BC 80-A0 (U+FF00-U+FF20, fullwidth punctuation). Title
// case also needs the classes: E4-E9 (without E4 B7, U+4DC0-U+4DFF), EB, EC
// and the kana are letters; the CJK symbols and fullwidth punctuation are no
// word characters, the fullwidth digits are. ÿ and µ, which map to other lead
// bytes, and (for title case) the few letters among symbols and the few
// others among letters, go by character. These rules are checked against
// the table once; where they fail, or without AVX2, every character goes
// its own way.
struct Utf8BlockRules {
    bool change;
    bool title;
};

const Utf8BlockRules& utf8BlockRules() {
    static const Utf8BlockRules rules = [] {
        const auto caseless = [](char32_t from, char32_t to, bool letters) {
            for (char32_t cp = from; cp < to; ++cp) {
                const UnicodeCase& c = unicodeCase(cp);
                if (c.upper != 0 || c.lower != 0 || c.title != 0) return false;
                if (letters && c.classes != (kUnicodeLetter | kUnicodeWord)) return false;
            }
            return true;
        };
        const auto latin1 = [](bool classes) {
            for (char32_t cp = 0x80; cp < 0x100; ++cp) {
                if (cp == 0xFF || cp == 0xB5) continue;
                const bool cased = cp >= 0xC0 && cp != 0xD7 && cp != 0xF7 && cp != 0xDF;
                const char32_t upper = cased ? cp & ~0x20u : cp;
                const char32_t lower = cased ? cp | 0x20u : cp;
                if (unicodeUpper(cp) != upper || unicodeTitle(cp) != upper ||
                    unicodeLower(cp) != lower)
                    return false;
                const bool letter = cp >= 0xC0 && cp != 0xD7 && cp != 0xF7;
                if (classes && cp != 0xAA && cp != 0xBA &&
                    unicodeCase(cp).classes != (letter ? kUnicodeLetter | kUnicodeWord : 0))
                    return false;
            }
            return true;
        };
        // The kana and CJK symbols of title blocks: what the block takes them
        // for, or -1 where it leaves the character to go alone.
        const auto titleClasses = [](char32_t cp) -> int {
            if (cp < 0x3040) {
                if (cp == 0x3005 || cp == 0x3006 || (cp >= 0x302A && cp <= 0x302F) ||
                    (cp >= 0x3031 && cp <= 0x3035) || cp == 0x303B || cp == 0x303C)
                    return -1;
                return 0;
            }
            if (cp < 0x3100) {
                if (cp == 0x3040 || (cp >= 0x3097 && cp <= 0x309C) || cp == 0x30A0 || cp == 0x30FB)
                    return -1;
                return kUnicodeLetter | kUnicodeWord;
            }
            return cp >= 0xFF10 && cp <= 0xFF19 ? kUnicodeWord : 0;
        };
        const auto agree = [&](char32_t from, char32_t to) {
            for (char32_t cp = from; cp < to; ++cp) {
                const int classes = titleClasses(cp);
                if (classes >= 0 && unicodeCase(cp).classes != classes) return false;
            }
            return true;
        };
        Utf8BlockRules r{};
        r.change = haveAvx2() && titleTables().blockRulesHold && latin1(false) &&
                   caseless(0x3000, 0xA000, false) && caseless(0xB000, 0xD000, false) &&
                   caseless(0xFF00, 0xFF21, false);
        r.title = r.change && latin1(true) && caseless(0x4000, 0x4DC0, true) &&
                  caseless(0x4E00, 0xA000, true) && caseless(0xB000, 0xD000, true) &&
                  agree(0x3000, 0x3100) && agree(0xFF00, 0xFF20);
        return r;
    }();
    return rules;
}

// A block of 32 bytes as the block paths see it; bit j of a mask is byte j.
// Nothing is known of the bytes from `valid` on.
struct Utf8Block {
    __m256i bytes;
    // 0x20 in each byte whose bit 0x20 tells the case: ASCII letters and the
    // second byte of Latin-1 letters; set in the lower case, clear in the
    // upper.
    __m256i flip;
    // How many bytes from the start are whole characters the block handles.
    unsigned valid;
    // For title case: ASCII letters, the lead bytes of Latin-1 letters, the
    // bytes where a letter begins, and every byte of a word character or an
    // apostrophe.
    std::uint32_t asciiLetters;
    std::uint32_t latinLetters;
    std::uint32_t letters;
    std::uint32_t continues;
};

__attribute__((target("avx2"))) inline std::uint32_t mask(__m256i v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

template <bool kTitle>
__attribute__((target("avx2"))) inline Utf8Block classifyUtf8(__m256i v) {
    Utf8Block b;
    b.bytes = v;
    // Each byte's predecessor; the block starts at a character, so the first
    // one's does not matter.
    const __m256i before = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
    const auto is = [&v](int byte) __attribute__((target("avx2"))) {
        return _mm256_cmpeq_epi8(v, set1x(byte));
    };
    const __m256i afterC2 = _mm256_cmpeq_epi8(before, set1x(0xC2));
    const __m256i afterC3 = _mm256_cmpeq_epi8(before, set1x(0xC3));

    const std::uint32_t ascii = ~mask(v);
    const std::uint32_t continuation = mask(_mm256_cmpgt_epi8(set1x(-64), v));
    const std::uint32_t leads2 = mask(_mm256_or_si256(is(0xC2), is(0xC3)));
    // Three-byte characters by their lead byte, and E3 and EF by their
    // second byte as well (the masks of later bytes are shifted down to the
    // lead byte, or the lead byte's up to them).
    const std::uint32_t e3 = mask(is(0xE3));
    const std::uint32_t fullwidth = mask(is(0xEF)) & (mask(is(0xBC)) >> 1);
    std::uint32_t odd = mask(_mm256_or_si256(_mm256_and_si256(afterC3, is(0xBF)),    // ÿ
                                             _mm256_and_si256(afterC2, is(0xB5))));  // µ
    std::uint32_t leads3;
    std::uint32_t letters3 = 0;
    std::uint32_t digits3 = 0;
    if (!kTitle) {
        leads3 = mask(_mm256_or_si256(inRange(v, 0xE3, 7), inRange(v, 0xEB, 2))) |
                 (fullwidth & (mask(inRange(v, 0x80, 0x21)) >> 2));  // U+FF00-U+FF20
    } else {
        const std::uint32_t second80 = mask(is(0x80));
        const std::uint32_t kana = e3 & (mask(inRange(v, 0x81, 3)) >> 1);  // U+3040-U+30FF
        const std::uint32_t symbols = e3 & (second80 >> 1);                // U+3000-U+303F
        const std::uint32_t punctuation =
            fullwidth & (mask(inRange(v, 0x80, 0x20)) >> 2);  // U+FF00-U+FF1F
        digits3 = fullwidth & (mask(inRange(v, 0x90, 10)) >> 2);
        letters3 = mask(_mm256_or_si256(inRange(v, 0xE4, 6), inRange(v, 0xEB, 2))) | kana;
        leads3 = letters3 | symbols | punctuation;
        // The letters and marks among the symbols, what is not a letter
        // among the kana, and U+4DC0-U+4DFF, at the byte that tells them.
        const std::uint32_t symbolLetters =
            mask(_mm256_or_si256(
                _mm256_or_si256(_mm256_or_si256(is(0x85), is(0x86)), inRange(v, 0xAA, 6)),
                _mm256_or_si256(inRange(v, 0xB1, 5), _mm256_or_si256(is(0xBB), is(0xBC))))) &
            (symbols << 2);
        const std::uint32_t kanaOthers =
            (e3 << 2) &
            (((mask(is(0x81)) << 1) & second80) |
             ((mask(is(0x82)) << 1) & mask(_mm256_or_si256(inRange(v, 0x97, 6), is(0xA0)))) |
             ((mask(is(0x83)) << 1) & mask(is(0xBB))));
        odd |= symbolLetters | kanaOthers |
               mask(_mm256_or_si256(
                   _mm256_and_si256(afterC2, _mm256_or_si256(is(0xAA), is(0xBA))),  // ª º
                   _mm256_and_si256(_mm256_cmpeq_epi8(before, set1x(0xE4)), is(0xB7))));
    }
    const __m256i asciiLetter = inRange(_mm256_and_si256(v, set1x(0xDF)), 'A', 26);
    const __m256i latinCased =
        _mm256_andnot_si256(_mm256_or_si256(_mm256_or_si256(is(0x97), is(0x9F)), is(0xB7)),
                            _mm256_and_si256(afterC3, inRange(v, 0x80, 0x3F)));
    b.flip = _mm256_and_si256(_mm256_or_si256(asciiLetter, latinCased), set1x(0x20));

    // Each lead byte is followed by exactly its continuation bytes, and a
    // character whose end is not below the first fault is cut off as well.
    const std::uint32_t expected = (leads2 << 1) | (leads3 << 1) | (leads3 << 2);
    const std::uint32_t bad =
        odd | ~(ascii | continuation | leads2 | leads3) | (continuation ^ expected);
    unsigned valid = bad == 0 ? 32 : static_cast<unsigned>(__builtin_ctz(bad));
    const std::uint64_t below = (std::uint64_t{1} << valid) - 1;
    const auto cut = static_cast<std::uint32_t>((leads3 & below & ~(below >> 2)) |
                                                (leads2 & below & ~(below >> 1)));
    if (cut != 0) valid = static_cast<unsigned>(__builtin_ctz(cut));
    b.valid = valid;

    if (kTitle) {
        const __m256i other =
            _mm256_or_si256(inRange(v, '0', 10), _mm256_or_si256(is('_'), is('\'')));
        // × and ÷, the two Latin-1 characters of C3 that are no letters.
        const std::uint32_t signs =
            mask(_mm256_and_si256(afterC3, _mm256_or_si256(is(0x97), is(0xB7))));
        b.asciiLetters = mask(asciiLetter);
        b.latinLetters = mask(is(0xC3)) & ~(signs >> 1);
        b.letters = b.asciiLetters | b.latinLetters | letters3;
        const std::uint32_t words3 = letters3 | digits3;
        b.continues = b.letters | digits3 | mask(other) | (words3 << 1) | (words3 << 2) |
                      (b.latinLetters << 1);
    }
    return b;
}

// Stores 32 bytes of output for the block at `in` and returns how many of
// them, from the start, are the block's characters correctly changed. A
// block of ASCII alone takes the arithmetic of Windows-1252, which agrees
// with Unicode there.
__attribute__((target("avx2"))) inline unsigned changeBlockUtf8(const unsigned char* in, char* dst,
                                                                CaseChange change) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    unsigned valid = 32;
    __m256i flip;
    if (_mm256_movemask_epi8(v) == 0) {
        flip = classifyTitle(v).flip;
    } else {
        const Utf8Block b = classifyUtf8<false>(v);
        flip = b.flip;
        valid = b.valid;
    }
    const __m256i changed = change == CaseChange::Upper   ? _mm256_andnot_si256(flip, v)
                            : change == CaseChange::Lower ? _mm256_or_si256(v, flip)
                                                          : _mm256_xor_si256(v, flip);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), changed);
    return valid;
}

// The same for title case, with `inside` carried over the block's valid part.
__attribute__((target("avx2"))) inline unsigned titleBlockUtf8(const unsigned char* in, char* dst,
                                                               std::uint64_t& inside) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    std::uint64_t inWord;
    if (_mm256_movemask_epi8(v) == 0) {
        const WideTitleClasses classes = classifyTitle(v);
        const std::uint64_t capitals =
            titleCapitals(classes.letters, classes.continues, inside, inWord);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(dst),
            _mm256_xor_si256(
                _mm256_or_si256(v, classes.flip),
                _mm256_and_si256(classes.flip,
                                 expandWideMask(static_cast<std::uint32_t>(capitals)))));
        inside = (inWord >> 31) & 1u;
        return 32;
    }
    const Utf8Block b = classifyUtf8<true>(v);
    const std::uint64_t capitals = titleCapitals(b.letters, b.continues, inside, inWord);
    // A capital is marked at its first byte; a Latin-1 letter's case is in
    // its second.
    const auto upper = static_cast<std::uint32_t>((capitals & b.asciiLetters) |
                                                  ((capitals & b.latinLetters) << 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_xor_si256(_mm256_or_si256(b.bytes, b.flip),
                                         _mm256_and_si256(b.flip, expandWideMask(upper))));
    if (b.valid != 0) inside = (inWord >> (b.valid - 1)) & 1u;
    return b.valid;
}
#endif

// Runs `block` over the text 32 bytes at a time where it can, `character`
// over one character at a time where it cannot. block(in, out) writes 32
// bytes of output and returns how many of them are right (whole
// characters); character(step, in, out) returns the end of its output.
template <typename Block, typename Character>
char* walkUtf8(const Utf8Span& text, char* out, bool blocks, Block&& block, Character&& character) {
    const unsigned char* in = text.begin;
    const unsigned char* const end = text.end;
    // Text where blocks stop at once (other scripts) goes this many bytes by
    // character before the next try, doubled at each failure up to 512, so
    // as not to pay for a block at every character.
    std::size_t backOff = 16;
    while (in < end) {
        std::size_t stretch = static_cast<std::size_t>(end - in);
        if (blocks && end - in >= 32) {
            const unsigned char* const from = in;
            unsigned done;
            do {
                done = block(in, out);
                in += done;
                out += done;
            } while (done == 32 && end - in >= 32);
            // Blocks that went well some of the way leave the character that
            // stopped them to go alone.
            if (end - in >= 32) {
                if (in - from >= 8) {
                    stretch = 1;
                    backOff = 16;
                } else {
                    stretch = backOff;
                    backOff = std::min<std::size_t>(2 * backOff, 512);
                }
            }
        }
        const unsigned char* const stop =
            in + std::min(stretch, static_cast<std::size_t>(end - in));
        while (in < stop) {
            const Utf8Step ch = utf8Step(in, text.limit);
            out = character(ch, in, out);
            in += ch.length;
        }
    }
    return out;
}

// Changes the complete characters of `text` into out; returns the end of the
// output.
char* changeCaseUtf8(const Utf8Span& text, char* out, CaseChange change, const ByteTable& table) {
    bool blocks = false;
#if defined(__SSE2__)
    blocks = utf8BlockRules().change;
#endif
    return walkUtf8(
        text, out, blocks,
        [change](const unsigned char* in, char* dst) {
#if defined(__SSE2__)
            return changeBlockUtf8(in, dst, change);
#else
            return 0u;
#endif
        },
        [change, &table](const Utf8Step& ch, const unsigned char* in, char* dst) {
            return changeCharacter(ch, in, dst, change, table);
        });
}

char* titleCaseUtf8(const Utf8Span& text, char* out, std::uint64_t& inside) {
    bool blocks = false;
#if defined(__SSE2__)
    blocks = utf8BlockRules().title;
#endif
    return walkUtf8(
        text, out, blocks,
        [&inside](const unsigned char* in, char* dst) {
#if defined(__SSE2__)
            return titleBlockUtf8(in, dst, inside);
#else
            return 0u;
#endif
        },
        [&inside](const Utf8Step& ch, const unsigned char* in, char* dst) {
            return titleCharacter(ch, in, dst, inside);
        });
}

}  // namespace

TChangeCase::TChangeCase(std::unique_ptr<TFilter> next, CaseChange caseChange,
                         TextEncoding textEncoding)
    : TFilter(std::move(next)), change(caseChange), encoding(textEncoding) {}

TConvertToUpperCase::TConvertToUpperCase(std::unique_ptr<TFilter> next, TextEncoding encoding)
    : TChangeCase(std::move(next), CaseChange::Upper, encoding) {}

TConvertToLowerCase::TConvertToLowerCase(std::unique_ptr<TFilter> next, TextEncoding encoding)
    : TChangeCase(std::move(next), CaseChange::Lower, encoding) {}

TConvertToToggleCase::TConvertToToggleCase(std::unique_ptr<TFilter> next, TextEncoding encoding)
    : TChangeCase(std::move(next), CaseChange::Toggle, encoding) {}

bool TChangeCase::processText(std::string_view chunk) {
    const ByteTable& table = changeTable(change);
    if (encoding == TextEncoding::Windows1252)
        return pass(changeCase(chunk, outBuffer(chunk.size()), change, table));
    char* const dst = outBuffer(utf8Room(chunk.size()));
    char* out = dst;
    const Utf8Span text = takeUtf8(carry, chunk, [&](const Utf8Step& ch, const unsigned char* at) {
        out = changeCharacter(ch, at, out, change, table);
    });
    out = changeCaseUtf8(text, out, change, table);
    return pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
}

void TChangeCase::startFile() {
    carry.clear();
    TFilter::startFile();
}

bool TChangeCase::endFile() {
    if (carry.empty()) return next->endFile();
    const ByteTable& table = changeTable(change);
    char* const dst = outBuffer(utf8Room(carry.size));
    char* out = dst;
    flushUtf8(carry, [&](const Utf8Step& ch, const unsigned char* at) {
        out = changeCharacter(ch, at, out, change, table);
    });
    const bool written = pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
    next->endFile();
    return written;
}

TConvertToTitleCase::TConvertToTitleCase(std::unique_ptr<TFilter> next, TextEncoding textEncoding)
    : TRemoveANSIcolour(std::move(next)), encoding(textEncoding) {}

bool TConvertToTitleCase::processText(std::string_view chunk) {
    const TitleTables& tables = titleTables();
    std::uint64_t inside = state != 0 ? 1u : 0u;
    if (encoding == TextEncoding::Utf8) {
        char* const dst = outBuffer(utf8Room(chunk.size()));
        char* out = dst;
        const Utf8Span text =
            takeUtf8(carry, chunk, [&](const Utf8Step& ch, const unsigned char* at) {
                out = titleCharacter(ch, at, out, inside);
            });
        out = titleCaseUtf8(text, out, inside);
        state = static_cast<int>(inside);
        return pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
    }
    char* const dst = outBuffer(chunk.size());
    const auto* in = scan::bytes(chunk.data());
    const std::size_t n = chunk.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    if (tables.blockRulesHold) {
        if (haveAvx2()) {
            i = titleBlocksAvx2(in, dst, n, inside);
        } else {
            for (; i + 64 <= n; i += 64) titleBlock(in + i, dst + i, inside);
        }
    }
#endif
    // Whether a byte starts a word, or goes on with one, depends only on the
    // byte, so the state follows without a branch: inside = starts |
    // (inside & continues). Outside a word a byte is upper-cased (a no-op for
    // anything but a letter), inside it lower-cased.
    for (; i < n; ++i) {
        const unsigned char c = in[i];
        dst[i] = static_cast<char>(tables.cased[inside][c]);
        inside = tables.starts[c] | (inside & tables.continues[c]);
    }
    state = static_cast<int>(inside);
    return pass(std::string_view(dst, n));
}

void TConvertToTitleCase::startFile() {
    carry.clear();
    TRemoveANSIcolour::startFile();
}

bool TConvertToTitleCase::endFile() {
    if (carry.empty()) return next->endFile();
    std::uint64_t inside = state != 0 ? 1u : 0u;
    char* const dst = outBuffer(utf8Room(carry.size));
    char* out = dst;
    flushUtf8(carry, [&](const Utf8Step& ch, const unsigned char* at) {
        out = titleCharacter(ch, at, out, inside);
    });
    state = static_cast<int>(inside);
    const bool written = pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
    next->endFile();
    return written;
}

TConvertToSentenceCase::TConvertToSentenceCase(std::unique_ptr<TFilter> next,
                                               TextEncoding textEncoding)
    : TRemoveANSIcolour(std::move(next)), encoding(textEncoding) {}

bool TConvertToSentenceCase::processText(std::string_view chunk) {
    if (encoding == TextEncoding::Utf8) return processUtf8(chunk);
    const ByteSet& letters = letterChars();
    out.assign(chunk);
    auto* text = reinterpret_cast<unsigned char*>(out.data());
    const auto* const end = text + out.size();
    auto* p = text;
    while (p < end) {
        if (state == 0) {
            p = const_cast<unsigned char*>(scan::findIn(p, end, letters));
            if (p == end) break;
            *p = kAnsiUpper[*p];
            ++p;
            state = 1;
        }
        p = const_cast<unsigned char*>(scan::find1(p, end, '.'));
        if (p == end) break;
        ++p;
        state = 0;
    }
    return pass(out);
}

// Copies the input and capitalises the first letter of each sentence; a
// letter may change its length. Only the search for that letter decodes
// characters.
bool TConvertToSentenceCase::processUtf8(std::string_view chunk) {
    char* const dst = outBuffer(utf8Room(chunk.size()));
    char* out = dst;
    const auto copy = [&](const unsigned char* from, const unsigned char* to) {
        if (from == to) return;
        std::memcpy(out, from, static_cast<std::size_t>(to - from));
        out += to - from;
    };
    // Held bytes are only ever the start of a character looked at while
    // looking for a letter.
    const auto resumed = [&](const Utf8Step& ch, const unsigned char* at) {
        if (state == 0 && isLetter(ch)) {
            out = capitalise(ch, at, out);
            state = 1;
        } else {
            copy(at, at + ch.length);
        }
    };
    const auto* p = scan::bytes(chunk.data()) + resumeUtf8(carry, chunk, resumed);
    const auto* const end = scan::bytes(chunk.data()) + chunk.size();
    const ByteSet& candidates = kLetterStarts;
    while (p < end) {
        if (state == 0) {
            const unsigned char* q = p;
            Utf8Step ch{};
            for (;; q += ch.length) {
                q = scan::findIn(q, end, candidates);
                if (q == end) break;
                ch = utf8Step(q, end);
                if (ch.length == 0 || isLetter(ch)) break;
            }
            copy(p, q);
            p = q;
            if (p == end) break;
            if (ch.length == 0) {
                holdUtf8(carry, p, end);
                break;
            }
            out = capitalise(ch, p, out);
            p += ch.length;
            state = 1;
        }
        const unsigned char* const dot = scan::find1(p, end, '.');
        if (dot == end) {
            copy(p, end);
            break;
        }
        copy(p, dot + 1);
        p = dot + 1;
        state = 0;
    }
    return pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
}

void TConvertToSentenceCase::startFile() {
    carry.clear();
    TRemoveANSIcolour::startFile();
}

bool TConvertToSentenceCase::endFile() {
    if (carry.empty()) return next->endFile();
    char* const dst = outBuffer(utf8Room(carry.size));
    char* out = dst;
    flushUtf8(carry, [&](const Utf8Step& ch, const unsigned char* at) {
        if (state == 0 && isLetter(ch)) {
            out = capitalise(ch, at, out);
            state = 1;
        } else {
            *out++ = static_cast<char>(*at);
        }
    });
    const bool written = pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
    next->endFile();
    return written;
}

}  // namespace sieveworks
