#include "filters/eol_conversion.h"

#include <algorithm>

#include "filters/byte_scan.h"

namespace sieveworks {

namespace {

constexpr unsigned char kCR = '\r';
constexpr unsigned char kLF = '\n';

void appendRun(std::string& out, const unsigned char* from, const unsigned char* to) {
    out.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
}

}  // namespace

TFromUnixConversion::TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view eolBytes,
                                         bool removeBadBytes)
    : TFilter(std::move(next)), eol(eolBytes.substr(0, 2)), removeBad(removeBadBytes) {}

bool TFromUnixConversion::convertSingle(std::string_view chunk, unsigned char lineEnd,
                                        unsigned char other) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        const auto* hit =
            removeBad ? scan::findAny<2>(p, end, {lineEnd, other}) : scan::find1(p, end, lineEnd);
        appendRun(out, p, hit);
        if (hit == end) break;
        if (*hit == lineEnd) out += eol;
        p = hit + 1;
    }
    return pass(out);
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
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (lastByte == kCR) {
            // A pending CR: this byte decides whether it began a CR LF pair.
            const unsigned char c = *p++;
            if (c == kLF) {
                out += eol;
            } else {
                if (!removeBad) out += static_cast<char>(kCR);
                if (c != kCR) out += static_cast<char>(c);
            }
            lastByte = c;
            continue;
        }
        const auto* hit =
            removeBad ? scan::findAny<2>(p, end, {kCR, kLF}) : scan::find1(p, end, kCR);
        appendRun(out, p, hit);
        if (hit == end) {
            lastByte = end[-1];
            break;
        }
        lastByte = *hit;  // a CR waits; a stray LF is dropped
        p = hit + 1;
    }
    return pass(out);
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
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (crPending) {
            // CR LF and a lone CR both end one line; another CR starts anew.
            out += eol;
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
        appendRun(out, p, hit);
        if (hit == end) break;
        if (*hit == kLF) {
            out += eol;
        } else {
            crPending = true;
        }
        p = hit + 1;
    }
    return pass(out);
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
    out.clear();
    const auto length = static_cast<std::size_t>(fixedLength);
    std::size_t i = 0;
    while (i < chunk.size()) {
        if (column >= fixedLength) {
            out += eol;
            column = 0;
        }
        const std::size_t take =
            std::min(chunk.size() - i, length - static_cast<std::size_t>(column));
        out.append(chunk.data() + i, take);
        column += static_cast<int>(take);
        i += take;
    }
    return pass(out);
}

void TFromFixedLineLengthConversion::startFile() {
    column = 0;
    TAutoConversion::startFile();
}

}  // namespace sieveworks
