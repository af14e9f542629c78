/*
 * Changes the case of text chunk by chunk and hands each result to the next filter. Windows-1252
 * text maps byte for byte, by flipping case bits in SIMD blocks where possible and by 256-entry
 * tables for the rest. UTF-8 text goes through a carry, because a chunk may end inside a
 * character. Title and sentence case also keep one flag, state, from chunk to chunk. For each
 * file, startFile must empty the carry first and endFile must write out what is still held before
 * it passes the end on.
 */
#include "filters/case_filters.h"

#include <cstring>

#include "filters/byte_scan.h"
#include "filters/byte_translate.h"
#include "filters/case_arithmetic.h"
#include "filters/char_classes.h"
#include "filters/utf8_case.h"

namespace sieveworks {

namespace case_detail {

namespace {

// The upper-case form wins when it differs from the byte, otherwise the lower-case form is taken.
// So 'a' (0x61) gives 0x41, 'A' is its own upper case and gives 0x61, and '5' has neither and
// stays as it is.
ByteTable makeToggleTable() {
    ByteTable table{};
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<std::uint8_t>(b);
        const std::uint8_t u = ansiUpper(c);
        table[c] = u != c ? u : ansiLower(c);
    }
    return table;
}

}  // namespace

const ByteTable& toggleTable() {
    static const ByteTable table = makeToggleTable();
    return table;
}

const ByteTable& changeTable(CaseChange change) {
    return change == CaseChange::Upper   ? kAnsiUpper
           : change == CaseChange::Lower ? kAnsiLower
                                         : toggleTable();
}

#if defined(__SSE2__)
// The processor is asked once and the answer kept. Functions marked target("avx2") may be called
// only after this returned true, since on an older processor their instructions would fault.
bool haveAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

namespace {

#if defined(__SSE2__)
// Title-cases 64 bytes: each capital gets its upper-case form, every other
// letter its lower-case one.
inline void titleBlock(const unsigned char* in, char* dst, std::uint64_t& inside) {
    __m128i v[4];
    __m128i flip[4];
    // One bit for each byte, with byte 0 of the block in bit 0. Joining the four 16-bit masks lets
    // titleCapitals follow words across the vector borders, while inside carries the word state
    // from one block to the next.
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
        // Setting the flip bits makes every letter small, and the XOR then clears the same bits
        // for capitals only. For 'a' or 'A' with flip 0x20 the OR gives 0x61 and a capital becomes
        // 0x41. A byte with flip 0 passes unchanged.
        const __m128i lower = _mm_or_si128(v[k], flip[k]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k),
                         _mm_xor_si128(lower, _mm_and_si128(flip[k], capital)));
    }
}

// Does whole blocks of 64 bytes and returns how many bytes that was, so 150 bytes give 128. The
// caller must finish the tail, starting from the inside value left here.
__attribute__((target("avx2"))) std::size_t titleBlocksAvx2(const unsigned char* in, char* dst,
                                                            std::size_t n, std::uint64_t& inside) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32));
        const WideTitleClasses lowClasses = classifyTitle(low);
        const WideTitleClasses highClasses = classifyTitle(high);
        // The second vector's bits belong to bytes 32 to 63. The cast comes before the shift
        // because a 32-bit value cannot be shifted by 32.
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

// Upper, lower or toggle case by the same arithmetic, 32 bytes at a time;
// returns how many bytes it did.
__attribute__((target("avx2"))) std::size_t changeCaseAvx2(const unsigned char* in, char* dst,
                                                           std::size_t n, CaseChange change) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i flip = classifyTitle(bytes).flip;
        // The first operand of andnot is the one inverted, so Upper clears the flip bits: 0xE4
        // with flip 0x20 becomes 0xC4. Lower sets them and Toggle inverts them. Swapping the
        // operands would keep only flip bits.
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
        // Clearing 0x20 folds a small letter onto its capital, 0x61 to 0x41. The signs 0xD7 and
        // 0xF7 both fold to 0xD7 and are no letters. 0xDF and 0xFF both fold to 0xDF, which lies
        // past the range, so 0xFF needs its own case below.
        const unsigned folded = static_cast<unsigned>(b) & 0xDF;
        const bool block = (folded >= 'A' && folded <= 'Z') ||
                           (folded >= 0xC0 && folded <= 0xDE && folded != 0xD7);
        // These pairs lie 0x10 apart instead of 0x20: 0x9A folds to 0x8A, for example.
        const unsigned folded10 = static_cast<unsigned>(b) & 0xEF;
        const bool scattered = folded10 == 0x8A || folded10 == 0x8C || folded10 == 0x8E;
        const bool yDiaeresis = b == 0x9F || b == 0xFF;
        // The last pair differs in two bits: 0x9F | 0x60 is 0xFF, and 0xFF & ~0x60 is 0x9F again.
        const unsigned flip = block ? 0x20 : scattered ? 0x10 : yDiaeresis ? 0x60 : 0;
        const bool letter = flip != 0;
        const bool other = (b >= '0' && b <= '9') || b == '_' || b == '\'';
        // A single byte on which the arithmetic and the tables differ is enough to turn the block
        // path off for good.
        if (t.starts[b] != (letter ? 1 : 0) || t.continues[b] != (letter || other ? 1 : 0) ||
            kAnsiUpper[static_cast<std::size_t>(b)] != (static_cast<unsigned>(b) & ~flip) ||
            kAnsiLower[static_cast<std::size_t>(b)] != (static_cast<unsigned>(b) | flip))
            return false;
    }
    return true;
}
#endif

}  // namespace

const TitleTables& titleTables() {
    static const TitleTables tables = [] {
        TitleTables t{};
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<std::uint8_t>(b);
            t.starts[b] = letterChars().contains(c) ? 1 : 0;
            // The apostrophe goes on with a word but cannot start one, so "don't" becomes "Don't"
            // and not "Don'T".
            t.continues[b] = wordChars().contains(c) || c == '\'' ? 1 : 0;
        }
        // Indexed by the inside flag: 0, outside a word, picks the upper-case table and 1 the
        // lower-case one.
        t.cased[0] = kAnsiUpper.data();
        t.cased[1] = kAnsiLower.data();
#if defined(__SSE2__)
        // Must come after the loop, since the check reads the starts and continues just filled in.
        t.blockRulesHold = blockRulesMatch(t);
#endif
        return t;
    }();
    return tables;
}

}  // namespace case_detail

namespace {

using namespace case_detail;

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
    // Takes over where the blocks stopped: of 70 bytes AVX2 does 64 and the table the last 6, and
    // without AVX2 the table does all 70. The table must belong to the same change, or the two
    // parts would disagree.
    translateBytes(in + done, reinterpret_cast<std::uint8_t*>(dst) + done, n - done, table);
    return {dst, n};
}

}  // namespace

TChangeCase::TChangeCase(std::unique_ptr<TFilter> next, CaseChange caseChange,
                         TextEncoding textEncoding)
    : TFilter(std::move(next)), change(caseChange), encoding(textEncoding) {}

// These filters differ only in the CaseChange they fix for their lifetime; the work is done in
// TChangeCase.
TConvertToUpperCase::TConvertToUpperCase(std::unique_ptr<TFilter> next, TextEncoding encoding)
    : TChangeCase(std::move(next), CaseChange::Upper, encoding) {}

TConvertToLowerCase::TConvertToLowerCase(std::unique_ptr<TFilter> next, TextEncoding encoding)
    : TChangeCase(std::move(next), CaseChange::Lower, encoding) {}

TConvertToToggleCase::TConvertToToggleCase(std::unique_ptr<TFilter> next, TextEncoding encoding)
    : TChangeCase(std::move(next), CaseChange::Toggle, encoding) {}

bool TChangeCase::processText(std::string_view chunk) {
    if (encoding == TextEncoding::Windows1252)
        return pass(changeCase(chunk, outBuffer(chunk.size()), change, changeTable(change)));
    // A character may grow when its case changes: U+0250 takes two bytes and its capital U+2C6F
    // three. The chunk's own size would therefore be too small a buffer.
    char* const dst = outBuffer(utf8Room(chunk.size()));
    char* out = dst;
    // The callback moves out along as it writes, so this call must come before changeCaseUtf8,
    // which goes on writing from there.
    const Utf8Span text = takeUtf8(carry, chunk, [&](const Utf8Step& ch, const unsigned char* at) {
        out = changeCharacter(ch, at, out, change);
    });
    out = changeCaseUtf8(text, out, change);
    return pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
}

// Bytes held from an earlier file must not be joined to the first bytes of this one.
void TChangeCase::startFile() {
    carry.clear();
    TFilter::startFile();
}

bool TChangeCase::endFile() {
    if (carry.empty()) return next->endFile();
    char* const dst = outBuffer(utf8Room(carry.size()));
    char* out = dst;
    carry.finish([&](const Utf8Step& ch, const unsigned char* at) {
        out = changeCharacter(ch, at, out, change);
    });
    // The held bytes must reach next before it hears of the end. It is told even when pass returns
    // false, and the result returned is that of pass.
    const bool written = pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
    next->endFile();
    return written;
}

TConvertToTitleCase::TConvertToTitleCase(std::unique_ptr<TFilter> next, TextEncoding textEncoding)
    : TRemoveANSIcolour(std::move(next)), encoding(textEncoding) {}

bool TConvertToTitleCase::processText(std::string_view chunk) {
    const TitleTables& tables = titleTables();
    // Brought to exactly 0 or 1, because it serves below both as an index into cased and as a bit
    // mask.
    std::uint64_t inside = state != 0 ? 1u : 0u;
    if (encoding == TextEncoding::Utf8) {
        char* const dst = outBuffer(utf8Room(chunk.size()));
        char* out = dst;
        const Utf8Span text =
            takeUtf8(carry, chunk, [&](const Utf8Step& ch, const unsigned char* at) {
                out = titleCharacter(ch, at, out, inside);
            });
        out = titleCaseUtf8(text, out, inside);
        // Stored for the next chunk: without it "hel" followed by "lo" would give "HelLo" instead
        // of "Hello".
        state = static_cast<int>(inside);
        return pass(std::string_view(dst, static_cast<std::size_t>(out - dst)));
    }
    char* const dst = outBuffer(chunk.size());
    const auto* in = scan::bytes(chunk.data());
    const std::size_t n = chunk.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Both block loops leave fewer than 64 bytes, and inside as of the last full block, to the
    // byte loop. When the rules do not hold, i stays 0 and that loop does the whole chunk.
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
        // Uses inside as the previous byte left it, so it must come before the update. In "it's
        // 3rd" the digit neither starts a word nor finds one to go on with, so the result is "It's
        // 3Rd".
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

// Held bytes are written as lone characters but still follow the word state of the last chunk:
// inside a word a held 0xC3 comes out as 0xE3.
bool TConvertToTitleCase::endFile() {
    if (carry.empty()) return next->endFile();
    std::uint64_t inside = state != 0 ? 1u : 0u;
    char* const dst = outBuffer(utf8Room(carry.size()));
    char* out = dst;
    carry.finish([&](const Utf8Step& ch, const unsigned char* at) {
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
    // The set holds capitals too, so a sentence that already starts with one ends the search
    // there. With small letters alone, "Hello" would become "HEllo".
    const ByteSet& letters = letterChars();
    // Nearly all bytes stay as they are, so the chunk is copied whole and only the first letters
    // are overwritten in place.
    out.assign(chunk);
    auto* text = reinterpret_cast<unsigned char*>(out.data());
    const auto* const end = text + out.size();
    auto* p = text;
    while (p < end) {
        // The search skips whatever is no letter, full stops included: "3.5 apples. b" becomes
        // "3.5 Apples. B". Leaving the loop at the end of the chunk keeps state, so the next chunk
        // goes on with the same search.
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
        // A held character that is no letter is copied and leaves state at 0, so the search goes
        // on in the chunk itself.
        if (state == 0 && isLetter(ch)) {
            out = capitalise(ch, at, out);
            state = 1;
        } else {
            copy(at, at + ch.length);
        }
    };
    // Resuming comes first, because it writes the held character ahead of the chunk's own text.
    // The value it returns moves p past the bytes that it used up.
    const auto* p = scan::bytes(chunk.data()) + carry.resume(chunk, resumed);
    const auto* const end = scan::bytes(chunk.data()) + chunk.size();
    const ByteSet& candidates = kLetterStarts;
    while (p < end) {
        if (state == 0) {
            const unsigned char* q = p;
            Utf8Step ch{};
            // A candidate byte only may start a letter, so the character is decoded and, if it is
            // none, skipped as a whole. A length of 0 leaves the loop before the step, so q moves
            // on with every round.
            for (;; q += ch.length) {
                q = scan::findIn(q, end, candidates);
                if (q == end) break;
                ch = utf8Step(q, end);
                if (ch.length == 0 || isLetter(ch)) break;
            }
            copy(p, q);
            p = q;
            // Must be tested before the length: when the search finds nothing, ch is still empty
            // or describes an earlier character, not the one at p.
            if (p == end) break;
            // The chunk ends inside this character, so it is held and state stays 0. If 0xC3 ends
            // this chunk and 0xA9 starts the next, resume puts é together and it is still
            // capitalised.
            if (ch.length == 0) {
                carry.hold(p, end);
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
        // The full stop is copied with its sentence, and the search for the next letter starts
        // right after it.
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
    char* const dst = outBuffer(utf8Room(carry.size()));
    char* out = dst;
    carry.finish([&](const Utf8Step& ch, const unsigned char* at) {
        // Each held byte now counts alone. While looking for a letter, a held 0xE1 0xBB becomes
        // 0xC1 0xBB: the first byte is a letter and sets state to 1, the second is copied.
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
