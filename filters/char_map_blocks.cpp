#include "filters/char_map_blocks.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "filters/byte_scan.h"

namespace sieveworks {

namespace {

using utf8::Byte;

bool keepsBytes(const ByteTable& table, unsigned from, unsigned to) {
    for (unsigned b = from; b <= to; ++b) {
        if (table[b] != b) return false;
    }
    return true;
}

// The byte every character with this lead maps to, or 0.
std::uint8_t sameForLead(const CodePointMap& chars, unsigned lead) {
    char32_t first;
    char32_t last;
    if (lead >= 0xC2 && lead <= 0xDF) {
        first = char32_t(lead & 0x1F) << 6;
        last = first + 0x3F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        first = lead == 0xE0 ? 0x800 : char32_t(lead & 0x0F) << 12;
        last = lead == 0xED ? 0xD7FF : (char32_t(lead & 0x0F) << 12) + 0xFFF;
    } else {
        return 0;  // C0 and C1 begin no character
    }
    const std::uint8_t b = chars(first);
    for (char32_t cp = first + 1; cp <= last; ++cp) {
        if (chars(cp) != b) return 0;
    }
    return b;  // kDroppedChar, 0, also means "one by one"
}

#if defined(__SSE2__)
// The bytes of a block below 0x80 that are CR, LF or 32 to 125: the ones a
// table that keeps printable bytes keeps. Signed compares see such bytes as
// they are.
inline unsigned printableBytes(__m128i v) {
    using utf8::signedBytes;
    return utf8::maskOf(_mm_or_si128(
        _mm_and_si128(_mm_cmpgt_epi8(v, signedBytes(31)), _mm_cmpgt_epi8(signedBytes(126), v)),
        _mm_or_si128(_mm_cmpeq_epi8(v, signedBytes('\r')), _mm_cmpeq_epi8(v, signedBytes('\n')))));
}
#endif

// Writes the ASCII bytes [from, to) through the byte table at dst, which has
// 16 bytes of slack.
char* mapAscii(const Byte* from, const Byte* to, char* dst, const CharMapTables& t) {
    const auto n = static_cast<std::size_t>(to - from);
    if (t.asciiKept) {
        if (n > 0) std::memcpy(dst, from, n);
        return dst + n;
    }
    const ByteTable& bytes = t.bytes;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (t.printableKept) {
        // Blocks of bytes the table keeps are copied whole; bytes are below
        // 0x80 here, so signed compares see them as they are.
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            if (printableBytes(v) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
            } else {
                for (std::size_t j = i; j < i + 16; ++j) dst[j] = static_cast<char>(bytes[from[j]]);
            }
        }
    }
#endif
    for (; i < n; ++i) dst[i] = static_cast<char>(bytes[from[i]]);
    return dst + n;
}

// One character that utf8Step decided, as the stage writes it.
inline char* mapStep(const Byte* p, const Utf8Step& step, char* dst, const CharMapTables& t) {
    const std::uint8_t b = step.length == 1 ? t.bytes[*p] : t.chars(step.codePoint);
    *dst = static_cast<char>(b);
    return dst + (step.length == 1 || b != kDroppedChar ? 1 : 0);
}

}  // namespace

CharMapTables::CharMapTables(const ByteTable& bytes_, const CodePointMap& chars_)
    : bytes(bytes_),
      chars(chars_),
      asciiKept(keepsBytes(bytes_, 0, 0x7F)),
      printableKept(keepsBytes(bytes_, 32, 125) && keepsBytes(bytes_, '\n', '\n') &&
                    keepsBytes(bytes_, '\r', '\r')),
      below800{},
      byLead{} {
    for (char32_t cp = 0; cp < 0x800; ++cp) below800[cp] = chars(cp);
    for (unsigned lead = 0xC0; lead <= 0xEF; ++lead) byLead[lead - 0xC0] = sameForLead(chars, lead);
}

const Byte* mapCharsByStep(const Byte* p, const Byte* end, char*& out, const CharMapTables& t) {
    char* dst = out;
    const CodePointMap chars = t.chars;  // locals: the stores could alias the members
    const ByteTable& bytes = t.bytes;
    const std::uint8_t* const below800 = t.below800.data();
    // A character at a time, without a call: the two- and three-byte
    // sequences whose lead allows every continuation byte are decoded here,
    // everything else (E0, ED, four bytes, lone bytes, a sequence the chunk
    // cuts short) goes through utf8Step. Runs of ASCII are copied or mapped a
    // block at a time. (Decoding without a branch on the length was slower:
    // it makes each character's start wait for the lead byte before it.)
    while (p < end) {
        const Byte lead = *p;
        if (lead < 0x80) {
            if (end - p >= 2 && p[1] >= 0x80) {
                // A single ASCII byte between characters, as between words.
                *dst++ = static_cast<char>(bytes[lead]);
                ++p;
                continue;
            }
            const auto* const run = utf8::findHigh(p, end);
            dst = mapAscii(p, run, dst, t);
            p = run;
            continue;
        }
        const auto left = end - p;
        std::uint8_t mapped;
        if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && utf8::isContinuation(p[1])) {
            mapped = below800[(lead & 0x1F) << 6 | (p[1] & 0x3F)];
            p += 2;
        } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && left >= 3 &&
                   utf8::isContinuation(p[1]) && utf8::isContinuation(p[2])) {
            mapped =
                chars(char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else {
            const Utf8Step step = utf8Step(p, end);
            if (step.length == 0) break;  // the next chunk decides
            dst = mapStep(p, step, dst, t);
            p += step.length;
            continue;
        }
        *dst = static_cast<char>(mapped);
        dst += mapped != kDroppedChar ? 1 : 0;
    }
    out = dst;
    return p;
}

#if defined(__SSE2__)

namespace {

// 64 bytes of a table, looked up by shuffles: each of the four rows of 16
// answers the indexes that fall in it, the others give 0.
struct Rows {
    [[gnu::always_inline]] __attribute__((target("ssse3"))) explicit Rows(const std::uint8_t* row) {
        for (int k = 0; k < 4; ++k)
            rows[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * k));
    }
    // index: 0 to 63 in every byte.
    [[gnu::always_inline]] __attribute__((target("ssse3"))) __m128i lookup(__m128i index) const {
        __m128i found = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            // This row's indexes to 0x70-0x7F, the others to 0x80 or above,
            // which the shuffle answers with 0.
            const __m128i inRow = _mm_adds_epu8(
                _mm_sub_epi8(index, _mm_set1_epi8(static_cast<char>(16 * k))), _mm_set1_epi8(0x70));
            found = _mm_or_si128(found, _mm_shuffle_epi8(rows[k], inRow));
        }
        return found;
    }
    __m128i rows[4];
};

// Fills in the bytes of the two-byte characters of `lead` in a block (v,
// and the low six bits of the bytes one on in `seconds`).
[[gnu::always_inline]] __attribute__((target("ssse3"))) inline void addBySecond(
    __m128i (&value)[2], const __m128i (&v)[2], const __m128i (&seconds)[2], const CharMapTables& t,
    Byte lead) {
    const Rows rows(t.bySecond(lead));
    for (int half = 0; half < 2; ++half) {
        const __m128i here = _mm_cmpeq_epi8(v[half], _mm_set1_epi8(static_cast<char>(lead)));
        value[half] = _mm_or_si128(value[half], _mm_and_si128(here, rows.lookup(seconds[half])));
    }
}

}  // namespace

__attribute__((target("ssse3"))) const Byte* mapCharsByBlock(const Byte* p, const Byte* end,
                                                             char*& out, const CharMapTables& t) {
    char* dst = out;
    // Locals: the stores could alias the tables.
    const bool asciiKept = t.asciiKept;
    const bool printableKept = t.printableKept;
    const ByteTable& bytes = t.bytes;
    const CodePointMap chars = t.chars;
    const std::uint8_t* const below800 = t.below800.data();
    // byLead as four tables for one lookup of 64 entries from the lead
    // minus 0xC0, by shuffles that each give 0 when their index is below
    // 0: the first three XOR to the entry of C0-CF, D0-DF or E0-EF, and all
    // four to 0 for F0-FF.
    const auto table = [&](int at) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(t.byLead.data() + at));
    };
    const __m128i leads[4] = {table(0), _mm_xor_si128(table(16), table(0)),
                              _mm_xor_si128(table(32), table(16)), table(32)};
    const __m128i zero = _mm_setzero_si128();
    const auto all = utf8::signedBytes;
    const auto mask = utf8::maskOf;
    // Bytes 0x80 to 0xBF are below 0xC0 as signed values.
    const auto continuations = [&](__m128i v) { return mask(_mm_cmpgt_epi8(all(0xC0), v)); };
    // Whether unsigned v lies in [from, to].
    const auto within = [&](__m128i v, int from, int to) {
        const __m128i shifted = _mm_sub_epi8(v, all(from));
        return _mm_cmpeq_epi8(_mm_min_epu8(shifted, all(to - from)), shifted);
    };
    // How far on from a block it does not take the loop goes by step: 256
    // bytes, twice as far after each such block, an eighth less after each
    // block it takes. Text with a lone byte every line or so (a
    // Windows-1252 file) soon goes by step nearly all the way, as fast as
    // that goes; UTF-8 with a stray lone byte loses little.
    constexpr std::size_t kByStep = 256;
    constexpr std::size_t kMostByStep = 16384;
    std::size_t byStep = kByStep;
    // The last two leads looked up by their second byte; C0 is none, as it
    // never begins a character.
    Byte recent[2] = {0xC0, 0xC0};
    // The continuation bytes at the block's start that belong to the last
    // character of the block before, which went out with it.
    unsigned carried = 0;
    while (end - p >= 48) {
        const __m128i v[2] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))};
        const unsigned high = mask(v[0]) | mask(v[1]) << 16;
        if (high == 0 && carried == 0 &&
            (asciiKept ||
             (printableKept && (printableBytes(v[0]) & printableBytes(v[1])) == 0xFFFFu))) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v[0]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), v[1]);
            dst += 32;
            p += 32;
            continue;
        }
        // Well formed, the way this loop checks it: ASCII, two-byte
        // sequences, three-byte ones whose lead takes any continuation (not
        // E0 or ED), each continuation where a lead wants one. Characters
        // of the block's last two bytes reach into the next block; their
        // continuations are checked here, and skipped there.
        unsigned cont = 0;
        unsigned two = 0;
        unsigned three = 0;
        for (int half = 0; half < 2; ++half) {
            cont |= continuations(v[half]) << (16 * half);
            two |= mask(within(v[half], 0xC2, 0xDF)) << (16 * half);
            three |= mask(_mm_andnot_si128(_mm_cmpeq_epi8(v[half], all(0xED)),
                                           within(v[half], 0xE1, 0xEF)))
                     << (16 * half);
        }
        const std::uint64_t expected =
            (std::uint64_t{two} | three) << 1 | std::uint64_t{three} << 2 | carried;
        const unsigned next =
            continuations(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
        if ((high & ~(cont | two | three)) != 0 || cont != static_cast<std::uint32_t>(expected) ||
            (expected >> 32 & ~next) != 0) {
            // Something this loop does not take: the bytes up to the first
            // that is out of place and byStep on go by step, from the first
            // character that starts in the block.
            const std::uint64_t trouble = (high & ~(cont | two | three)) |
                                          (cont ^ static_cast<std::uint32_t>(expected)) |
                                          (expected >> 32 & ~next) << 32;
            const Byte* const stop =
                std::min(end, p + std::max<std::size_t>(__builtin_ctzll(trouble) + 1, byStep));
            byStep = std::min(2 * byStep, kMostByStep);
            p += std::popcount(carried);
            carried = 0;
            // Ends at stop or at a character that reaches past it: the
            // blocks go on from there.
            p = mapCharsByStep(p, stop, dst, t);
            continue;
        }
        // Each byte's byte, were a character to start there: ASCII the
        // table keeps as itself, a lead whose characters all give one byte
        // that byte; the other starts are looked up one by one below.
        __m128i value[2];
        unsigned known = 0;
        for (int half = 0; half < 2; ++half) {
            const __m128i index = _mm_subs_epu8(v[half], all(0xC0));
            __m128i byLead = _mm_shuffle_epi8(leads[0], index);
            for (int k = 1; k < 4; ++k)
                byLead = _mm_xor_si128(
                    byLead, _mm_shuffle_epi8(leads[k], _mm_sub_epi8(index, all(16 * k))));
            __m128i ascii = zero;
            if (asciiKept) {
                ascii = _mm_cmpgt_epi8(v[half], all(-1));
            } else if (printableKept) {
                ascii = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v[half], all(31)),
                                                   _mm_cmpgt_epi8(all(126), v[half])),
                                     _mm_or_si128(_mm_cmpeq_epi8(v[half], all('\r')),
                                                  _mm_cmpeq_epi8(v[half], all('\n'))));
            }
            value[half] = _mm_or_si128(_mm_and_si128(v[half], ascii), byLead);
            known |= mask(_mm_or_si128(ascii, _mm_xor_si128(_mm_cmpeq_epi8(byLead, zero), all(-1))))
                     << (16 * half);
        }
        const unsigned starts = ~cont;
        unsigned rest = starts & ~known;
        // Two-byte characters of a lead that does not decide alone go by
        // their second byte, a lead at a time: first the two leads met
        // last, which text in one script keeps meeting (their lookup waits
        // on nothing in the block), then the first lead still open.
        if ((rest & two) != 0) {
            __m128i seconds[2];
            for (int half = 0; half < 2; ++half)
                seconds[half] = _mm_and_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half + 1)),
                    all(0x3F));
            for (const Byte lead : recent) {
                const unsigned here = (mask(_mm_cmpeq_epi8(v[0], all(lead))) |
                                       mask(_mm_cmpeq_epi8(v[1], all(lead))) << 16);
                if ((here & rest) != 0) {
                    addBySecond(value, v, seconds, t, lead);
                    rest &= ~here;
                }
            }
            if ((rest & two) != 0) {
                const Byte lead = p[__builtin_ctz(rest & two)];
                addBySecond(value, v, seconds, t, lead);
                rest &= ~(mask(_mm_cmpeq_epi8(v[0], all(lead))) |
                          mask(_mm_cmpeq_epi8(v[1], all(lead))) << 16);
                recent[1] = recent[0];
                recent[0] = lead;
            }
            // A character left out is looked up again below.
            rest |=
                starts & two &
                (mask(_mm_cmpeq_epi8(value[0], zero)) | mask(_mm_cmpeq_epi8(value[1], zero)) << 16);
        }
        alignas(16) Byte mapped[32];
        _mm_store_si128(reinterpret_cast<__m128i*>(mapped), value[0]);
        _mm_store_si128(reinterpret_cast<__m128i*>(mapped + 16), value[1]);
        unsigned keep = starts;
        // The rest one by one, a loop per length, so the lookups need no
        // branch on it.
        for (unsigned bits = rest & ~(two | three); bits != 0; bits &= bits - 1) {
            const auto at = static_cast<unsigned>(__builtin_ctz(bits));
            mapped[at] = bytes[p[at]];
        }
        // Only a character of two bytes or more is ever left out.
        const auto put = [&](unsigned at, std::uint8_t b) {
            mapped[at] = b;
            keep &= ~(unsigned{b == kDroppedChar} << at);
        };
        for (unsigned bits = rest & two; bits != 0; bits &= bits - 1) {
            const auto at = static_cast<unsigned>(__builtin_ctz(bits));
            put(at, below800[(p[at] & 0x1F) << 6 | (p[at + 1] & 0x3F)]);
        }
        for (unsigned bits = rest & three; bits != 0; bits &= bits - 1) {
            const auto at = static_cast<unsigned>(__builtin_ctz(bits));
            put(at, chars(char32_t(p[at] & 0x0F) << 12 | char32_t(p[at + 1] & 0x3F) << 6 |
                          (p[at + 2] & 0x3F)));
        }
        dst += scan::compactShuffle(_mm_load_si128(reinterpret_cast<const __m128i*>(mapped)),
                                    keep & 0xFFFFu, dst);
        dst += scan::compactShuffle(_mm_load_si128(reinterpret_cast<const __m128i*>(mapped + 16)),
                                    keep >> 16, dst);
        carried = static_cast<unsigned>(expected >> 32);
        byStep = std::max(byStep - byStep / 8, kByStep);
        p += 32;
    }
    out = dst;
    return p + std::popcount(carried);
}

#endif

}  // namespace sieveworks
