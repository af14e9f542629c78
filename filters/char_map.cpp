#include "filters/char_map.h"

#include <array>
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
    p += cut_.resume(p, end, [&](const Utf8Step& step, const utf8::Byte* bytes) {
        dst = mapChar(bytes, step, dst);
    });
    const CodePointMap chars = chars_;  // locals: the stores could alias the members
    const ByteTable& bytes = bytes_;
    // A character at a time, without a call: the two- and three-byte
    // sequences whose lead allows every continuation byte are decoded here,
    // everything else (E0, ED, four bytes, lone bytes, a sequence the chunk
    // cuts short) goes through utf8Step. Runs of ASCII are copied or mapped a
    // block at a time. (Decoding without a branch on the length was slower:
    // it makes each character's start wait for the lead byte before it.)
    while (p < end) {
        const utf8::Byte lead = *p;
        if (lead < 0x80) {
            if (end - p >= 2 && p[1] >= 0x80) {
                // A single ASCII byte between characters, as between words.
                *dst++ = static_cast<char>(bytes[lead]);
                ++p;
                continue;
            }
            const auto* const run = utf8::findHigh(p, end);
            dst = mapAscii(p, run, dst);
            p = run;
            continue;
        }
        const auto left = end - p;
        std::uint8_t mapped;
        if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && utf8::isContinuation(p[1])) {
            mapped = chars(char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && left >= 3 &&
                   utf8::isContinuation(p[1]) && utf8::isContinuation(p[2])) {
            mapped =
                chars(char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else {
            const Utf8Step step = utf8Step(p, end);
            if (step.length == 0) {
                cut_.hold(p, end);  // the next chunk decides
                break;
            }
            dst = mapChar(p, step, dst);
            p += step.length;
            continue;
        }
        *dst = static_cast<char>(mapped);
        dst += mapped != kDroppedChar ? 1 : 0;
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
        [&](const Utf8Step& step, const utf8::Byte* bytes) { dst = mapChar(bytes, step, dst); });
    const bool written = pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
    next->endFile();
    return written;
}

Utf8Forms::Utf8Forms(const CharTable& chars) {
    for (std::size_t b = 0; b < 256; ++b) {
        char form[4] = {};
        const char* const formEnd = appendUtf8(form, b < 0x80 ? b : chars[b]);
        form[3] = static_cast<char>(formEnd - form);
        std::memcpy(&forms_[b], form, 4);
    }
}

namespace {

// Writes the form of one byte (its bytes in memory order, then the length)
// and returns the end of the bytes it counts.
inline char* putForm(char* dst, std::uint32_t form) {
    std::memcpy(dst, &form, 4);
    return dst + (std::endian::native == std::endian::little ? form >> 24 : form & 0xFF);
}

}  // namespace

std::string_view Utf8Forms::convert(std::string_view chunk, std::string& out) const {
    const auto* in = scan::bytes(chunk.data());
    const std::size_t n = chunk.size();
    // Three bytes at most for every byte read, and four are stored at a time.
    char* const start = growBuffer(out, 3 * n + 16);
    char* dst = start;
    std::size_t i = 0;
#if defined(__SSE2__)
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (high == 0) {
            i += 16;
            dst += 16;
            continue;
        }
        // The ASCII bytes before the first high one are stored already; the
        // rest of the block goes by table, ASCII too, without a branch on
        // the text.
        const auto ascii = static_cast<std::size_t>(__builtin_ctz(high));
        dst += ascii;
        for (std::size_t j = i + ascii; j < i + 16; ++j) dst = putForm(dst, forms_[in[j]]);
        i += 16;
    }
#endif
    for (; i < n; ++i) dst = putForm(dst, forms_[in[i]]);
    return std::string_view(start, static_cast<std::size_t>(dst - start));
}

}  // namespace sieveworks
