#include "filters/blanks.h"

#include "filters/byte_scan.h"

namespace sieveworks {

namespace {

constexpr bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }
constexpr bool isLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

void appendRun(std::string& out, const unsigned char* from, const unsigned char* to) {
    out.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
}

}  // namespace

TRemoveBlanksFromSOL::TRemoveBlanksFromSOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromSOL::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (state == 0) {
            while (p < end && isBlank(*p)) ++p;
            if (p == end) break;
            if (isLineEnd(*p)) {
                out += static_cast<char>(*p++);
                continue;
            }
            state = 1;
        }
        const auto* lineEnd = scan::findLineEnd(p, end);
        if (lineEnd == end) {
            appendRun(out, p, end);
            break;
        }
        appendRun(out, p, lineEnd + 1);
        state = 0;
        p = lineEnd + 1;
    }
    return pass(out);
}

TRemoveBlanksFromEOL::TRemoveBlanksFromEOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromEOL::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        // One line piece at a time: its content ends at its last non-blank.
        const auto* lineEnd = scan::findLineEnd(p, end);
        const auto* contentEnd = lineEnd;
        while (contentEnd > p && isBlank(contentEnd[-1])) --contentEnd;
        if (contentEnd > p) {
            out += pendingBlanks;  // blanks from the last chunk were inner blanks
            pendingBlanks.clear();
            appendRun(out, p, contentEnd);
        }
        if (lineEnd == end) {
            pendingBlanks.append(reinterpret_cast<const char*>(contentEnd),
                                 static_cast<std::size_t>(end - contentEnd));
            break;
        }
        pendingBlanks.clear();
        out += static_cast<char>(*lineEnd);
        p = lineEnd + 1;
    }
    state = pendingBlanks.empty() ? 0 : 1;
    return pass(out);
}

void TRemoveBlanksFromEOL::startFile() {
    pendingBlanks.clear();
    TRemoveANSIcolour::startFile();
}

TRemoveBlankLines::TRemoveBlankLines(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlankLines::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (state == 2) {
            const auto* lineEnd = scan::findLineEnd(p, end);
            if (lineEnd == end) {
                appendRun(out, p, end);
                break;
            }
            appendRun(out, p, lineEnd + 1);
            state = *lineEnd == '\n' ? 0 : 3;
            p = lineEnd + 1;
            continue;
        }
        const unsigned char c = *p++;
        switch (state) {
            case 0:
                if (c == '\r') {
                    state = 1;
                } else if (c != '\n') {
                    out += static_cast<char>(c);
                    state = 2;
                }
                break;
            case 1:
                if (isLineEnd(c)) {
                    state = 0;
                } else {
                    out += static_cast<char>(c);
                    state = 2;
                }
                break;
            default:  // 3
                if (c == '\n') {
                    out += '\n';
                    state = 0;
                } else if (c == '\r') {
                    state = 1;
                } else {
                    out += static_cast<char>(c);
                    state = 2;
                }
                break;
        }
    }
    return pass(out);
}

TRemoveMultipleWhitespace::TRemoveMultipleWhitespace(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveMultipleWhitespace::processText(std::string_view chunk) {
    out.resize(chunk.size());
    const auto* in = scan::bytes(chunk.data());
    const std::size_t n = chunk.size();
    char* dst = out.data();
    std::size_t kept = 0;
    unsigned inRun = state != 0 ? 1u : 0u;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: every blank becomes a space, and a blank is
    // dropped when the byte before it was one too.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab));
        const __m128i spaced =
            _mm_or_si128(_mm_andnot_si128(blank, v), _mm_and_si128(blank, space));
        const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(blank));
        const unsigned drop = blanks & ((blanks << 1) | inRun) & 0xFFFFu;
        if (drop == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + kept), spaced);
            kept += 16;
        } else {
            alignas(16) unsigned char block[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(block), spaced);
            kept += scan::compact(block, dst + kept, ~drop & 0xFFFFu, 16);
        }
        inRun = (blanks >> 15) & 1u;
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = in[i];
        const unsigned blank = isBlank(c) ? 1u : 0u;
        dst[kept] = blank ? ' ' : static_cast<char>(c);
        kept += 1u - (blank & inRun);
        inRun = blank;
    }
    out.resize(kept);
    state = static_cast<int>(inRun);
    return pass(out);
}

}  // namespace sieveworks
