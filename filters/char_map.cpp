#include "filters/char_map.h"

#include <array>
#include <cstring>

#include "filters/byte_scan.h"

namespace sieveworks {

TCharMapFilter::TCharMapFilter(std::unique_ptr<TFilter> next, const ByteTable& bytes,
                               const CodePointMap& chars, TextEncoding encoding)
    : TByteMapFilter(std::move(next), bytes), encoding_(encoding), tables_(bytes, chars) {}

bool TCharMapFilter::processText(std::string_view chunk) {
    if (encoding_ != TextEncoding::Utf8) return TByteMapFilter::processText(chunk);
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    // One byte at most for every byte read; the slack takes the stores of
    // the last block.
    char* const start = outBuffer(chunk.size() + cut_.size() + 16);
    char* dst = start;
    p += cut_.resume(p, end, [&](const Utf8Step& step, const utf8::Byte* bytes) {
        dst = mapChar(bytes, step, dst);
    });
#if defined(__SSE2__)
    if (scan::hasShuffle()) p = mapCharsByBlock(p, end, dst, tables_);
#endif
    p = mapCharsByStep(p, end, dst, tables_);
    // A sequence the chunk cuts short waits for the next chunk to decide it
    // (end too when the carry took the whole chunk: it holds it already).
    if (p != end) cut_.hold(p, end);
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
        // A block with a byte from 0x80 on goes by table, ASCII too: a fixed
        // count of bytes, so the loop has no branch on the text.
        std::uint64_t eight[2];
        std::memcpy(eight, in + i, 16);
        for (std::size_t j = 0; j < 16; ++j) {
            const std::size_t b = std::endian::native == std::endian::little
                                      ? eight[j / 8] >> (8 * (j % 8)) & 0xFF
                                      : in[i + j];
            dst = putForm(dst, forms_[b]);
        }
        i += 16;
    }
#endif
    for (; i < n; ++i) dst = putForm(dst, forms_[in[i]]);
    return std::string_view(start, static_cast<std::size_t>(dst - start));
}

}  // namespace sieveworks
