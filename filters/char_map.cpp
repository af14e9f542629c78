#include "filters/char_map.h"

#include <cstring>

#include "filters/byte_scan.h"

namespace sieveworks {

namespace {

bool keepsBytes(const ByteTable& table, unsigned from, unsigned to) {
    for (unsigned b = from; b <= to; ++b) {
        if (table[b] != b) return false;
    }
    return true;
}

}  // namespace

TCharMapFilter::TCharMapFilter(std::unique_ptr<TFilter> next, const ByteTable& bytes,
                               const CodePointMap& chars, TextEncoding encoding)
    : TByteMapFilter(std::move(next), bytes),
      bytes_(bytes),
      chars_(chars),
      encoding_(encoding),
      asciiKept_(keepsBytes(bytes, 0, 0x7F)),
      printableKept_(keepsBytes(bytes, 32, 125) && keepsBytes(bytes, '\n', '\n') &&
                     keepsBytes(bytes, '\r', '\r')) {}

char* TCharMapFilter::mapAscii(const utf8::Byte* from, const utf8::Byte* to, char* dst) const {
    const auto n = static_cast<std::size_t>(to - from);
    if (asciiKept_) {
        if (n > 0) std::memcpy(dst, from, n);
        return dst + n;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    if (printableKept_) {
        // Blocks of bytes the table keeps are copied whole; bytes are below
        // 0x80 here, so signed compares see them as they are.
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i kept = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(31)),
                                                            _mm_cmpgt_epi8(_mm_set1_epi8(126), v)),
                                              _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
            if (_mm_movemask_epi8(kept) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
            } else {
                for (std::size_t j = i; j < i + 16; ++j)
                    dst[j] = static_cast<char>(bytes_[from[j]]);
            }
        }
    }
#endif
    for (; i < n; ++i) dst[i] = static_cast<char>(bytes_[from[i]]);
    return dst + n;
}

bool TCharMapFilter::processText(std::string_view chunk) {
    if (encoding_ != TextEncoding::Utf8) return TByteMapFilter::processText(chunk);
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    // One byte at most for every byte read; the slack takes the stores of
    // mapAscii's last block.
    char* const start = outBuffer(chunk.size() + cut_.size() + 16);
    char* dst = start;
    p += cut_.resume(p, end, [&](const utf8::Byte* bytes, const Utf8Step& step) {
        dst = mapChar(bytes, step, dst);
    });
    while (p < end) {
        if (*p < 0x80) {
            const auto* const run = utf8::findHigh(p, end);
            dst = mapAscii(p, run, dst);
            p = run;
            continue;
        }
        const Utf8Step step = utf8Step(p, end);
        if (step.length == 0) {
            cut_.hold(p, end);  // the next chunk decides
            break;
        }
        dst = mapChar(p, step, dst);
        p += step.length;
    }
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

void TCharMapFilter::startFile() {
    cut_.clear();
    TByteMapFilter::startFile();
}

bool TCharMapFilter::endFile() {
    if (cut_.empty()) return TByteMapFilter::endFile();
    char* const start = outBuffer(cut_.size());
    char* dst = start;
    cut_.finish(
        [&](const utf8::Byte* bytes, const Utf8Step& step) { dst = mapChar(bytes, step, dst); });
    const bool written = pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
    next->endFile();
    return written;
}

Utf8Forms::Utf8Forms(const CharTable& chars) {
    for (std::size_t i = 0; i < 128; ++i) {
        forms_[i] = {};
        const char* const formEnd = appendUtf8(forms_[i].data(), chars[0x80 + i]);
        lengths_[i] = static_cast<std::uint8_t>(formEnd - forms_[i].data());
    }
}

std::string_view Utf8Forms::convert(std::string_view chunk, std::string& out) const {
    const auto* in = scan::bytes(chunk.data());
    const std::size_t n = chunk.size();
    // Three bytes at most for every byte read, and four are stored at a time.
    char* const start = growBuffer(out, 3 * n + 16);
    char* dst = start;
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
            const unsigned ascii = high != 0 ? static_cast<unsigned>(__builtin_ctz(high)) : 16;
            i += ascii;
            dst += ascii;
            if (ascii == 16) continue;
        }
#endif
        const unsigned char b = in[i++];
        if (b < 0x80) {
            *dst++ = static_cast<char>(b);
            continue;
        }
        std::memcpy(dst, forms_[b - 0x80].data(), 4);
        dst += lengths_[b - 0x80];
    }
    return std::string_view(start, static_cast<std::size_t>(dst - start));
}

}  // namespace sieveworks
