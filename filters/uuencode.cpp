#include "filters/uuencode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "filters/sinks.h"

namespace sieveworks {

namespace {

constexpr std::array<char, 64> kDigits = [] {
    std::array<char, 64> digits{};
    digits[0] = '`';
    for (int v = 1; v < 64; ++v) digits[static_cast<std::size_t>(v)] = static_cast<char>(v + 32);
    return digits;
}();

constexpr std::size_t encodedSize(std::size_t k) { return 1 + (k + 2) / 3 * 4 + 2; }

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

void appendLine(std::string& out, const unsigned char* data, std::size_t k) {
    const std::size_t at = out.size();
    out.resize(at + encodedSize(k));
    encodeLine(out.data() + at, data, k);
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
    out.clear();
    if (beginPending) {
        beginPending = false;
        out += "begin 0777 ";
        out += headerName();
        out += "\r\n";
    }
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t left = chunk.size();
    if (lineCount > 0) {
        const std::size_t take = std::min(left, static_cast<std::size_t>(kLineBytes - lineCount));
        if (take > 0) std::memcpy(lineBuffer.data() + lineCount, p, take);
        lineCount += static_cast<int>(take);
        p += take;
        left -= take;
        if (lineCount < kLineBytes) return pass(out);
        appendLine(out, lineBuffer.data(), kLineBytes);
        lineCount = 0;
    }
    const std::size_t lines = left / kLineBytes;
    const std::size_t at = out.size();
    out.resize(at + lines * encodedSize(kLineBytes));
    char* dst = out.data() + at;
    for (std::size_t line = 0; line < lines; ++line, p += kLineBytes, left -= kLineBytes) {
        dst = encodeLine(dst, p, kLineBytes);
    }
    if (left > 0) std::memcpy(lineBuffer.data(), p, left);
    lineCount = static_cast<int>(left);
    return pass(out);
}

void TUUEncode::startFile() {
    beginPending = true;
    lineCount = 0;
    TFilter::startFile();
}

bool TUUEncode::endFile() {
    out.clear();
    if (lineCount > 0) appendLine(out, lineBuffer.data(), static_cast<std::size_t>(lineCount));
    lineCount = 0;
    out += " \r\nend\r\n";
    const bool written = pass(out);
    next->endFile();
    return written;
}

}  // namespace sieveworks
