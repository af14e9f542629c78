#include "filters/utf8_case.h"

#include <algorithm>
#include <cstring>

#include "filters/case_arithmetic.h"
#include "platform/unicode_case.h"

namespace sieveworks::case_detail {

namespace {

// A character's bytes, copied, or its code point mapped by `delta`.
inline char* writeMapped(const Utf8Step& ch, const unsigned char* bytes, std::int32_t delta,
                         char* out) {
    if (delta == 0) {
        std::memcpy(out, bytes, ch.length);
        return out + ch.length;
    }
    return appendUtf8(out, ch.codePoint + static_cast<char32_t>(delta));
}

// One character upper-, lower- or toggle-cased; `table` is the change's
// Windows-1252 table, which is Unicode's mapping on ASCII.
inline char* changeWith(const Utf8Step& ch, const unsigned char* bytes, char* out,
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

// One character of title case: its title case outside a word, its lower case
// inside. The typographic apostrophe U+2019 goes on with a word as "'" does.
inline char* titleWith(const Utf8Step& ch, const unsigned char* bytes, char* out,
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

}  // namespace

char* capitalise(const Utf8Step& ch, const unsigned char* bytes, char* out) {
    if (ch.length == 1) {
        *out = static_cast<char>(kAnsiUpper[bytes[0]]);
        return out + 1;
    }
    return writeMapped(ch, bytes, unicodeCase(ch.codePoint).title, out);
}

namespace {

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

}  // namespace

char* changeCharacter(const Utf8Step& ch, const unsigned char* bytes, char* out,
                      CaseChange change) {
    return changeWith(ch, bytes, out, change, changeTable(change));
}

char* titleCharacter(const Utf8Step& ch, const unsigned char* bytes, char* out,
                     std::uint64_t& inside) {
    return titleWith(ch, bytes, out, inside);
}

char* changeCaseUtf8(const Utf8Span& text, char* out, CaseChange change) {
    const ByteTable& table = changeTable(change);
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
            return changeWith(ch, in, dst, change, table);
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
            return titleWith(ch, in, dst, inside);
        });
}

}  // namespace sieveworks::case_detail
