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
#endif

}  // namespace

TRemoveBlanksFromSOL::TRemoveBlanksFromSOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromSOL::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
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
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
    while (p < end) {
        if (state == 2) {
            const auto* lineEnd = scan::findLineEnd(p, end);
            if (lineEnd == end) break;
            state = *lineEnd == '\n' ? 0 : 3;
            p = lineEnd + 1;
            continue;
        }
        const unsigned char c = *p;
        bool keep = false;
        switch (state) {
            case 0:
                if (c == '\r') {
                    state = 1;
                } else if (c != '\n') {
                    keep = true;
                    state = 2;
                }
                break;
            case 1:
                if (isLineEnd(c)) {
                    state = 0;
                } else {
                    keep = true;
                    state = 2;
                }
                break;
            default:  // 3
                if (c == '\n') {
                    keep = true;
                    state = 0;
                } else if (c == '\r') {
                    state = 1;
                } else {
                    keep = true;
                    state = 2;
                }
                break;
        }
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
