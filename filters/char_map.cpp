#include "filters/char_map.h"

#include <cstring>

#include "filters/byte_scan.h"

namespace sieveworks {

namespace {

// The bits 0 to `at`, inclusive.
inline unsigned lowBitsTo(unsigned at) { return at >= 31 ? ~0u : (2u << at) - 1; }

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

#if defined(__SSE2__)
namespace {

// Writes the bytes of the 32 at `values` whose bit is set in keep to dst, in
// order, and returns the end; 32 bytes at dst may be overwritten.
__attribute__((target("ssse3"))) char* compactWindow(const utf8::Byte* values, unsigned keep,
                                                     char* dst) {
    dst += scan::compactShuffle(utf8::load16(values), keep & 0xFFFFu, dst);
    return dst + scan::compactShuffle(utf8::load16(values + 16), keep >> 16, dst);
}

// The bits of the 32 bytes at p that are CR, LF or 32 to 125.
inline unsigned printableIn(const utf8::Byte* p) {
    unsigned mask = 0;
    for (unsigned half = 0; half < 2; ++half) {
        const __m128i v = utf8::load16(p + 16 * half);
        // Signed compares: bytes from 0x80 on are negative and fail.
        const __m128i kept = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(31)),
                                                        _mm_cmpgt_epi8(_mm_set1_epi8(126), v)),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        mask |= utf8::maskOf(kept) << 16 * half;
    }
    return mask;
}

}  // namespace
#else
namespace {
inline unsigned printableIn(const utf8::Byte*) { return 0; }
}  // namespace
#endif

char* TCharMapFilter::mapWindow(const utf8::Byte* p, const utf8::Utf8Window& w, char* dst) const {
    // The byte of every character goes to the place of its first byte, and
    // the places of the characters that stay are then packed together. An
    // ASCII byte is its own place already, so only the characters of two to
    // four bytes are decoded: well formed as they are, the length of each is
    // the distance to the next start, and the code point comes from the four
    // bytes at its start without a branch on the length (the bits of the
    // bytes past its end are shifted out).
    utf8::Byte values[utf8::kWindow];
    if (asciiKept_ || (printableKept_ && (w.starts & ~w.high & ~printableIn(p)) == 0)) {
        std::memcpy(values, p, utf8::kWindow);
    } else {
        for (unsigned i = 0; i < utf8::kWindow; ++i) values[i] = bytes_[p[i]];
    }
    static constexpr std::uint32_t kLeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    const CodePointMap chars = chars_;  // a local: the stores could alias the member
    unsigned keep = w.starts;
    for (unsigned leads = w.starts & w.high; leads != 0; leads &= leads - 1) {
        const auto at = static_cast<unsigned>(__builtin_ctz(leads));
        // The next start after this one, or the end of the window.
        const unsigned after = w.starts & ~lowBitsTo(at);
        const unsigned next = after != 0 ? static_cast<unsigned>(__builtin_ctz(after)) : w.length;
        const unsigned length = next - at;
        const utf8::Byte* const c = p + at;
        const std::uint32_t cp = ((c[0] & kLeadBits[length]) << 18 | (c[1] & 0x3Fu) << 12 |
                                  (c[2] & 0x3Fu) << 6 | (c[3] & 0x3Fu)) >>
                                 (6 * (4 - length));
        const std::uint8_t mapped = chars(cp);
        values[at] = mapped;
        if (__builtin_expect(mapped == kDroppedChar, 0)) keep &= ~(1u << at);
    }
#if defined(__SSE2__)
    if (scan::hasShuffle()) return compactWindow(values, keep, dst);
#endif
    return dst + scan::compact(values, dst, keep, w.length);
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
    // Past a window that held lone bytes, characters go one by one up to its
    // end.
    const utf8::Byte* byHand = p;
    while (p < end) {
        if (*p < 0x80) {
            const auto* const run = utf8::findHigh(p, end);
            dst = mapAscii(p, run, dst);
            p = run;
            continue;
        }
        // mapWindow reads up to four bytes from every character start.
        if (p >= byHand && end - p >= utf8::kWindow + 4) {
            const utf8::Utf8Window w = utf8::utf8Window(p, utf8::kWindow);
            if (w.length > 0) {
                dst = mapWindow(p, w, dst);
                p += w.length;
                continue;
            }
            byHand = p + w.byHand;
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
