#include "filters/eol_conversion.h"

#include <algorithm>
#include <cstring>

#include "filters/byte_scan.h"
#include "filters/splice.h"

namespace sieveworks {

namespace {

constexpr unsigned char kCR = '\r';
constexpr unsigned char kLF = '\n';

char* copyRun(char* dst, const unsigned char* from, const unsigned char* to) {
    const auto n = static_cast<std::size_t>(to - from);
    std::memcpy(dst, from, n);
    return dst + n;
}

// The line end is written as its two bytes whatever its length, and the
// cursor moves by the length: buffers keep two bytes of slack for this.
struct LineEnd {
    explicit LineEnd(const std::string& eol)
        : first(eol.empty() ? '\0' : eol[0]),
          second(eol.size() < 2 ? '\0' : eol[1]),
          size(eol.size()) {}
    char* write(char* dst) const {
        dst[0] = first;
        dst[1] = second;
        return dst + size;
    }
    char first;
    char second;
    std::size_t size;
};

}  // namespace

TFromUnixConversion::TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view eolBytes,
                                         bool removeBadBytes)
    : TFilter(std::move(next)), eol(eolBytes.substr(0, 2)), removeBad(removeBadBytes) {}

bool TFromUnixConversion::convertSingle(std::string_view chunk, unsigned char lineEnd,
                                        unsigned char other) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    const auto find = [&](const unsigned char* from) {
        return removeBad ? scan::findAny<2>(from, end, {lineEnd, other})
                         : scan::find1(from, end, lineEnd);
    };
    const auto* hit = find(p);
    // Nothing to convert, or a line end written as itself: the chunk is the
    // output.
    if (hit == end ||
        (!removeBad && eol.size() == 1 && static_cast<unsigned char>(eol[0]) == lineEnd))
        return pass(chunk);
    const LineEnd written(eol);
    char* const start = outBuffer(chunk.size() * std::max<std::size_t>(written.size, 1) + 2);
    char* dst = start;
    for (;;) {
        dst = copyRun(dst, p, hit);
        if (hit == end) break;
        if (*hit == lineEnd) dst = written.write(dst);
        p = hit + 1;
        hit = find(p);
    }
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

bool TFromUnixConversion::processText(std::string_view chunk) {
    return convertSingle(chunk, kLF, kCR);
}

TFromMacConversion::TFromMacConversion(std::unique_ptr<TFilter> next, std::string_view eolBytes,
                                       bool removeBadBytes)
    : TFromUnixConversion(std::move(next), eolBytes, removeBadBytes) {}

bool TFromMacConversion::processText(std::string_view chunk) {
    return convertSingle(chunk, kCR, kLF);
}

TFromDOSConversion::TFromDOSConversion(std::unique_ptr<TFilter> next, std::string_view eolBytes,
                                       bool removeBadBytes)
    : TFromUnixConversion(std::move(next), eolBytes, removeBadBytes) {}

bool TFromDOSConversion::processText(std::string_view chunk) {
    const LineEnd written(eol);
    // At most two bytes for each byte read: a held CR and the byte after it.
    char* const start = outBuffer(2 * chunk.size() + 2);
    char* dst = start;
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (lastByte == kCR) {
            // A pending CR: this byte decides whether it began a CR LF pair.
            const unsigned char c = *p++;
            if (c == kLF) {
                dst = written.write(dst);
            } else {
                if (!removeBad) *dst++ = static_cast<char>(kCR);
                if (c != kCR) *dst++ = static_cast<char>(c);
            }
            lastByte = c;
            continue;
        }
        const auto* hit =
            removeBad ? scan::findAny<2>(p, end, {kCR, kLF}) : scan::find1(p, end, kCR);
        dst = copyRun(dst, p, hit);
        if (hit == end) {
            lastByte = end[-1];
            break;
        }
        lastByte = *hit;  // a CR waits; a stray LF is dropped
        p = hit + 1;
    }
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

void TFromDOSConversion::startFile() {
    lastByte = 0;
    TFromUnixConversion::startFile();
}

bool TFromDOSConversion::endFile() {
    if (lastByte != kCR) return next->endFile();
    // A lone CR that ends the file is kept, whatever removeBad says.
    lastByte = 0;
    const bool written = pass("\r");
    next->endFile();
    return written;
}

TAutoConversion::TAutoConversion(std::unique_ptr<TFilter> next, std::string_view eolBytes)
    : TFromUnixConversion(std::move(next), eolBytes, false) {}

bool TAutoConversion::processText(std::string_view chunk) {
    if (eol.size() == 1 && eol[0] == '\n') return pass(crsToLineFeeds(chunk));
    const LineEnd written(eol);
    char* const start = outBuffer(2 * chunk.size() + 2);
    char* dst = start;
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (crPending) {
            // CR LF and a lone CR both end one line; another CR starts anew.
            dst = written.write(dst);
            if (*p == kLF) {
                crPending = false;
                ++p;
            } else if (*p == kCR) {
                ++p;
            } else {
                crPending = false;
            }
            continue;
        }
        const auto* hit = scan::findLineEnd(p, end);
        dst = copyRun(dst, p, hit);
        if (hit == end) break;
        if (*hit == kLF) {
            dst = written.write(dst);
        } else {
            crPending = true;
        }
        p = hit + 1;
    }
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

std::string_view TAutoConversion::crsToLineFeeds(std::string_view chunk) {
    // Every line feed is written as itself, so only the CRs change: the
    // chunk is spliced at them. A CR's line end is written when the byte
    // after it is known; a line feed there is that line end already.
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size() + 1));
    while (p < end) {
        if (crPending) {
            if (*p == kLF) {
                crPending = false;
                ++p;
                continue;
            }
            output.insert(p, '\n');
            if (*p == kCR) {
                output.drop(p, p + 1);
                ++p;
            } else {
                crPending = false;
            }
            continue;
        }
        const auto* cr = scan::find1(p, end, kCR);
        if (cr == end) break;
        output.drop(cr, cr + 1);
        crPending = true;
        p = cr + 1;
    }
    return output.finish(end);
}

void TAutoConversion::startFile() {
    crPending = false;
    TFromUnixConversion::startFile();
}

bool TAutoConversion::endFile() {
    if (!crPending) return next->endFile();
    crPending = false;
    const bool written = pass(eol);
    next->endFile();
    return written;
}

TFromFixedLineLengthConversion::TFromFixedLineLengthConversion(std::unique_ptr<TFilter> next,
                                                               std::string_view eolBytes,
                                                               int recordLength)
    : TAutoConversion(std::move(next), eolBytes), fixedLength(std::max(recordLength, 1)) {}

bool TFromFixedLineLengthConversion::processText(std::string_view chunk) {
    const LineEnd written(eol);
    const auto length = static_cast<std::size_t>(fixedLength);
    const std::size_t n = chunk.size();
    char* const start = outBuffer(n + (n / length + 1) * 2 + 16);
    char* dst = start;
    std::size_t i = 0;
    while (i < n) {
        if (column >= fixedLength) {
            dst = written.write(dst);
            column = 0;
        }
        const std::size_t take = std::min(n - i, length - static_cast<std::size_t>(column));
        if (take <= 16 && n - i >= 16) {
            // A short record is copied as sixteen bytes, of which the next
            // record or the buffer's slack takes the surplus.
            std::memcpy(dst, chunk.data() + i, 16);
        } else {
            std::memcpy(dst, chunk.data() + i, take);
        }
        dst += take;
        column += static_cast<int>(take);
        i += take;
    }
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

void TFromFixedLineLengthConversion::startFile() {
    column = 0;
    TAutoConversion::startFile();
}

}  // namespace sieveworks
