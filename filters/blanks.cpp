#include "filters/blanks.h"

#include "filters/byte_scan.h"
#include "filters/splice.h"

namespace sieveworks {

namespace {

constexpr bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }
constexpr bool isLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

#if defined(__SSE2__)
// Sixteen bytes of whitespace squeezing: every blank becomes a space, and a
// blank is dropped when the byte before it was one too.
struct SqueezedBlock {
    __m128i spaced;
    unsigned keep;
    unsigned inRun;  // whether the block ends in a blank
};

inline SqueezedBlock squeezeBlock(const unsigned char* in, unsigned inRun) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i blank =
        _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(blank));
    const unsigned drop = blanks & ((blanks << 1) | inRun);
    return {_mm_or_si128(_mm_andnot_si128(blank, v), _mm_and_si128(blank, space)), ~drop & 0xFFFFu,
            blanks >> 15 & 1u};
}

// Both loops take the whole blocks from i on, advance i and inRun, and
// return how many bytes they wrote at dst; sixteen bytes of slack are
// needed. Nearly every block of ordinary text loses a byte or keeps all,
// without a pattern, so the shuffle compacts each one without a branch.
__attribute__((target("ssse3"))) std::size_t squeezeShuffle(const unsigned char* in, std::size_t n,
                                                            char* dst, std::size_t& i,
                                                            unsigned& inRun) {
    std::size_t kept = 0;
    for (; i + 16 <= n; i += 16) {
        const SqueezedBlock block = squeezeBlock(in + i, inRun);
        kept += scan::compactShuffle(block.spaced, block.keep, dst + kept);
        inRun = block.inRun;
    }
    return kept;
}

std::size_t squeezePlain(const unsigned char* in, std::size_t n, char* dst, std::size_t& i,
                         unsigned& inRun) {
    std::size_t kept = 0;
    for (; i + 16 <= n; i += 16) {
        const SqueezedBlock block = squeezeBlock(in + i, inRun);
        if (block.keep == 0xFFFFu) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + kept), block.spaced);
            kept += 16;
        } else {
            alignas(16) unsigned char bytes[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes), block.spaced);
            kept += scan::compact(bytes, dst + kept, block.keep, 16);
        }
        inRun = block.inRun;
    }
    return kept;
}

// Drops the trailing blanks of the lines from p, which starts a line, on,
// 64 bytes at a time while the byte after the block can be read; returns
// where the last line end seen leaves off.
const unsigned char* dropTrailingBlanks(const unsigned char* p, const unsigned char* end,
                                        Splice& output) {
    const unsigned char* lineStart = p;
    for (; end - p > 64; p += 64) {
        const std::uint64_t lineEnds = scan::matches64<2>(p, {'\r', '\n'});
        const std::uint64_t blanks = scan::matches64<2>(p, {' ', '\t'});
        const std::uint64_t lineEndAfter = isLineEnd(p[64]) ? 1 : 0;
        // Each run's last blank, when a line end follows it.
        std::uint64_t lasts = blanks & ((lineEnds >> 1) | lineEndAfter << 63);
        for (; lasts != 0; lasts &= lasts - 1) {
            const unsigned char* runEnd = p + __builtin_ctzll(lasts) + 1;
            const unsigned char* run = runEnd - 1;
            while (isBlank(run[-1])) --run;  // a line end stops it
            output.drop(run, runEnd);
        }
        if (lineEndAfter != 0) {
            lineStart = p + 65;
        } else if (lineEnds != 0) {
            lineStart = p + 64 - __builtin_clzll(lineEnds);
        }
    }
    return lineStart;
}
#endif

// One byte of TRemoveBlankLines: the state after it, and whether it stays.
constexpr int blankLineStep(int state, unsigned char c, bool& keep) {
    keep = true;
    switch (state) {
        case 0:
            if (c == '\r') {
                keep = false;
                return 1;
            }
            if (c == '\n') {
                keep = false;
                return 0;
            }
            return 2;
        case 1:
            if (isLineEnd(c)) {
                keep = false;
                return 0;
            }
            return 2;
        case 2:
            return c == '\n' ? 0 : c == '\r' ? 3 : 2;
        default:  // 3
            if (c == '\n') return 0;
            if (c == '\r') {
                keep = false;
                return 1;
            }
            return 2;
    }
}

}  // namespace

TRemoveBlanksFromSOL::TRemoveBlanksFromSOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromSOL::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
#if defined(__SSE2__)
    // 64 bytes at a time as bit masks. A run of blanks is dropped when it
    // starts a line: right after a line end, or at the block's start when
    // the byte before was a line end or dropped. Adding the runs' first bits
    // to the blanks clears exactly those runs.
    std::uint64_t atLineStart = state == 0 ? 1 : 0;
    for (; end - p >= 64; p += 64) {
        const std::uint64_t lineEnds = scan::matches64<2>(p, {'\r', '\n'});
        const std::uint64_t blanks = scan::matches64<2>(p, {' ', '\t'});
        const std::uint64_t firsts = blanks & ((lineEnds << 1) | atLineStart);
        const std::uint64_t dropped = blanks & ~(blanks + firsts);
        atLineStart = (lineEnds | dropped) >> 63;
        scan::forEachRun(dropped, p, [&output](const unsigned char* from, const unsigned char* to) {
            output.drop(from, to);
        });
    }
    state = atLineStart != 0 ? 0 : 1;
#endif
    while (p < end) {
        if (state == 0) {
            const auto* text = p;
            while (text < end && isBlank(*text)) ++text;
            output.drop(p, text);
            p = text;
            if (p == end) break;
            if (isLineEnd(*p)) {
                ++p;
                continue;
            }
            state = 1;
        }
        const auto* lineEnd = scan::findLineEnd(p, end);
        if (lineEnd == end) break;
        state = 0;
        p = lineEnd + 1;
    }
    return pass(output.finish(end));
}

TRemoveBlanksFromEOL::TRemoveBlanksFromEOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromEOL::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(pendingBlanks.size() + chunk.size()));
    [[maybe_unused]] bool blocksDone = false;
    while (p < end) {
        // One line piece at a time: its content ends at its last non-blank.
        const auto* lineEnd = scan::findLineEnd(p, end);
        const auto* contentEnd = lineEnd;
        while (contentEnd > p && isBlank(contentEnd[-1])) --contentEnd;
        if (contentEnd > p && !pendingBlanks.empty()) {
            // blanks from the last chunk were inner blanks
            output.insert(p, pendingBlanks.data(), pendingBlanks.size());
            pendingBlanks.clear();
        }
        output.drop(contentEnd, lineEnd);
        if (lineEnd == end) {
            pendingBlanks.append(reinterpret_cast<const char*>(contentEnd),
                                 static_cast<std::size_t>(end - contentEnd));
            break;
        }
        pendingBlanks.clear();
        p = lineEnd + 1;
#if defined(__SSE2__)
        if (!blocksDone) {
            // Past the first line end nothing is held: go on 64 bytes at a
            // time, looking only at the blanks right before a line end.
            blocksDone = true;
            p = dropTrailingBlanks(p, end, output);
        }
#endif
    }
    state = pendingBlanks.empty() ? 0 : 1;
    return pass(output.finish(end));
}

void TRemoveBlanksFromEOL::startFile() {
    pendingBlanks.clear();
    TRemoveANSIcolour::startFile();
}

TRemoveBlankLines::TRemoveBlankLines(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlankLines::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const begin = p;
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
#if defined(__SSE2__)
    if (end - p >= 64) {
        // Whether a line end stays depends on the two bytes before it
        // alone: a CR stays after content, an LF after content or after a CR
        // that stayed. The state stands for the bytes before the chunk.
        std::uint64_t content1 = state == 2 ? 1 : 0;
        std::uint64_t cr1 = state == 1 || state == 3 ? 1 : 0;
        std::uint64_t content2 = state == 3 ? 1 : 0;
        for (; end - p >= 64; p += 64) {
            const std::uint64_t crs = scan::matches64<1>(p, {'\r'});
            const std::uint64_t lfs = scan::matches64<1>(p, {'\n'});
            const std::uint64_t content = ~(crs | lfs);
            const std::uint64_t afterContent = content << 1 | content1;
            const std::uint64_t afterCr = crs << 1 | cr1;
            const std::uint64_t twoAfterContent = content << 2 | content1 << 1 | content2;
            const std::uint64_t kept =
                (crs & afterContent) | (lfs & (afterContent | (afterCr & twoAfterContent)));
            content1 = content >> 63;
            cr1 = crs >> 63;
            content2 = content >> 62 & 1;
            scan::forEachRun((crs | lfs) & ~kept, p,
                             [&output](const unsigned char* from, const unsigned char* to) {
                                 output.drop(from, to);
                             });
        }
        // The exact state follows from the last content byte on, or, if
        // there is none, from the chunk's start.
        const unsigned char* q = p;
        while (q > begin && isLineEnd(q[-1])) --q;
        int replayed = q > begin ? 2 : state;
        bool keep = false;
        for (; q < p; ++q) replayed = blankLineStep(replayed, *q, keep);
        state = replayed;
    }
#endif
    while (p < end) {
        if (state == 2) {
            const auto* lineEnd = scan::findLineEnd(p, end);
            if (lineEnd == end) break;
            state = *lineEnd == '\n' ? 0 : 3;
            p = lineEnd + 1;
            continue;
        }
        bool keep = false;
        state = blankLineStep(state, *p, keep);
        if (!keep) output.drop(p, p + 1);
        ++p;
    }
    return pass(output.finish(end));
}

TRemoveMultipleWhitespace::TRemoveMultipleWhitespace(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveMultipleWhitespace::processText(std::string_view chunk) {
    const auto* in = scan::bytes(chunk.data());
    const std::size_t n = chunk.size();
    char* const dst = outBuffer(n + 16);
    std::size_t kept = 0;
    unsigned inRun = state != 0 ? 1u : 0u;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (scan::hasShuffle()) {
        kept = squeezeShuffle(in, n, dst, i, inRun);
    } else {
        kept = squeezePlain(in, n, dst, i, inRun);
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = in[i];
        const unsigned blank = isBlank(c) ? 1u : 0u;
        dst[kept] = blank ? ' ' : static_cast<char>(c);
        kept += 1u - (blank & inRun);
        inRun = blank;
    }
    state = static_cast<int>(inRun);
    return pass(std::string_view(dst, kept));
}

}  // namespace sieveworks
