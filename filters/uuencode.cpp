#include "filters/uuencode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "filters/byte_scan.h"
#include "filters/sinks.h"

namespace sieveworks {

namespace {

constexpr std::array<char, 64> kDigits = [] {
    std::array<char, 64> digits{};
    digits[0] = '`';
    for (int v = 1; v < 64; ++v) digits[static_cast<std::size_t>(v)] = static_cast<char>(v + 32);
    return digits;
}();

constexpr std::size_t kLineBytes = TUUEncode::kLineBytes;

constexpr std::size_t encodedSize(std::size_t k) { return 1 + (k + 2) / 3 * 4 + 2; }

// The two characters of every 12-bit value.
struct DigitPairs {
    char pair[4096][2];
};

constexpr DigitPairs makeDigitPairs() {
    DigitPairs pairs{};
    for (std::size_t v = 0; v < 4096; ++v) {
        pairs.pair[v][0] = kDigits[v >> 6];
        pairs.pair[v][1] = kDigits[v & 63];
    }
    return pairs;
}

constexpr DigitPairs kDigitPairs = makeDigitPairs();

// A full line has no partial group, so it needs none of encodeLine's checks;
// each group of three bytes is two lookups.
char* encodeFullLine(char* dst, const unsigned char* data) {
    *dst++ = static_cast<char>(kLineBytes + 32);
    for (std::size_t i = 0; i < kLineBytes; i += 3, dst += 4) {
        const std::uint32_t v = static_cast<std::uint32_t>(data[i]) << 16 |
                                static_cast<std::uint32_t>(data[i + 1]) << 8 | data[i + 2];
        std::memcpy(dst, kDigitPairs.pair[v >> 12], 2);
        std::memcpy(dst + 2, kDigitPairs.pair[v & 0xFFF], 2);
    }
    *dst++ = '\r';
    *dst++ = '\n';
    return dst;
}

#if defined(__SSE2__)
// Full lines with a byte shuffle: twelve bytes become sixteen characters in
// one step, and a line is four steps, the last one over bytes 33 to 44
// (read from byte 29, so as not to read past the line), whose first four
// characters the third step wrote already.
//
// encodeTwelve takes each group of three bytes b0 b1 b2 already spread over
// four as b1 b0 b2 b1, and moves the group's four 6-bit values into place
// with two multiplies.
inline __m128i encodeTwelve(__m128i spread) {
    const __m128i high = _mm_mulhi_epu16(_mm_and_si128(spread, _mm_set1_epi32(0x0FC0FC00)),
                                         _mm_set1_epi32(0x04000040));
    const __m128i low = _mm_mullo_epi16(_mm_and_si128(spread, _mm_set1_epi32(0x003F03F0)),
                                        _mm_set1_epi32(0x01000010));
    const __m128i values = _mm_or_si128(high, low);
    // A value v is the character v + 32, except 0, which is "`".
    const __m128i zero = _mm_cmpeq_epi8(values, _mm_setzero_si128());
    return _mm_add_epi8(_mm_add_epi8(values, _mm_set1_epi8(32)),
                        _mm_and_si128(zero, _mm_set1_epi8(64)));
}

__attribute__((target("ssse3"))) char* encodeFullLinesShuffle(char* dst, const unsigned char* data,
                                                              std::size_t lines) {
    const __m128i spreadAt0 = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m128i spreadAt4 = _mm_add_epi8(spreadAt0, _mm_set1_epi8(4));
    const auto load = [](const unsigned char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const auto store = [](char* at, __m128i chars) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), chars);
    };
    for (std::size_t line = 0; line < lines; ++line, data += kLineBytes) {
        dst[0] = static_cast<char>(kLineBytes + 32);
        store(dst + 1, encodeTwelve(_mm_shuffle_epi8(load(data), spreadAt0)));
        store(dst + 17, encodeTwelve(_mm_shuffle_epi8(load(data + 12), spreadAt0)));
        store(dst + 33, encodeTwelve(_mm_shuffle_epi8(load(data + 24), spreadAt0)));
        store(dst + 45, encodeTwelve(_mm_shuffle_epi8(load(data + 29), spreadAt4)));
        dst[61] = '\r';
        dst[62] = '\n';
        dst += encodedSize(kLineBytes);
    }
    return dst;
}

#endif

// Writes one line of k bytes (k from 0 to 45) at dst; returns its end.
char* encodeLine(char* dst, const unsigned char* data, std::size_t k) {
    *dst++ = static_cast<char>(k + 32);
    for (std::size_t i = 0; i < k; i += 3) {
        const unsigned b0 = data[i];
        const unsigned b1 = i + 1 < k ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < k ? data[i + 2] : 0;
        dst[0] = kDigits[b0 >> 2];
        dst[1] = kDigits[((b0 & 3) << 4) | (b1 >> 4)];
        dst[2] = kDigits[((b1 & 15) << 2) | (b2 >> 6)];
        dst[3] = kDigits[b2 & 63];
        dst += 4;
    }
    *dst++ = '\r';
    *dst++ = '\n';
    return dst;
}

}  // namespace

TUUEncode::TUUEncode(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}

std::string TUUEncode::headerName() const {
    TFilter& sink = lastStage(*next);
    if (dynamic_cast<TClipboardOutput*>(&sink)) return "clipboard";
    if (const auto* file = dynamic_cast<TFileOutput*>(&sink)) {
        const std::string& path = file->inputFileName();
        const std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return {};
}

bool TUUEncode::processText(std::string_view chunk) {
    std::string header;
    if (beginPending) {
        beginPending = false;
        header = "begin 0777 " + headerName() + "\r\n";
    }
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t left = chunk.size();
    // The held bytes and the chunk complete at most one line more than the
    // chunk alone holds.
    char* const start =
        outBuffer(header.size() + (left / kLineBytes + 1) * encodedSize(kLineBytes));
    char* dst = start;
    if (!header.empty()) {
        std::memcpy(dst, header.data(), header.size());
        dst += header.size();
    }
    if (lineCount > 0) {
        const std::size_t take = std::min(left, static_cast<std::size_t>(kLineBytes - lineCount));
        if (take > 0) std::memcpy(lineBuffer.data() + lineCount, p, take);
        lineCount += static_cast<int>(take);
        p += take;
        left -= take;
        if (lineCount < kLineBytes)
            return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
        dst = encodeFullLine(dst, lineBuffer.data());
        lineCount = 0;
    }
#if defined(__SSE2__)
    if (scan::hasShuffle()) {
        const std::size_t lines = left / kLineBytes;
        dst = encodeFullLinesShuffle(dst, p, lines);
        p += lines * kLineBytes;
        left -= lines * kLineBytes;
    }
#endif
    for (; left >= kLineBytes; p += kLineBytes, left -= kLineBytes) dst = encodeFullLine(dst, p);
    if (left > 0) std::memcpy(lineBuffer.data(), p, left);
    lineCount = static_cast<int>(left);
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

void TUUEncode::startFile() {
    beginPending = true;
    lineCount = 0;
    TFilter::startFile();
}

bool TUUEncode::endFile() {
    static constexpr std::string_view kClosing = " \r\nend\r\n";
    char* const start = outBuffer(encodedSize(kLineBytes) + kClosing.size());
    char* dst = start;
    if (lineCount > 0)
        dst = encodeLine(dst, lineBuffer.data(), static_cast<std::size_t>(lineCount));
    lineCount = 0;
    std::memcpy(dst, kClosing.data(), kClosing.size());
    dst += kClosing.size();
    const bool written = pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
    next->endFile();
    return written;
}

}  // namespace sieveworks
