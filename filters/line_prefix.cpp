#include "filters/line_prefix.h"

#include <algorithm>
#include <cstring>

#include "filters/byte_scan.h"
#include "filters/printable.h"

namespace sieveworks {

namespace {

// The state machine both stages share. Before each prefix the buffer is
// grown, if need be, to hold the prefix (at most prefixRoom bytes, slack
// included) and all the rest of the input; writePrefix writes one at dst
// and returns its end.
template <typename WritePrefix>
std::string_view prefixLines(std::string_view chunk, int& state, std::string& out,
                             std::size_t prefixRoom, WritePrefix&& writePrefix) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    char* start = growBuffer(out, chunk.size() + 2 * prefixRoom);
    char* dst = start;
    const auto copy = [&dst](const unsigned char* from, const unsigned char* to) {
        const auto n = static_cast<std::size_t>(to - from);
        std::memcpy(dst, from, n);
        dst += n;
    };
    while (p < end) {
        if (state == 2) {
#if defined(__SSE2__)
            // The line is copied while it is scanned, sixteen bytes at a
            // time; the buffer always holds room for the rest of the input.
            bool ended = false;
            while (end - p >= 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), block);
                const auto mask = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                                   _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')))));
                if (mask != 0) {
                    const auto length = static_cast<std::size_t>(__builtin_ctz(mask)) + 1;
                    state = p[length - 1] == '\r' ? 1 : 0;
                    p += length;
                    dst += length;
                    ended = true;
                    break;
                }
                p += 16;
                dst += 16;
            }
            if (ended) continue;
#endif
            const auto* lineEnd = scan::findLineEnd(p, end);
            if (lineEnd == end) {
                copy(p, end);
                break;
            }
            copy(p, lineEnd + 1);
            state = *lineEnd == '\r' ? 1 : 0;
            p = lineEnd + 1;
            continue;
        }
        const unsigned char c = *p++;
        if (state == 1 && c == '\n') {
            *dst++ = '\n';  // the end of a CR LF pair
            state = 0;
            continue;
        }
        const auto used = static_cast<std::size_t>(dst - start);
        const std::size_t need = used + prefixRoom + 1 + static_cast<std::size_t>(end - p);
        if (need > out.size()) {
            start = growBuffer(out, std::max(need, 2 * out.size()));
            dst = start + used;
        }
        dst = writePrefix(dst);
        *dst++ = static_cast<char>(c);
        if (c == '\r') {
            // A CR right after a lone CR ends an empty line and opens no
            // pair; at a line start it may begin a CR LF pair.
            state = state == 1 ? 0 : 1;
        } else if (c == '\n') {
            state = 0;
        } else {
            state = 2;
        }
    }
    return {start, static_cast<std::size_t>(dst - start)};
}

// Two decimal digits for each value below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

TAddQuotesToSOL::TAddQuotesToSOL(std::unique_ptr<TFilter> next, std::string_view prefix)
    : TRemoveBlanksFromSOL(std::move(next)), linePrefix(fromPrintable(prefix.substr(0, 255))) {
    std::memcpy(shortPrefix_.data(), linePrefix.data(), std::min(linePrefix.size(), kShortPrefix));
}

bool TAddQuotesToSOL::processText(std::string_view chunk) {
    const std::size_t size = linePrefix.size();
    if (size <= kShortPrefix) {
        // A short prefix is copied as a fixed block; what follows overwrites
        // the bytes past its end.
        const char* block = shortPrefix_.data();
        return pass(prefixLines(chunk, state, out, kShortPrefix, [block, size](char* dst) {
            std::memcpy(dst, block, kShortPrefix);
            return dst + size;
        }));
    }
    const char* text = linePrefix.data();
    return pass(prefixLines(chunk, state, out, size, [text, size](char* dst) {
        std::memcpy(dst, text, size);
        return dst + size;
    }));
}

TAddLineNumbers::TAddLineNumbers(std::unique_ptr<TFilter> next, std::int64_t start,
                                 std::int64_t increment)
    : TRemoveBlanksFromSOL(std::move(next)),
      lineNumberStart(start),
      lineNumberInc(increment),
      nextNumber(start) {}

char* TAddLineNumbers::writeNumber(char* dst) {
    const std::int64_t value = nextNumber;
    std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    // The digits are made from the right, ending where the space goes, in a
    // field of zeros that already holds the padding; the number is then
    // copied as one fixed block that the rest of the line overwrites.
    char field[64];
    std::memset(field + 8, '0', sizeof field - 8);
    char* const digitsEnd = field + 32;
    *digitsEnd = ' ';
    char* q = digitsEnd;
    while (magnitude >= 100) {
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * magnitude, 2);
    } else {
        *--q = static_cast<char>('0' + magnitude);
    }
    const std::ptrdiff_t width = value < 0 ? 4 : 5;  // the minus sign is one of the five
    q = std::min(q, digitsEnd - width);
    if (value < 0) *--q = '-';
    static_assert(kNumberRoom == 32, "the copy below stays inside the field");
    std::memcpy(dst, q, kNumberRoom);
    // Wraps instead of overflowing: only numbers given on the command line
    // can get this far.
    nextNumber = static_cast<std::int64_t>(static_cast<std::uint64_t>(nextNumber) +
                                           static_cast<std::uint64_t>(lineNumberInc));
    return dst + (digitsEnd + 1 - q);
}

bool TAddLineNumbers::processText(std::string_view chunk) {
    return pass(prefixLines(chunk, state, out, kNumberRoom,
                            [this](char* dst) { return writeNumber(dst); }));
}

void TAddLineNumbers::startFile() {
    nextNumber = lineNumberStart;
    TRemoveBlanksFromSOL::startFile();
}

}  // namespace sieveworks
